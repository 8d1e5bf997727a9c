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

}  // namespace
}  // namespace tessaline
