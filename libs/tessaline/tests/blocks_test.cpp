// Block parser: kinds and ranges of whole texts, and the line tests.
#include "support.hpp"

#include "tessaline/text_units.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using test::dumpBlocks;

struct BlockCase {
    const char16_t* text;
    const char* blocks;
};

TEST(MarkdownBlocks, ClassifiesTexts) {
    const BlockCase cases[] = {
        {u"", ""},
        {u"\n", "blank[0,1)"},
        {u"\r\n\r\n", "blank[0,4)"},
        {u"a\nb\n\n# T\n", "paragraph[0,4) blank[4,5) heading[5,9)"},
        {u"```\ncode\n```\n", "fencedCode[0,13)"},
        {u"```\ncode\n", "paragraph[0,9)"},
        {u"```\nx\n```trailing\nafter\n", "fencedCode[0,18) paragraph[18,24)"},
        {u"  ```\ncode\n```\n", "paragraph[0,15)"},
        {u"text\n---\n", "paragraph[0,5) thematicBreak[5,9)"},
        {u"- - -\n", "list[0,6)"},
        {u"-*-\n", "paragraph[0,4)"},
        {u"- a\n  continued\n", "list[0,4) paragraph[4,16)"},
        {u"> a\nb\n", "blockquote[0,4) paragraph[4,6)"},
        {u"| a |\n| - |\n| 1 |\n| 2\n", "table[0,18) paragraph[18,22)"},
        {u"| |\n|:|\n", "table[0,8)"},
        {u"$$x$$\n", "blockLatex[0,6)"},
        {u"$$\nx\n$$\n", "blockLatex[0,8)"},
        {u"$$\nx\n", "paragraph[0,5)"},
        {u"####### x", "paragraph[0,9)"},
        {u"#x", "paragraph[0,2)"},
        {u"#", "paragraph[0,1)"},
        {u"   > q", "blockquote[0,6)"},
        {u"    > q", "paragraph[0,7)"},
        {u"1234567890. x", "paragraph[0,13)"},
        {u"123456789) x", "list[0,12)"},
        {u"\u0661. x", "list[0,4)"},
        {u"-\n", "paragraph[0,2)"},
        {u"a\u2028b\u2029c\u0085d", "paragraph[0,7)"},
        {u"a\rb\r\r", "paragraph[0,4) blank[4,5)"},
        {u"p\n```\nx\n```\n", "paragraph[0,2) fencedCode[2,12)"},
        {u"p\n```\nx\n", "paragraph[0,8)"},
        {u"p\n$$\nx\n$$\n", "paragraph[0,2) blockLatex[2,10)"},
        {u"p\n| a |\n|---|\n", "paragraph[0,2) table[2,14)"},
        {u"p\n# h\n", "paragraph[0,2) heading[2,6)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpBlocks(Block::parse(text, ExtensionRegistry::empty())), c.blocks) << text.toStdString();
    }
}

TEST(MarkdownBlocks, BlockExtensionFences) {
    const ExtensionRegistry reg = test::builtinRegistry();
    const BlockCase cases[] = {
        {u":::\nhello\n", "ext:container[0,10)"},
        {u"para\n:::\nx\n:::\n", "paragraph[0,5) ext:container[5,15)"},
        {u":::note\nbody\n:::\nafter\n", "ext:container[0,17) paragraph[17,23)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpBlocks(Block::parse(text, reg)), c.blocks) << text.toStdString();
    }
}

TEST(MarkdownBlocks, CoverTheTextWithoutGaps) {
    const QString text =
        QStringLiteral("# H\r\n> q\n- a\n1. b\n| a |\n|---|\n\n```\nx\n```\npara\n***\n$$\ny\n$$");
    const auto blocks = Block::parse(text, ExtensionRegistry::empty());
    qsizetype at = 0;
    for (const auto& b : blocks) {
        EXPECT_EQ(b.range.location, at);
        at = b.range.end();
    }
    EXPECT_EQ(at, text.size());
}

// The line around a place: each terminator ends it, units just beside the terminators in value do not.
TEST(MarkdownBlocks, LineRangeAtEachTerminator) {
    struct Case {
        const char16_t* text;
        qsizetype at;
        Range line;
    };
    const Case cases[] = {
        {u"ab\ncd", 4, {3, 2}},
        {u"ab\rcd", 1, {0, 3}},
        {u"ab\r\ncd", 1, {0, 4}},
        {u"ab\r\ncd", 3, {0, 4}},
        {u"ab\r\ncd", 4, {4, 2}},
        {u"a\u0085b", 2, {2, 1}},
        {u"a\u2028b\u2029c", 2, {2, 2}},
        {u"a\u2029b", 0, {0, 2}},
        {u"\u000b\u000c\u000e\u0084", 2, {0, 4}},
        {u"x\u0086\u2027\u202a\ny", 1, {0, 5}},
        {u"", 0, {0, 0}},
        {u"end\n", 4, {4, 0}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(lineRangeAt(text, c.at), c.line) << text.toStdString() << " at " << c.at;
    }
}

// A fence or a "$$" line opens a block only when a later line closes it, whatever ends the lines.
TEST(MarkdownBlocks, FencesAndFormulasLookForTheirClosingLine) {
    const BlockCase cases[] = {
        {u"```\na\n```\nb\n```\n", "fencedCode[0,10) paragraph[10,16)"},
        {u"a ```\nb\n```\n", "paragraph[0,12)"},
        {u"```\na ```\nb\n", "paragraph[0,12)"},
        {u"x\r```\ny\r```", "paragraph[0,2) fencedCode[2,11)"},
        {u"```\u2028x\u0085```", "fencedCode[0,9)"},
        {u"```\nx\n", "paragraph[0,6)"},
        {u"p\n```js\nq\n````\nr", "paragraph[0,2) fencedCode[2,15) paragraph[15,16)"},
        {u"$$\na\n$$\n", "blockLatex[0,8)"},
        {u"a $$ b\n$$\nc\n", "paragraph[0,12)"},
        {u"$$\nx\ny $$ z\nafter", "blockLatex[0,12) paragraph[12,17)"},
        {u"p\n$$\nq\n$$\n", "paragraph[0,2) blockLatex[2,10)"},
        {u"$$x$$\n$$\n", "blockLatex[0,6) paragraph[6,9)"},
        {u"```\n$$\n```\n$$", "fencedCode[0,11) paragraph[11,13)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpBlocks(Block::parse(text, ExtensionRegistry::empty())), c.blocks) << text.toStdString();
    }
}

// Line ends, unit counts and searches wherever they fall in a text: at each offset, beside the eight-unit
// steps the scans take and in the units left after them.
TEST(MarkdownBlocks, LineEndsAndSearchesAtEveryOffset) {
    const char16_t terminators[] = {u'\n', u'\r', 0x85, 0x2028, 0x2029};
    for (qsizetype at = 0; at < 40; ++at) {
        for (const char16_t t : terminators) {
            QString text(60, u'a');
            text[at] = QChar(t);
            text[at + 10] = u'\t';  // below CR in value, not an end
            EXPECT_EQ(lineRangeAt(text, 0), (Range{0, at + 1})) << int(t) << " at " << at;
            const std::vector<Range> lines = splitLines(text);
            ASSERT_EQ(lines.size(), 2u) << int(t) << " at " << at;
            EXPECT_EQ(lines[1], (Range{at + 1, 60 - at - 1}));
        }
        const QString text = QString(at, u'x') + QStringLiteral("$$\n");
        EXPECT_EQ(findText(text, u"$$"), at) << at;
        EXPECT_EQ(findText(text, u"$$", at + 1), -1) << at;
        EXPECT_EQ(findText(text, u"x$"), at >= 1 ? at - 1 : -1) << at;
        EXPECT_EQ(countUnit(text, u'$'), 2) << at;
        EXPECT_EQ(countUnit(text, u'\n'), 1) << at;
    }
    EXPECT_EQ(findText(u"ab", u"abc"), -1);
    EXPECT_EQ(findText(u"aab", u"ab", 1), 1);
    EXPECT_EQ(findText(u"ab", u"ab", 1), -1);
    EXPECT_EQ(countUnit(u"", u'a'), 0);
}

TEST(MarkdownBlocks, LineTests) {
    EXPECT_TRUE(Block::isThematicBreakLine(u"  ***  \n"));
    EXPECT_FALSE(Block::isThematicBreakLine(u"--\n"));
    EXPECT_TRUE(Block::isHeadingLine(u"\t## x"));
    EXPECT_FALSE(Block::isHeadingLine(u"#\tx"));
    EXPECT_TRUE(Block::isBlockquoteLine(u" \t >"));
    EXPECT_FALSE(Block::isListItemLine(u"-"));
    EXPECT_TRUE(Block::isListItemLine(u"+\tx"));
    EXPECT_TRUE(Block::isTableRowLine(u" |a| "));
    EXPECT_FALSE(Block::isTableRowLine(u"||"));
    EXPECT_FALSE(Block::isTableRowLine(u"|a|\u0301"));  // the last character is not a lone pipe
    EXPECT_TRUE(Block::isTableDelimiterLine(u"| :-- | --: |"));
    EXPECT_FALSE(Block::isTableDelimiterLine(u"| a |"));
}

}  // namespace
}  // namespace tessaline
