#include "tessaline/block_parser.hpp"

#include "tessaline/text_units.hpp"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tessaline {

std::vector<Range> splitLines(QStringView text) {
    std::vector<Range> lines;
    const qsizetype n = text.size();
    lines.reserve(std::size_t(std::count(text.begin(), text.end(), u'\n')) + 1);
    qsizetype s = 0;
    while (s < n) {
        qsizetype e = s;
        while (e < n && !isLineTerminator(text[e].unicode())) ++e;
        e += terminatorLength(text, e);
        lines.push_back({s, e - s});
        s = e;
    }
    return lines;
}

namespace {

bool startsWithFence(QStringView line) {
    return line.size() >= 3 && line[0] == u'`' && line[1] == u'`' && line[2] == u'`';
}

bool holdsDollars(QStringView line) {
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (line[i] == u'$' && line[i + 1] == u'$') return true;
    return false;
}

qsizetype skipSpacesTabs(QStringView line, qsizetype i = 0) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    return i;
}

bool isNumberAt(QStringView line, qsizetype i, qsizetype* width) {
    const QChar c = line[i];
    if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
        *width = 2;
        return QChar::isNumber(QChar::surrogateToUcs4(c, line[i + 1]));
    }
    *width = 1;
    return c.isNumber();
}

// First and last user-perceived characters are single "|" and there are at least three characters.
bool pipeFramed(QStringView t) {
    if (t.size() < 3 || t.front() != u'|' || t.back() != u'|') return false;
    // ASCII without a CR (the one ASCII unit that pairs) is a user-perceived character per unit.
    if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; }))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t.data(), t.size());
    if (finder.toNextBoundary() != 1) return false;
    finder.toEnd();
    if (finder.toPreviousBoundary() != t.size() - 1) return false;
    return graphemeCount(t, 3) >= 3;
}

}  // namespace

bool Block::isThematicBreakLine(QStringView line) {
    const QStringView t = trimmed(line);
    if (t.size() < 3) return false;
    const char16_t c = t[0].unicode();
    if (c != u'-' && c != u'*' && c != u'_') return false;
    for (QChar x : t)
        if (x != c) return false;
    return true;
}

bool Block::isHeadingLine(QStringView line) {
    qsizetype i = skipSpacesTabs(line);
    qsizetype j = i;
    while (j < line.size() && line[j] == u'#') ++j;
    const qsizetype n = j - i;
    return n >= 1 && n <= 6 && j < line.size() && line[j] == u' ';
}

bool Block::isBlockquoteLine(QStringView line) {
    qsizetype i = 0;
    while (i < 3 && i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    return i < line.size() && line[i] == u'>';
}

bool Block::isListItemLine(QStringView line) {
    qsizetype i = skipSpacesTabs(line);
    if (i >= line.size()) return false;
    const QChar c = line[i];
    if (c == u'-' || c == u'*' || c == u'+') {
        ++i;
    } else {
        qsizetype digits = 0, w = 0;
        while (i < line.size() && isNumberAt(line, i, &w)) {
            ++digits;
            i += w;
        }
        if (digits < 1 || digits > 9 || i >= line.size() || (line[i] != u'.' && line[i] != u')'))
            return false;
        ++i;
    }
    return i < line.size() && (line[i] == u' ' || line[i] == u'\t');
}

bool Block::isTableRowLine(QStringView line) {
    return pipeFramed(trimmed(line));
}

bool Block::isTableDelimiterLine(QStringView line) {
    const QStringView t = trimmed(line);
    if (!pipeFramed(t)) return false;
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u != u'-' && u != u':' && u != u'|' && u != u' ' && u != u'\t') return false;
    }
    return true;
}

