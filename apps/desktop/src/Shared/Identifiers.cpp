#include "Shared/Identifiers.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <QCoreApplication>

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

namespace Texts {

std::string nfc(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (U_FAILURE(status)) return std::string(utf8);
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) {
        std::string out;
        source.toUTF8String(out);  // repairs invalid sequences the same way
        return out;
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString normal = normalizer->normalize(source, status);
    std::string out;
    (U_SUCCESS(status) ? normal : source).toUTF8String(out);
    return out;
}

std::string localized(const char* key, const char* comment) {
    return tr(key, comment).toStdString();
}

std::string localized(const char* key, const char* comment, int count) {
    return tr(key, comment, count).toStdString();
}

QString tr(const char* key, const char* comment, int count) {
    return QCoreApplication::translate("Pelmoset", key, comment, count);
}

}  // namespace Texts
