#include "tessaline/link_detector.hpp"

#include <QRegularExpression>

namespace tessaline {

namespace {

// Sentence punctuation after an address belongs to the sentence; a ")" only when it opens nowhere inside.
qsizetype trimmedEnd(QStringView text, qsizetype start, qsizetype end) {
    while (end > start) {
        const QChar c = text[end - 1];
        if (QStringView(u".,:;!?'\"*_~").contains(c)) {
            --end;
            continue;
        }
        if (c == u')') {
            const QStringView body = text.mid(start, end - start);
            if (body.count(u'(') < body.count(u')')) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

// "www." in any case.
bool holdsWww(QStringView text) {
    const auto w = [&](qsizetype i) { return text[i] == u'w' || text[i] == u'W'; };
    for (qsizetype i = text.indexOf(u'.', 3); i >= 3; i = text.indexOf(u'.', i + 1))
        if (w(i - 1) && w(i - 2) && w(i - 3)) return true;
    return false;
}

}  // namespace

std::vector<LinkMatch> LinkDetector::matches(QStringView text) {
    static const QString addresses = QStringLiteral(
        "(?<![\\w@.])(?:(?<url>(?:https?|ftp)://[^\\s<>\"]+|mailto:[^\\s<>\"]+)"
        "|(?<www>www\\.[^\\s<>\"]+)");
    constexpr auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression pattern(
        addresses + QStringLiteral("|(?<mail>[\\w.%+-]+@[\\w-]+(?:\\.[\\w-]+)*\\.[A-Za-z]{2,}))"), options);
    // Without an "@" the mail branch matches nowhere: the search without it finds the same, and much faster.
    static const QRegularExpression withoutMail(addresses + u')', options);
    std::vector<LinkMatch> out;
    // Every address holds a ":" (a scheme), an "@" (mail) or starts with "www.": text with none is skipped.
    const bool at = text.contains(u'@');
    if (!at && !text.contains(u':') && !holdsWww(text)) return out;
    const QString owned = text.toString();
    auto it = (at ? pattern : withoutMail).globalMatch(owned);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedStart(QStringLiteral("mail")) >= 0
                                  ? m.capturedEnd()
                                  : trimmedEnd(text, start, m.capturedEnd());
        const QString matched = owned.mid(start, end - start);
        if (m.capturedStart(QStringLiteral("url")) >= 0) {
            if (matched.indexOf(u':') + 1 >= matched.size() || matched.endsWith(QLatin1String("//")))
                continue;
            out.push_back({{start, end - start}, matched});
        } else if (m.capturedStart(QStringLiteral("www")) >= 0) {
            if (matched.size() <= 4) continue;
            out.push_back({{start, end - start}, QStringLiteral("http://") + matched});
        } else {
            out.push_back({{start, end - start}, QStringLiteral("mailto:") + matched});
        }
    }
    return out;
}

}  // namespace tessaline
