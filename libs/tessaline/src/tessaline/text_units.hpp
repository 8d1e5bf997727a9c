// The engine's one set of text helpers: line terminators, white space, graphemes.
#pragma once

#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr bool isAsciiPunctuation(char16_t u) {
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`') ||
           (u >= u'{' && u <= u'~');
}
constexpr bool isAsciiHexDigit(char16_t u) {
    return isAsciiDigit(u) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Scans for a line's or a paragraph's end, `stop` telling the units that end it (line terminators only,
// none other): blocks of units of which none is a terminator, as most are, are passed over by a test the
// compiler makes wide, so the walk over a long line costs a fraction of a unit by unit one.
namespace scan {
constexpr qsizetype kBlock = 64;
constexpr bool mayTerminate(char16_t u) {
    return u <= u'\r' || u == 0x85 || (u | 1) == 0x2029;
}
inline bool blockMayTerminate(const char16_t* u) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(0x0D), nel = _mm_set1_epi16(0x85), one = _mm_set1_epi16(1),
                  separators = _mm_set1_epi16(0x2029);
    __m128i any = _mm_setzero_si128();
    for (qsizetype i = 0; i < kBlock; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        // u <= CR, u == NEL, u is LINE or PARAGRAPH SEPARATOR.
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_subs_epu16(v, cr), _mm_setzero_si128()));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(v, nel));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_or_si128(v, one), separators));
    }
    return _mm_movemask_epi8(any) != 0;
#else
    bool any = false;
    for (qsizetype i = 0; i < kBlock; ++i) any |= mayTerminate(u[i]);
    return any;
#endif
}
}  // namespace scan

#if defined(__SSE2__)
namespace scan {
// Two bits per unit of the eight at `u`, set where the unit may end a line.
inline unsigned mayTerminateMask(const char16_t* u) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
    __m128i any = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x0D)), _mm_setzero_si128());
    any = _mm_or_si128(any, _mm_cmpeq_epi16(v, _mm_set1_epi16(0x85)));
    any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(1)), _mm_set1_epi16(0x2029)));
    return unsigned(_mm_movemask_epi8(any));
}
}  // namespace scan
#endif

// The first unit at or after `from` for which `stop` holds; the text's length when none does.
template <typename Stop>
qsizetype scanForward(QStringView text, qsizetype from, Stop stop) {
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    // Eight units at a time; only the units that may end a line are put to `stop`.
    for (; n - i >= 8; i += 8) {
        for (unsigned mask = scan::mayTerminateMask(u + i); mask != 0; mask &= mask - 1) {
            const qsizetype k = i + __builtin_ctz(mask) / 2;
            mask &= mask - 1;  // the unit's second bit
            if (stop(u[k])) return k;
        }
    }
    for (; i < n; ++i)
        if (stop(u[i])) return i;
    return n;
#else
    while (i < n) {
        if (n - i >= scan::kBlock && !scan::blockMayTerminate(u + i)) {
            i += scan::kBlock;
            continue;
        }
        for (const qsizetype end = std::min(n, i + scan::kBlock); i < end; ++i)
            if (stop(u[i])) return i;
    }
    return n;
#endif
}

// One past the last unit before `to` for which `stop` holds; 0 when none does.
template <typename Stop>
qsizetype scanBackward(QStringView text, qsizetype to, Stop stop) {
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype j = std::min(to, text.size());
    while (j > 0) {
        if (j >= scan::kBlock && !scan::blockMayTerminate(u + j - scan::kBlock)) {
            j -= scan::kBlock;
            continue;
        }
        for (const qsizetype begin = std::max<qsizetype>(j - scan::kBlock, 0); j > begin; --j)
            if (stop(u[j - 1])) return j;
    }
    return 0;
}

// How many times `unit` stands in the text.
qsizetype countUnit(QStringView text, char16_t unit);

// The first place at or after `from` where `needle` (not empty) starts; -1 when none. Made for the short,
// fixed needles the parsers look for.
qsizetype findText(QStringView text, QStringView needle, qsizetype from = 0);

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
