#include "tessaline/block_parser.hpp"

#include "tessaline/node_arena.hpp"
#include "tessaline/text_units.hpp"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tessaline {

std::vector<Range> splitLines(QStringView text) {
    std::vector<Range> lines;
    const qsizetype n = text.size();
    lines.reserve(std::size_t(countUnit(text, u'\n')) + 1);
    for (qsizetype s = 0; s < n;) {
        qsizetype e = scanForward(text, s, isLineTerminator);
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
    // Read as units: a deeply nested line's indent is thousands of them, and it is read at every key.
    const char16_t* u = line.utf16();
    const qsizetype n = line.size();
    while (i < n && (u[i] == u' ' || u[i] == u'\t')) ++i;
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

namespace {

// The lines of a text read one after another by where they start, each found once: the parse asks for a
// line and the one after it, then moves on.
class LineReader {
  public:
    explicit LineReader(QStringView text) : text_(text) {}

    // The line starting at `start` (a line start), terminator included.
    Range at(qsizetype start) {
        if (start == last_.location && last_.length > 0) return last_;
        if (start == next_.location && next_.length > 0) {
            last_ = next_;
            return last_;
        }
        last_ = find(start);
        return last_;
    }
    // The line after `line`; empty at the text's end.
    Range after(Range line) {
        if (line.end() >= text_.size()) return {text_.size(), 0};
        if (next_.location != line.end() || next_.length == 0) next_ = find(line.end());
        return next_;
    }
    QStringView view(Range line) const { return text_.mid(line.location, line.length); }

  private:
    Range find(qsizetype start) const {
        qsizetype e = scanForward(text_, start, isLineTerminator);
        e += terminatorLength(text_, e);
        return {start, e - start};
    }
    QStringView text_;
    Range last_{-1, 0}, next_{-1, 0};
};

// The lines of one kind in order, asked for at rising positions: the first that starts after a position.
class LaterLines {
  public:
    void add(Range line) {
        if (lines_.empty() || lines_.back().location != line.location) lines_.push_back(line);
    }
    // The first line starting after `position`, nullptr when none; `position` never falls between calls.
    const Range* after(qsizetype position) {
        while (cursor_ < lines_.size() && lines_[cursor_].location <= position) ++cursor_;
        return cursor_ < lines_.size() ? &lines_[cursor_] : nullptr;
    }

  private:
    std::vector<Range> lines_;
    std::size_t cursor_ = 0;
};

}  // namespace

std::vector<Block> Block::parse(QStringView text, const ExtensionRegistry& registry) {
    std::vector<Block> blocks;
    if (text.isEmpty()) return blocks;
    const qsizetype n = text.size();
    // No more blocks than lines: the list is not moved while it grows.
    node_arena::reserveLong(blocks, std::size_t(countUnit(text, u'\n')) + 1);
    LineReader lines(text);

    // The lines that start with a fence, and those that hold "$$": found by a search of the whole text.
    LaterLines fences, dollars;
    // Only a line's start counts: past a find elsewhere, the search goes on from the next line.
    for (qsizetype p = findText(text, u"```"); p >= 0;) {
        const Range line = lineRangeAt(text, p);
        if (line.location == p) fences.add(line);
        p = findText(text, u"```", line.end());
    }
    for (qsizetype p = findText(text, u"$$"); p >= 0;) {
        const Range line = lineRangeAt(text, p);
        dollars.add(line);
        p = findText(text, u"$$", std::max(p + 1, line.end()));
    }

    auto isBlank = [](QStringView l) { return trimmed(l).isEmpty(); };
    auto tableStartsAt = [&](Range l) {
        if (!isTableRowLine(lines.view(l))) return false;
        const Range next = lines.after(l);
        return next.length > 0 && isTableDelimiterLine(lines.view(next));
    };
    auto dollarsOpenAt = [&](Range l) {
        const QStringView t = trimmed(lines.view(l));
        return t.startsWith(u"$$") && (holdsDollars(t.mid(2)) || dollars.after(l.location));
    };
    auto addBlock = [&](BlockKind kind, qsizetype from, qsizetype to) {
        blocks.push_back({std::move(kind), {from, to - from}});
    };
    using Tag = BlockKind::Tag;

    for (qsizetype h = 0; h < n;) {
        const Range lr = lines.at(h);
        const QStringView l = lines.view(lr);
        // Extends the block over the lines after `last` that pass `more`; answers the last line kept.
        auto extend = [&](Range last, auto more) {
            for (Range next = lines.after(last); next.length > 0 && more(lines.view(next));
                 next = lines.after(last))
                last = lines.at(next.location);
            return last;
        };
        if (isBlank(l)) {
            const Range e = extend(lr, isBlank);
            addBlock({Tag::Blank, {}}, h, e.end());
            h = e.end();
            continue;
        }
        if (startsWithFence(l)) {
            if (const Range* close = fences.after(h)) {
                addBlock({Tag::FencedCode, {}}, h, close->end());
                h = close->end();
                continue;
            }
        }
        if (isThematicBreakLine(l) || isHeadingLine(l)) {
            addBlock({isThematicBreakLine(l) ? Tag::ThematicBreak : Tag::Heading, {}}, h, lr.end());
            h = lr.end();
            continue;
        }
        if (isBlockquoteLine(l)) {
            const Range e = extend(lr, isBlockquoteLine);
            addBlock({Tag::Blockquote, {}}, h, e.end());
            h = e.end();
            continue;
        }
        if (isListItemLine(l)) {
            const Range e = extend(lr, isListItemLine);
            addBlock({Tag::List, {}}, h, e.end());
            h = e.end();
            continue;
        }
        if (tableStartsAt(lr)) {
            const Range e = extend(lines.at(lines.after(lr).location), isTableRowLine);
            addBlock({Tag::Table, {}}, h, e.end());
            h = e.end();
            continue;
        }
        if (const QStringView t = trimmed(l); t.startsWith(u"$$")) {
            if (holdsDollars(t.mid(2))) {
                addBlock({Tag::BlockLatex, {}}, h, lr.end());
                h = lr.end();
                continue;
            }
            if (const Range* close = dollars.after(h)) {
                addBlock({Tag::BlockLatex, {}}, h, close->end());
                h = close->end();
                continue;
            }
        }
        if (const auto* entry = registry.blockEntry(l)) {
            // To the first later line that opens with the fence, else to the text's end.
            Range e = lr;
            for (Range next = lines.after(e); next.length > 0; next = lines.after(e)) {
                e = lines.at(next.location);
                if (lines.view(e).startsWith(entry->fence)) break;
            }
            addBlock(BlockKind::ext(entry->id), h, e.end());
            h = e.end();
            continue;
        }
        Range w = lines.after(lr);
        for (; w.length > 0; w = lines.after(w)) {
            w = lines.at(w.location);
            const QStringView lw = lines.view(w);
            if (isBlank(lw) || isThematicBreakLine(lw) || isHeadingLine(lw) || isBlockquoteLine(lw) ||
                isListItemLine(lw))
                break;
            if (startsWithFence(lw) && fences.after(w.location)) break;
            if (tableStartsAt(w) || dollarsOpenAt(w) || registry.blockEntry(lw)) break;
        }
        const qsizetype end = w.length > 0 ? w.location : n;
        addBlock({Tag::Paragraph, {}}, h, end);
        h = end;
    }
    return blocks;
}

}  // namespace tessaline
