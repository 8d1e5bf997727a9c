#include "Base/Texts.hpp"

#include "Base/BidiText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <QCoreApplication>

#include <algorithm>
#include <cstddef>

namespace Texts {

std::string nfc(std::string_view utf8) {
    // ASCII is valid UTF-8 and composed already: most titles and notes are, and they skip the round trip
    // through UTF-16.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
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

std::string fill(const char* key, std::initializer_list<std::string> values) {
    return put(Texts::localized(key), values);
}

// A translation may reorder the values with positions: "%2$@ … %1$lld" takes the second, then the first.
// A text ("%@") goes in isolated where it could reorder the sentence (BidiText::inLine); a number goes in as
// it stands. The result is for display only: what is stored or matched keeps its values as they came.
std::string put(const std::string& text, std::initializer_list<std::string> values) {
    const bool sentenceReorders = BidiText::canReorder(QString::fromStdString(text));
    const auto placed = [&](const std::string& value) {
        return sentenceReorders ? BidiText::isolated(value) : BidiText::inLine(value);
    };
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '%' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
            text[i + 2] == '$') {
            const auto position = static_cast<std::size_t>(text[i + 1] - '1');
            const std::size_t kind = i + 3;
            const std::size_t width = text.compare(kind, 1, "@") == 0     ? 1
                                      : text.compare(kind, 3, "lld") == 0 ? 3
                                                                          : 0;
            if (width > 0 && position < values.size()) {
                const std::string& chosen = *(values.begin() + position);
                out += width == 1 ? placed(chosen) : chosen;
                i = kind + width;
                continue;
            }
        }
        if (value != values.end() && text.compare(i, 2, "%@") == 0) {
            out += placed(*value++);
            i += 2;
        } else if (value != values.end() && text.compare(i, 4, "%lld") == 0) {
            out += *value++;
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace Texts