std::vector<Block> Block::parse(QStringView text, const ExtensionRegistry& registry) {
    std::vector<Block> blocks;
    if (text.isEmpty()) return blocks;
    const std::vector<Range> lines = splitLines(text);
    const qsizetype count = qsizetype(lines.size());
    auto line = [&](qsizetype i) { return text.mid(lines[i].location, lines[i].length); };

    // For each line, the next later line that starts with a fence / contains "$$" (-1 when none).
    std::vector<qsizetype> nextFence(count, -1), nextDollars(count, -1);
    for (qsizetype i = count - 1, f = -1, d = -1; i >= 0; --i) {
        nextFence[i] = f;
        nextDollars[i] = d;
        const QStringView l = line(i);
        if (startsWithFence(l)) f = i;
        if (holdsDollars(l)) d = i;
    }
    auto isBlank = [&](qsizetype i) { return trimmed(line(i)).isEmpty(); };
    auto tableStartsAt = [&](qsizetype i) {
        return isTableRowLine(line(i)) && i + 1 < count && isTableDelimiterLine(line(i + 1));
    };
    auto dollarsOpenAt = [&](qsizetype i) {
        const QStringView t = trimmed(line(i));
        return t.startsWith(u"$$") && (holdsDollars(t.mid(2)) || nextDollars[i] != -1);
    };
    auto addBlock = [&](BlockKind kind, qsizetype from, qsizetype to) {
        blocks.push_back({std::move(kind), {lines[from].location, lines[to].end() - lines[from].location}});
    };
    using Tag = BlockKind::Tag;

    qsizetype h = 0;
    while (h < count) {
        const QStringView l = line(h);
        if (isBlank(h)) {
            qsizetype e = h;
            while (e + 1 < count && isBlank(e + 1)) ++e;
            addBlock({Tag::Blank, {}}, h, e);
            h = e + 1;
            continue;
        }
        if (startsWithFence(l) && nextFence[h] != -1) {
            addBlock({Tag::FencedCode, {}}, h, nextFence[h]);
            h = nextFence[h] + 1;
            continue;
        }
        if (isThematicBreakLine(l)) {
            addBlock({Tag::ThematicBreak, {}}, h, h);
            ++h;
            continue;
        }
        if (isHeadingLine(l)) {
            addBlock({Tag::Heading, {}}, h, h);
            ++h;
            continue;
        }
        if (isBlockquoteLine(l)) {
            qsizetype e = h;
            while (e + 1 < count && isBlockquoteLine(line(e + 1))) ++e;
            addBlock({Tag::Blockquote, {}}, h, e);
            h = e + 1;
            continue;
        }
        if (isListItemLine(l)) {
            qsizetype e = h;
            while (e + 1 < count && isListItemLine(line(e + 1))) ++e;
            addBlock({Tag::List, {}}, h, e);
            h = e + 1;
            continue;
        }
        if (tableStartsAt(h)) {
            qsizetype e = h + 1;
            while (e + 1 < count && isTableRowLine(line(e + 1))) ++e;
            addBlock({Tag::Table, {}}, h, e);
            h = e + 1;
            continue;
        }
        if (const QStringView t = trimmed(l); t.startsWith(u"$$")) {
            if (holdsDollars(t.mid(2))) {
                addBlock({Tag::BlockLatex, {}}, h, h);
                ++h;
                continue;
            }
            if (nextDollars[h] != -1) {
                addBlock({Tag::BlockLatex, {}}, h, nextDollars[h]);
                h = nextDollars[h] + 1;
                continue;
            }
        }
        if (const auto* entry = registry.blockEntry(l)) {
            qsizetype e = h + 1;
            while (e < count && !line(e).startsWith(entry->fence)) ++e;
            if (e >= count) e = count - 1;
            addBlock(BlockKind::ext(entry->id), h, e);
            h = e + 1;
            continue;
        }
        qsizetype w = h + 1;
        for (; w < count; ++w) {
            const QStringView lw = line(w);
            if (isBlank(w) || isThematicBreakLine(lw) || isHeadingLine(lw) || isBlockquoteLine(lw) ||
                isListItemLine(lw))
                break;
            if (startsWithFence(lw) && nextFence[w] != -1) break;
            if (tableStartsAt(w) || dollarsOpenAt(w) || registry.blockEntry(lw)) break;
        }
        addBlock({Tag::Paragraph, {}}, h, w - 1);
        h = w;
    }
    return blocks;
}

}  // namespace tessaline
