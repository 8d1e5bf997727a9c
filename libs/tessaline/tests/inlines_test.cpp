// Inline parser: node trees of the rules' own examples, extensions, directives and the depth limit.
#include "support.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using test::dumpInlines;

struct InlineCase {
    const char16_t* text;
    const char* nodes;
};

TEST(MarkdownInlines, ParsesTheRulesExamples) {
    const InlineCase cases[] = {
        {u"", ""},
        {u"abc", "text[0,3)"},
        {u"`a`", "code[0,3)"},
        {u"\\`a`", "escape[0,2) text[2,4)"},
        {u"`a\nb`", "code[0,5)"},
        {u"\\*", "escape[0,2)"},
        {u"\\a", "text[0,2)"},
        {u"a\\", "text[0,2)"},
        {u"\\[x](u)", "escape[0,2) text[2,7)"},
        {u"*a*", "italic[0,3)(text[1,2))"},
        {u"**a**", "bold[0,5)(text[2,3))"},
        {u"***a***", "boldItalic[0,7)(text[3,4))"},
        {u"****a****", "text[0,1) boldItalic[1,8)(text[4,5)) text[8,9)"},
        {u"a*b*c", "text[0,1) italic[1,4)(text[2,3)) text[4,5)"},
        {u"a_b_c", "text[0,5)"},
        {u"*a\nb*", "text[0,5)"},
        {u"*a _b* c_", "italic[0,6)(text[1,5)) italic[3,9)(text[4,8))"},
        {u"[x](u)", "link[0,6)(text[1,2))"},
        {u"[](u)", "text[0,5)"},
        {u"[x]()", "text[0,5)"},
        {u"[x] (u)", "text[0,7)"},
        {u"[a](b(c)d)", "link[0,10)(text[1,2))"},
        {u"![](u)", "image[0,6)"},
        {u"[[Name|abc]]", "wikiLink[0,12)"},
        {u"[[]]", "wikiLink[0,4)"},
        {u"[[a]b]]", "text[0,7)"},
        {u"![[pic.png]]", "imageEmbed[0,12)"},
        {u"$x$", "inlineLatex[0,3)"},
        {u"$a+b$", "inlineLatex[0,5)"},
        {u"$5$", "text[0,3)"},
        {u"$$x$$", "text[0,5)"},
        {u"$ $", "text[0,3)"},
        {u"$abcd$", "text[0,6)"},
        {u"**", "text[0,2)"},
        {u"[a `b` c](u)", "link[0,12)(text[1,3) code[3,6) text[6,8))"},
        {u"[a `]` b](u)", "text[0,3) code[3,6) text[6,12)"},
        {u"`[x](u)`", "code[0,8)"},
        {u"*[a*](u)", "text[0,1) link[1,8)(text[2,4))"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpInlines(InlineParser::parse(text, ExtensionRegistry::empty())), c.nodes)
            << text.toStdString();
    }
}

TEST(MarkdownInlines, PayloadRanges) {
    const auto reg = ExtensionRegistry::empty();
    auto one = [&](const char16_t* s) { return InlineParser::parse(QString::fromUtf16(s), reg).front(); };
    EXPECT_EQ(one(u"`` a ``").content, (Range{3, 1}));
    EXPECT_EQ(one(u"`  `").content, (Range{1, 2}));
    EXPECT_EQ(one(u"***a***").markers, (std::vector<Range>{{0, 3}, {4, 3}}));
    const InlineNode link = one(u"[x](u)");
    EXPECT_EQ(link.url, (Range{4, 1}));
    EXPECT_EQ(link.markers, (std::vector<Range>{{0, 1}, {2, 1}, {3, 1}, {5, 1}}));
    const InlineNode image = one(u"![a](u)");
    EXPECT_EQ(image.alt(), (Range{2, 1}));
    EXPECT_EQ(image.markers.front(), (Range{0, 2}));
    const InlineNode wiki = one(u"[[Name|abc]]");
    EXPECT_EQ(wiki.name(), (Range{2, 4}));
    EXPECT_EQ(wiki.id(), (Range{7, 3}));
    EXPECT_EQ(one(u"[[Name]]").id(), std::nullopt);
    EXPECT_EQ(one(u"[[a|]]").id(), (Range{4, 0}));
    EXPECT_EQ(one(u"![[pic.png]]").target(), (Range{3, 7}));
    const InlineNode esc = one(u"\\*");
    EXPECT_EQ(esc.character(), (Range{1, 1}));
    EXPECT_EQ(esc.marker(), (Range{0, 1}));
}

