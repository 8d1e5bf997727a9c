// The engine's one set of text helpers: line terminators, white space, graphemes.
#pragma once

#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

namespace tessaline {

// LF, CR, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR (CR LF counts as one terminator).
constexpr bool isLineTerminator(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Unicode white space and line ends, as trimming understands them.
inline bool isUnicodeSpace(char16_t u) {
    return QChar(u).isSpace();
}

// Horizontal white space only: tabs and the Unicode space separators, no line breaks.
inline bool isHorizontalSpace(char16_t u) {
    return u == u'\t' || QChar(u).category() == QChar::Separator_Space;
}

constexpr bool isAsciiLetter(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
constexpr bool isAsciiDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

// The line holding `location`, its terminator included (the platform's line range).
Range lineRangeAt(QStringView text, qsizetype location);

// The length of the terminator that starts at `i` (0 when none does).
qsizetype terminatorLength(QStringView text, qsizetype i);

// The text without Unicode white space and line ends at either end.
QStringView trimmed(QStringView text);
// The text without horizontal white space at either end.
QStringView trimmedHorizontal(QStringView text);

// The number of user-perceived characters, counting at most `cap` of them.
qsizetype graphemeCount(QStringView text, qsizetype cap = std::numeric_limits<qsizetype>::max());

// UTF-16 length and text as a fingerprint item: "5.hello".
QString fingerprintItem(const QString& text);

}  // namespace tessaline

namespace tessaline {
// "&", "<", ">" and the double quote as entities; nothing else changes.
QString escapeHTML(QStringView text);
// The same text escaped onto the end of `out`.
void appendEscapedHTML(QString& out, QStringView text);
}  // namespace tessaline
