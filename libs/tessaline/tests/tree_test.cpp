// Block tree: headings, list items, extension blocks and scopes.
#include "support.hpp"

#include "tessaline/block_tree.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using test::dumpInlines;

std::vector<BlockNode> tree(const char16_t* text, std::optional<std::vector<Range>> scope = std::nullopt,
                            const ExtensionRegistry& reg = ExtensionRegistry::empty()) {
    return BlockNode::parseDocument(QString::fromUtf16(text), std::nullopt, scope, reg);
}

TEST(MarkdownTree, EmptyTextsAndScopes) {
    EXPECT_TRUE(tree(u"").empty());
    EXPECT_TRUE(tree(u"a\n\nb", std::vector<Range>{{0, 0}, {-1, 2}, {3, 9}, {kNotFound, 1}}).empty());
    // (0,3) and (3,2) merge and meet the list; (9,1) meets the last paragraph only.
    EXPECT_EQ(tree(u"- a\n- b\n\nc\n", std::vector<Range>{{0, 3}, {3, 2}}).size(), 1u);
    const auto apart = tree(u"aaa\n\nbbb\n\nccc", std::vector<Range>{{0, 3}, {10, 1}});
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[1].range, (Range{10, 3}));
}

TEST(MarkdownTree, Headings) {
    struct Case {
        const char16_t* text;
        int level;
        Range marker;
        const char* inlines;
    };
    const Case cases[] = {
        {u"# Title\n", 1, {0, 2}, "text[2,7)"},
        {u"#   Title", 1, {0, 4}, "text[4,9)"},
        {u"# Title #", 1, {0, 2}, "text[2,9)"},
        {u"  ### *x*\r\n", 3, {2, 4}, "italic[6,9)(text[7,8))"},
    };
    for (const auto& c : cases) {
        const auto nodes = tree(c.text);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].kind, BlockNode::Kind::Heading);
        EXPECT_EQ(nodes[0].level, c.level);
        EXPECT_EQ(nodes[0].markers, (std::vector<Range>{c.marker}));
        EXPECT_EQ(dumpInlines(nodes[0].inlines), c.inlines);
    }
}

TEST(MarkdownTree, ListItems) {
    struct Case {
        const char16_t* text;
        qsizetype indent;
        Range marker;
        bool ordered;
        std::optional<std::int64_t> number;
        std::optional<Range> checkbox;
        bool checked;
        Range content;
    };
    const Case cases[] = {
        {u"- [x] done", 0, {0, 1}, false, std::nullopt, Range{2, 3}, true, {6, 4}},
        {u"- [ ]", 0, {0, 1}, false, std::nullopt, Range{2, 3}, false, {5, 0}},
        {u"- [y] x", 0, {0, 1}, false, std::nullopt, std::nullopt, false, {2, 5}},
        {u"12. item", 0, {0, 3}, true, 12, std::nullopt, false, {4, 4}},
        {u"1) x", 0, {0, 2}, true, 1, std::nullopt, false, {3, 1}},
        {u"  * x\n", 2, {2, 1}, false, std::nullopt, std::nullopt, false, {4, 1}},
        {u"\u0661\u0662. x", 0, {0, 1}, true, 0, std::nullopt, false, {1, 4}},
    };
    for (const auto& c : cases) {
        const auto nodes = tree(c.text);
        ASSERT_EQ(nodes.size(), 1u);
        ASSERT_EQ(nodes[0].items.size(), 1u) << QString::fromUtf16(c.text).toStdString();
        const ListItem& item = nodes[0].items[0];
        EXPECT_EQ(item.indent, c.indent);
        EXPECT_EQ(item.marker, c.marker);
        EXPECT_EQ(item.ordered, c.ordered);
        EXPECT_EQ(item.number, c.number);
        EXPECT_EQ(item.checkbox, c.checkbox);
        EXPECT_EQ(item.checked, c.checked);
        EXPECT_EQ(item.contentRange, c.content) << QString::fromUtf16(c.text).toStdString();
    }
    const auto scoped = tree(u"- a\n- b\n- c\n- d\n- e\n", std::vector<Range>{{9, 1}});
    ASSERT_EQ(scoped.size(), 1u);
    ASSERT_EQ(scoped[0].items.size(), 1u);
    EXPECT_EQ(scoped[0].items[0].range, (Range{8, 4}));
}

