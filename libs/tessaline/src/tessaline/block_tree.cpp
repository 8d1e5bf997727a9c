#include "tessaline/block_tree.hpp"

#include "tessaline/document_parse_state.hpp"
#include "tessaline/text_units.hpp"

#include <algorithm>

namespace tessaline {

namespace {

InlineNodes parseRange(QStringView text, Range r, const ExtensionRegistry& registry) {
    if (r.length <= 0) return {};
    return InlineParser::parse(text.mid(r.location, r.length), registry, r.location);
}

std::vector<Range> normalizedScope(const std::vector<Range>& scope, qsizetype textLength) {
    std::vector<Range> kept;
    for (const Range r : scope)
        if (r.location >= 0 && r.location != kNotFound && r.length > 0 && r.end() <= textLength)
            kept.push_back(r);
    std::sort(kept.begin(), kept.end(), [](Range a, Range b) { return a.location < b.location; });
    std::vector<Range> merged;
    for (const Range r : kept) {
        if (merged.empty() || r.location > merged.back().end())
            merged.push_back(r);
        else
            merged.back().length = std::max(merged.back().end(), r.end()) - merged.back().location;
    }
    return merged;
}

qsizetype contentEndWithoutBreaks(QStringView text, qsizetype from, qsizetype end) {
    while (end > from && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
    return end;
}

BlockNode headingNode(QStringView text, Range block, bool withInlines, const ExtensionRegistry& registry) {
    BlockNode node;
    node.kind = BlockNode::Kind::Heading;
    node.range = block;
    qsizetype h = block.location;
    while (h < block.end() && (text[h] == u' ' || text[h] == u'\t')) ++h;
    qsizetype j = h;
    while (j < block.end() && text[j] == u'#') ++j;
    node.level = int(j - h);
    qsizetype c = j;
    while (c < block.end() && text[c] == u' ') ++c;
    node.markers = {{h, c - h}};
    Range content{block.end(), 0};
    if (c < block.end()) content = {c, contentEndWithoutBreaks(text, c, block.end()) - c};
    if (withInlines) node.inlines = parseRange(text, content, registry);
    return node;
}

ListItem listItem(QStringView text, Range line, const ExtensionRegistry& registry) {
    ListItem item;
    item.range = line;
    const qsizetype end = line.end();
    qsizetype m = line.location;
    const char16_t* u = text.utf16();
    while (m < end && (u[m] == u' ' || u[m] == u'\t')) ++m;
    item.indent = m - line.location;
    if (m < end && (text[m] == u'*' || text[m] == u'+' || text[m] == u'-')) {
        item.marker = {m, 1};
    } else {
        qsizetype d = m;
        std::int64_t number = 0;
        while (d < end && d - m < 9 && isAsciiDigit(text[d].unicode()))
            number = number * 10 + (text[d++].unicode() - u'0');
        item.ordered = true;
        item.number = number;
        // Digits other than ASCII leave an empty run: the marker is the one unit after it.
        item.marker = d < end ? Range{m, d + 1 - m} : Range{m, d - m};
    }
    qsizetype p = item.marker.end();
    if (p < end && (text[p] == u' ' || text[p] == u'\t')) ++p;
    if (p + 2 < end && text[p] == u'[' && text[p + 2] == u']' &&
        (text[p + 1] == u' ' || text[p + 1] == u'x' || text[p + 1] == u'X')) {
        item.checkbox = Range{p, 3};
        item.checked = text[p + 1] != u' ';
        p += 3;
        if (p < end && (text[p] == u' ' || text[p] == u'\t')) ++p;
    }
    const qsizetype ce = std::max(contentEndWithoutBreaks(text, p, end), p);
    item.contentRange = {p, ce - p};
    item.inlines = parseRange(text, item.contentRange, registry);
    return item;
}

BlockNode listNode(QStringView text, Range block, const std::vector<Range>* scopes,
                   const ExtensionRegistry& registry) {
    BlockNode node;
    node.kind = BlockNode::Kind::List;
    node.range = block;
    auto clip = [&](Range l) { return intersection(l, block); };
    if (!scopes) {
        node.items.reserve(std::size_t(countUnit(text.mid(block.location, block.length), u'\n')) + 1);
        for (qsizetype at = block.location; at < block.end();) {
            const Range l = clip(lineRangeAt(text, at));
            if (l.length <= 0) break;
            node.items.push_back(listItem(text, l, registry));
            at = l.end();
        }
    } else {
        for (const Range s : *scopes) {
            const Range meet = intersection(s, block);
            if (meet.length <= 0) continue;
            for (qsizetype at = meet.location; at < meet.end();) {
                const Range l = clip(lineRangeAt(text, at));
                if (l.length <= 0) break;
                if (node.items.empty() || node.items.back().range.location < l.location)
                    node.items.push_back(listItem(text, l, registry));
                at = l.end();
            }
        }
    }
    return node;
}

BlockNode extensionNode(QStringView text, const Block& block, bool withInlines,
                        const ExtensionRegistry& registry) {
    BlockNode node;
    node.kind = BlockNode::Kind::Ext;
    node.range = block.range;
    ExtensionBlockNode& ext = node.extension.edit();
    ext.extensionID = block.kind.extensionID;
    ext.range = block.range;
    const auto* entry = registry.blockEntryForID(block.kind.extensionID);
    const QString fence = entry ? entry->fence : QString();
    const qsizetype s = block.range.location, e = block.range.end();
    const qsizetype o = std::min(e, lineRangeAt(text, s).end());
    ext.openFence = {s, o - s};
    qsizetype contentEnd = e;
    if (o < e && !fence.isEmpty()) {
        const Range last = lineRangeAt(text, e - 1);
        if (last.location >= o && text.mid(last.location, last.length).startsWith(fence)) {
            ext.closeFence = last;
            contentEnd = last.location;
        }
    }
    ext.contentRange = {o, std::max<qsizetype>(contentEnd - o, 0)};
    if (withInlines) ext.inlines = parseRange(text, ext.contentRange, registry);
    return node;
}

BlockNode nodeFor(QStringView text, const Block& b, const std::vector<Range>* scopes, bool withInlines,
                  const ExtensionRegistry& registry) {
    using K = BlockNode::Kind;
    using T = BlockKind::Tag;
    // The kinds with a maker of their own are made in place, not made and moved over an empty node.
    if (b.kind.tag == T::Heading) return headingNode(text, b.range, withInlines, registry);
    if (b.kind.tag == T::List) return listNode(text, b.range, scopes, registry);
    if (b.kind.tag == T::Ext) return extensionNode(text, b, withInlines, registry);
    BlockNode node;
    node.range = b.range;
    switch (b.kind.tag) {
        case T::Paragraph:
        case T::Blockquote:
            node.kind = b.kind.tag == T::Paragraph ? K::Paragraph : K::Blockquote;
            if (withInlines) node.inlines = parseRange(text, b.range, registry);
            break;
        case T::FencedCode:
            node.kind = K::CodeBlock;
            break;
        case T::BlockLatex:
            node.kind = K::BlockLatex;
            break;
        case T::Table:
            node.kind = K::Table;
            break;
        case T::ThematicBreak:
            node.kind = K::ThematicBreak;
            break;
        case T::Blank:
            node.kind = K::Blank;
            break;
        case T::Heading:
        case T::List:
        case T::Ext:
            break;
    }
    return node;
}

}  // namespace

BlockNode BlockNode::parseBlock(QStringView text, const Block& block, const ExtensionRegistry& registry) {
    const node_arena::Scope arena;
    return nodeFor(text, block, nullptr, true, registry);
}

std::vector<BlockNode> BlockNode::parseDocument(const QString& text,
                                                const std::optional<std::vector<Block>>& given,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry) {
    if (given) return parseDocument(text, *given, scope, registry);
    return parseDocument(text, incremental::parseMemoized(text, nullptr, registry), scope, registry);
}

std::vector<BlockNode> BlockNode::parseDocument(const QString& text, const std::vector<Block>& blocks,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry) {
    const node_arena::Scope arena;
    std::optional<std::vector<Range>> merged;
    if (scope) merged = normalizedScope(*scope, text.size());
    std::vector<BlockNode> out;
    node_arena::reserveLong(out, merged ? std::min<std::size_t>(blocks.size(), 64) : blocks.size());
    std::size_t cursor = 0;
    for (const Block& b : blocks) {
        // A run of blank lines holds nothing a reader of the tree looks at.
        if (b.kind.tag == BlockKind::Tag::Blank) continue;
        const qsizetype s = b.range.location, e = b.range.end();
        std::vector<Range> mine;
        bool withInlines = true;
        if (merged) {
            while (cursor < merged->size() && (*merged)[cursor].end() <= s) ++cursor;
            if (cursor >= merged->size()) break;
            for (std::size_t i = cursor; i < merged->size() && (*merged)[i].location < e; ++i)
                mine.push_back((*merged)[i]);
            if (mine.empty()) continue;
            withInlines = std::any_of(mine.begin(), mine.end(),
                                      [&](Range r) { return intersection(r, b.range).length > 0; });
        }
        out.push_back(nodeFor(text, b, merged ? &mine : nullptr, withInlines, registry));
    }
    return out;
}

}  // namespace tessaline
