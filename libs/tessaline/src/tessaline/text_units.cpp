#include "tessaline/text_units.hpp"

#include <QTextBoundaryFinder>

#include <cstdint>

namespace tessaline {

qsizetype terminatorLength(QStringView text, qsizetype i) {
    if (i >= text.size()) return 0;
    const char16_t u = text[i].unicode();
    if (u == u'\r') return (i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
    return isLineTerminator(u) ? 1 : 0;
}

qsizetype countUnit(QStringView text, char16_t unit) {
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype count = 0, i = 0;
#if defined(__SSE2__)
    // Eight counts side by side, each matching lane taking one off its count (a match compares as -1),
    // summed before a count could pass 16 bits.
    const __m128i want = _mm_set1_epi16(short(unit));
    while (n - i >= 8) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 0x7FFF && n - i >= 8; ++round, i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(v, want));
        }
        alignas(16) std::uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (const std::uint16_t sum : sums) count += sum;
    }
#endif
    for (; i < n; ++i) count += u[i] == unit;
    return count;
}

qsizetype findText(QStringView text, QStringView needle, qsizetype from) {
    const qsizetype last = text.size() - needle.size();
    for (qsizetype p = std::max<qsizetype>(from, 0); p <= last; ++p) {
        // The first unit by the library's wide search, the rest compared in place.
        p = text.indexOf(needle.front(), p);
        if (p < 0 || p > last) return -1;
        if (text.mid(p, needle.size()) == needle) return p;
    }
    return -1;
}

Range lineRangeAt(QStringView text, qsizetype location) {
    const qsizetype n = text.size();
    location = std::clamp<qsizetype>(location, 0, n);
    qsizetype s = scanBackward(text, location, isLineTerminator);
    // The LF of a CR LF pair is not a line start of its own when the location sits on it.
    if (s == location && s > 0 && s < n && text[s - 1] == u'\r' && text[s] == u'\n')
        s = scanBackward(text, s - 1, isLineTerminator);
    qsizetype e = location;
    if (e > s && e < n && text[e] == u'\n' && text[e - 1] == u'\r') {
        // Inside a CR LF pair: the line ends after the LF.
        return {s, e + 1 - s};
    }
    e = scanForward(text, e, isLineTerminator);
    e += terminatorLength(text, e);
    return {s, e - s};
}

QStringView trimmed(QStringView text) {
    qsizetype s = 0, e = text.size();
    while (s < e && isUnicodeSpace(text[s].unicode())) ++s;
    while (e > s && isUnicodeSpace(text[e - 1].unicode())) --e;
    return text.mid(s, e - s);
}

QStringView trimmedHorizontal(QStringView text) {
    qsizetype s = 0, e = text.size();
    while (s < e && isHorizontalSpace(text[s].unicode())) ++s;
    while (e > s && isHorizontalSpace(text[e - 1].unicode())) --e;
    return text.mid(s, e - s);
}

qsizetype graphemeCount(QStringView text, qsizetype cap) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (count < cap && finder.toNextBoundary() != -1) ++count;
    return count;
}

QString fingerprintItem(const QString& text) {
    return QString::number(text.size()) + u'.' + text;
}

}  // namespace tessaline

namespace tessaline {
void appendEscapedHTML(QString& out, QStringView text) {
    // Runs of units that need no entity are appended whole.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
            case u'&':
                entity = QLatin1String("&amp;");
                break;
            case u'<':
                entity = QLatin1String("&lt;");
                break;
            case u'>':
                entity = QLatin1String("&gt;");
                break;
            case u'"':
                entity = QLatin1String("&quot;");
                break;
            default:
                continue;
        }
        out += text.mid(run, i - run);
        out += entity;
        run = i + 1;
    }
    out += text.mid(run);
}

QString escapeHTML(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    appendEscapedHTML(out, text);
    return out;
}
}  // namespace tessaline