TEST(MarkdownInlines, ExtensionSpans) {
    const ExtensionRegistry reg = test::builtinRegistry();
    const InlineCase cases[] = {
        {u"~~a~~", "ext:strikethrough[0,5)(text[2,3))"},
        {u"~~~a~~", "text[0,6)"},
        {u"~~a~~~", "text[0,6)"},
        {u"~~~~", "text[0,4)"},
        {u"==a==", "ext:highlight[0,5)(text[2,3))"},
        {u"==a===", "ext:highlight[0,5)(text[2,3)) text[5,6)"},
        {u"==a=b==", "text[0,7)"},
        {u"~~a\nb~~", "text[0,7)"},
        {u"~~*a*~~", "ext:strikethrough[0,7)(italic[2,5)(text[3,4)))"},
        {u"`~~a~~`", "code[0,7)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpInlines(InlineParser::parse(text, reg)), c.nodes) << text.toStdString();
    }
}

TEST(MarkdownInlines, DirectiveSpans) {
    const ExtensionRegistry reg = test::directiveRegistry();
    const InlineCase cases[] = {
        {u"@font(size: 18){big *x*}", "ext:directive.font[0,24)(text[0,8) italic[20,23)(text[21,22)))"},
        {u"@color(red){a}", "ext:directive.color[0,14)(text[0,1))"},
        {u"a@color(red){a}", "text[0,15)"},
        {u"@@color(red){a}", "text[0,15)"},
        {u"@color(red)", "text[0,11)"},
        {u"@nope{a}", "text[0,8)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto nodes = InlineParser::parse(text, reg);
        // Children of a directive body are parsed from the body alone and moved into place.
        if (text.startsWith(u"@font")) {
            ASSERT_EQ(nodes.size(), 1u);
            EXPECT_EQ(nodes[0].content, (Range{16, 7}));
            EXPECT_EQ(dumpInlines(nodes[0].children), "text[16,20) italic[20,23)(text[21,22))");
            continue;
        }
        if (text == u"@color(red){a}") {
            EXPECT_EQ(dumpInlines(nodes), "ext:directive.color[0,14)(text[12,13))");
            continue;
        }
        EXPECT_EQ(dumpInlines(nodes), c.nodes) << text.toStdString();
    }
}

// The nodes but text of a tree, each without its children and moved by `by`, a node before its children.
void flatten(const InlineNodes& nodes, qsizetype by, InlineNodes& out) {
    for (const InlineNode& n : nodes) {
        if (n.kind != InlineNode::Kind::Text) {
            InlineNode head = n.offset(by);
            head.children.clear();
            out.push_back(std::move(head));
        }
        flatten(n.children, by, out);
    }
}

struct Collect final : InlineSink {
    InlineNodes nodes;
    void take(const InlineNode& node) override { nodes.push_back(node); }
};

// Every range of a node that a move reaches, markers one by one, its children's too.
void rangesOf(const InlineNode& n, std::vector<Range>& out) {
    out.push_back(n.range);
    out.push_back(n.content);
    out.push_back(n.url);
    out.push_back(n.id().value_or(Range{-1, -1}));
    for (Range m : n.markers) out.push_back(m);
    for (const InlineNode& c : n.children) rangesOf(c, out);
}

// A moved node holds each of its ranges moved by the same amount, and nothing else changes: a field a move
// leaves out shows here, which a parse in place compared with a move would not.
TEST(MarkdownInlines, AMoveShiftsEveryRange) {
    const ExtensionRegistry directives = test::directiveRegistry();
    const char16_t* texts[] = {
        u"[[name|id]] [[bare]] ![[pic.png]]",
        u"[a *b*](u) ![alt](img) \\* `c` $x^2$",
        u"@color(red){*a* [l](u)} ~~s~~",
    };
    for (const char16_t* raw : texts) {
        const QString text = QString::fromUtf16(raw);
        for (const qsizetype by : {qsizetype(3), qsizetype(1) << 20}) {
            for (const InlineNode& n : InlineParser::parse(text, directives)) {
                std::vector<Range> before, after;
                rangesOf(n, before);
                InlineNode moved = n.offset(by);
                rangesOf(moved, after);
                ASSERT_EQ(before.size(), after.size()) << text.toStdString();
                for (std::size_t i = 0; i < before.size(); ++i) {
                    const Range expected = before[i] == Range{-1, -1} ? before[i] : before[i].shifted(by);
                    EXPECT_EQ(after[i], expected) << text.toStdString() << " range " << i << " by " << by;
                }
                EXPECT_EQ(moved.kind, n.kind);
                EXPECT_EQ(*moved.extensionID, *n.extensionID);
                moved.shift(-by);
                EXPECT_EQ(moved, n) << text.toStdString();
            }
        }
    }
}

// A walk hands over what the tree holds, in its order; a stretch parsed in place holds the tree moved.
TEST(MarkdownInlines, WalksAndStretchesAgreeWithTheTree) {
    const ExtensionRegistry none = ExtensionRegistry::empty(), builtins = test::builtinRegistry(),
                            directives = test::directiveRegistry();
    const char16_t* texts[] = {
        u"plain words only",
        u"\n",
        u"*a* **b** ***c*** _d_ __e__",
        u"[a *b* `c`](u) and [x [y](z) w](v)",
        u"[a](b(c)d) [e](f(g) [h](i)j) [k](l(",
        u"[a](b)(c) [d](e\n) [f](\ng) [h](i)",
        u"((([a](b))) [c](d))",
        u"![alt *x*](img) ![[embed]] [[name|id]] [[bare]]",
        u"`code *not* [x](y)` \\* \\[ $x^2$ $$ $5",
        u"~~s *t*~~ ==h== ~~~x~~~",
        u"@font(Serif){*in* [l](u)} @color(red){a @color(blue){b}}",
        u"*a\nb* [l\n](u) `x\ny`",
        u"*[a](b)* [*c*](d) [`e`](f) [g](`h`)",
    };
    for (const ExtensionRegistry* reg : {&none, &builtins, &directives}) {
        for (const char16_t* raw : texts) {
            const QString text = QString::fromUtf16(raw);
            const InlineNodes tree = InlineParser::parse(text, *reg);
            for (const qsizetype shift : {qsizetype(0), qsizetype(7)}) {
                InlineNodes expected;
                flatten(tree, shift, expected);
                Collect walked;
                InlineParser::walk(text, *reg, shift, walked);
                EXPECT_EQ(walked.nodes, expected) << text.toStdString() << " shift " << shift;

                InlineNodes moved;
                for (const InlineNode& n : tree) moved.push_back(n.offset(shift));
                EXPECT_EQ(InlineParser::parse(text, *reg, shift), moved)
                    << text.toStdString() << " shift " << shift;
            }
        }
    }
}

// A link's target ends at the paren that closes its opening one on the same line.
TEST(MarkdownInlines, LinkTargetsEndAtTheirClosingParen) {
    struct Case {
        const char16_t* text;
        const char* nodes;
    };
    const Case cases[] = {
        {u"[a](b(c)d)", "link[0,10)(text[1,2))"},
        {u"[a](b(c)", "text[0,8)"},
        {u"[a](b) [c](d(e)f) [g](h", "link[0,6)(text[1,2)) text[6,7) link[7,17)(text[8,9)) text[17,23)"},
        {u"[a](b\nc)", "text[0,8)"},
        {u"[a](()) [b](c)", "link[0,7)(text[1,2)) text[7,8) link[8,14)(text[9,10))"},
        {u"[a]((b) [c](d)", "text[0,8) link[8,14)(text[9,10))"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpInlines(InlineParser::parse(text, ExtensionRegistry::empty())), c.nodes)
            << text.toStdString();
    }
}

int nestingLevels(const InlineNodes& nodes) {
    int best = 0;
    for (const auto& n : nodes)
        if (!n.children.empty()) best = std::max(best, 1 + nestingLevels(n.children));
    return best;
}

TEST(MarkdownInlines, NestingStopsAtTheDepthLimit) {
    // Emphasis and directive bodies nested far deeper than the limit: the tree stops at the limit.
    const int depth = 1000;
    QString emphasis, directive;
    for (int i = 0; i < depth; ++i) {
        emphasis += QStringLiteral("*a ");
        directive += QStringLiteral("@color(red){");
    }
    emphasis += u'x';
    directive += u'x';
    for (int i = 0; i < depth; ++i) {
        emphasis += QStringLiteral(" a*");
        directive += u'}';
    }
    const ExtensionRegistry reg = test::directiveRegistry();
    for (const QString& text : {emphasis, directive}) {
        const int levels = nestingLevels(InlineParser::parse(text, reg));
        EXPECT_LE(levels, kMaxInlineDepth);
        EXPECT_GE(levels, kMaxInlineDepth - 2);
    }
}

}  // namespace
}  // namespace tessaline
