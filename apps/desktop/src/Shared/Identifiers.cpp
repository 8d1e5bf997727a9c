#include "Shared/Identifiers.hpp"

namespace Identifiers {

std::optional<QUuid> parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(QLatin1String(text.data(), static_cast<int>(text.size())));
}

std::string upper(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string lower(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toLower().toStdString();
}

}  // namespace Identifiers
