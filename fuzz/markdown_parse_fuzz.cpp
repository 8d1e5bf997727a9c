// The block and inline parsers on arbitrary text, under each syntax configuration: the blocks cover the text
// without gaps, and every token and node range lies inside the text (and every child inside its parent).
#include "markdown_fuzz_input.hpp"

#include "tessaline/block_parser.hpp"
#include "tessaline/block_tree.hpp"
#include "tessaline/inline_parser.hpp"
#include "tessaline/markdown_token.hpp"

namespace {

using namespace markdown_fuzz;

bool inside(Range r, Range outer) {
    return r.length >= 0 && r.location >= outer.location &&
           r.location + r.length <= outer.location + outer.length;
}

void checkNodes(const InlineNodes& nodes, Range outer) {
    for (const InlineNode& n : nodes) {
        if (!inside(n.range, outer)) fail();
        for (const Range& m : n.markers)
            if (!inside(m, n.range)) fail();
        checkNodes(n.children, n.range);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const Syntax& s = syntax(data[0] % 3);
    const QString text = textOf(data + 1, size - 1, data[0] & 0x80);
    const Range whole{0, text.size()};

    const auto blocks = Block::parse(text, s.registry);
    qsizetype at = 0;
    for (const Block& b : blocks) {
        if (b.range.location != at || b.range.length <= 0) fail();
        at = b.range.end();
    }
    if (at != text.size()) fail();

    for (const MarkdownToken& t : MarkdownToken::tokens(blocks, text, s.registry)) {
        if (!inside(t.range, whole)) fail();
        for (const Range& m : t.markerRanges)
            if (!inside(m, whole)) fail();
    }
    checkNodes(InlineParser::parse(text, s.registry), whole);
    for (const BlockNode& b : BlockNode::parseDocument(text, blocks, std::nullopt, s.registry)) {
        if (!inside(b.range, whole)) fail();
        checkNodes(b.inlines, whole);
        for (const ListItem& item : b.items) checkNodes(item.inlines, whole);
    }
    return 0;
}