TEST(MarkdownTree, QuotesAndExtensionBlocks) {
    const auto quote = tree(u"> a");
    EXPECT_EQ(dumpInlines(quote[0].inlines), "text[0,3)");
    const ExtensionRegistry reg = test::builtinRegistry();
    const auto closed = tree(u":::note\nbody\n:::\n", std::nullopt, reg);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].extension->openFence, (Range{0, 8}));
    EXPECT_EQ(closed[0].extension->contentRange, (Range{8, 5}));
    EXPECT_EQ(closed[0].extension->closeFence, (Range{13, 4}));
    const auto open = tree(u":::note\nbody\n", std::nullopt, reg);
    EXPECT_EQ(open[0].extension->contentRange, (Range{8, 5}));
    EXPECT_EQ(open[0].extension->closeFence, std::nullopt);
}

// Blank lines make no node: the tree holds every other block, in order, over the block parser's own ranges,
// and one blank block made alone still reads as blank.
TEST(MarkdownTree, BlankLinesMakeNoNode) {
    const char16_t* texts[] = {
        u"", u"\n\n", u"a\n\nb", u"\n\n# h\n\n  \n\t\n- x\n- y\n\n", u"> q\n\n```\nc\n\n```\n\n---\n\n",
    };
    for (const char16_t* raw : texts) {
        const QString text = QString::fromUtf16(raw);
        std::vector<Range> expected;
        for (const Block& b : Block::parse(text, ExtensionRegistry::empty()))
            if (b.kind.tag != BlockKind::Tag::Blank) expected.push_back(b.range);
        std::vector<Range> got;
        for (const BlockNode& node : tree(raw)) {
            EXPECT_NE(node.kind, BlockNode::Kind::Blank) << text.toStdString();
            got.push_back(node.range);
        }
        EXPECT_EQ(got, expected) << text.toStdString();
    }
    // A scope that meets only blank lines makes an empty tree.
    EXPECT_TRUE(tree(u"a\n\n\nb", std::vector<Range>{{2, 2}}).empty());

    const QString blank = QStringLiteral("\n\n");
    const auto blocks = Block::parse(blank, ExtensionRegistry::empty());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(BlockNode::parseBlock(blank, blocks[0], ExtensionRegistry::empty()).kind,
              BlockNode::Kind::Blank);
}

// An extension block's data is its node's own: a copy is deep, a change to it leaves the first alone, and a
// node of another kind reads as having none.
TEST(MarkdownTree, ExtensionDataBelongsToItsNode) {
    const ExtensionRegistry reg = test::builtinRegistry();
    const auto nodes = tree(u":::note\nbody\n:::\n", std::nullopt, reg);
    ASSERT_EQ(nodes.size(), 1u);
    BlockNode copy = nodes[0];
    EXPECT_EQ(copy, nodes[0]);
    copy.extension.edit().contentRange = {0, 0};
    EXPECT_NE(copy, nodes[0]);
    EXPECT_EQ(nodes[0].extension->contentRange, (Range{8, 5}));
    BlockNode assigned;
    assigned = nodes[0];
    EXPECT_EQ(assigned, nodes[0]);
    assigned = copy;
    EXPECT_EQ(assigned.extension->contentRange, (Range{0, 0}));
    EXPECT_EQ(nodes[0].extension->contentRange, (Range{8, 5}));
    BlockNode moved = std::move(copy);
    EXPECT_EQ(moved.extension->contentRange, (Range{0, 0}));

    const auto paragraph = tree(u"a");
    ASSERT_EQ(paragraph.size(), 1u);
    EXPECT_TRUE(paragraph[0].extension->extensionID.isEmpty());
    EXPECT_EQ(paragraph[0].extension->closeFence, std::nullopt);
    EXPECT_TRUE(paragraph[0].extension->inlines.empty());
    // Data never written and data written as the default read the same.
    BlockNode written = paragraph[0];
    written.extension.edit();
    EXPECT_EQ(written, paragraph[0]);
}

}  // namespace
}  // namespace tessaline
