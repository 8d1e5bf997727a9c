// Styling tokens of block texts, the per-block cache, and the token queries.
#include "support.hpp"

#include "tessaline/document_parse_state.hpp"

#include <gtest/gtest.h>
#include <QUuid>

namespace tessaline {
namespace {

using test::dumpTokens;
using BT = BlockKind::Tag;

struct TokenCase {
    BlockKind kind;
    const char16_t* text;
    const char* tokens;
};

TEST(MarkdownTokens, BlockTokensOfTheRulesExamples) {
    const ExtensionRegistry reg = test::builtinRegistry();
    const TokenCase cases[] = {
        {{BT::Heading, {}}, u"## Title\n", "heading[0,8) c[3,8) m[0,2)[2,3)"},
        {{BT::Heading, {}}, u"#  x", "heading[0,4) c[3,4) m[0,1)[1,2)"},
        {{BT::Heading, {}}, u"#\tx", ""},
        {{BT::Heading, {}}, u"# *a*", "heading[0,5) c[2,5) m[0,1)[1,2) | italic[2,5) c[3,4) m[2,3)[4,5)"},
        {{BT::Blockquote, {}}, u"  >> a", "blockquote[0,6) c[5,6) m[2,5)"},
        {{BT::Blockquote, {}}, u"> > a", "blockquote[0,5) c[4,5) m[0,4)"},
        {{BT::FencedCode, {}}, u"```js\nx\n```\n", "codeBlock[0,11) c[6,8) m[0,6)[8,11)"},
        {{BT::FencedCode, {}}, u"```\n*x*\n```", "codeBlock[0,11) c[4,8) m[0,4)[8,11)"},
        {{BT::BlockLatex, {}}, u"$$$$", ""},
        {{BT::BlockLatex, {}}, u"$$x$$", "blockLatex[0,5) c[2,3) m[0,2)[3,5)"},
        {{BT::BlockLatex, {}},
         u"$$a$$ and $$b$$",
         "blockLatex[0,5) c[2,3) m[0,2)[3,5) | blockLatex[10,15) c[12,13) m[10,12)[13,15)"},
        {{BT::Table, {}}, u"| a |\n|---|\n| 1 |\n", "table[0,17) c[0,17) m"},
        {BlockKind::ext(QStringLiteral("container")), u":::\nhi\n:::",
         "extensionBlock:container[0,10) c[4,7) m[0,4)[7,10)"},
        {BlockKind::ext(QStringLiteral("container")), u":::\nhi\n",
         "extensionBlock:container[0,7) c[4,7) m[0,4)"},
        {BlockKind::ext(QStringLiteral("nobody")), u":::\nho\n:::",
         "extensionBlock:nobody[0,10) c[4,10) m[0,4)"},
        {BlockKind::ext(QStringLiteral("container")), u":::\n~~a~~\n:::",
         "extensionBlock:container[0,13) c[4,10) m[0,4)[10,13) | extensionSpan:strikethrough[4,9) c[6,7) "
         "m[4,6)[7,9)"},
        {{BT::Paragraph, {}},
         u"\\*`c` [l](u) [[w|i]] ![[e]] ![a](u) $x$ ~~s~~",
         "backslashEscape[0,2) c[1,2) m[0,1) | inlineCode[2,5) c[3,4) m[2,3)[4,5) | link[6,12) c[7,8) "
         "m[6,7)[8,9)[9,10)[11,12) | wikiLink[13,20) c[15,16) m[13,15)[18,20) | imageEmbed[21,27) c[24,25) "
         "m[21,24)[25,27) | imageLink[28,35) c[30,31) m[28,30)[31,32)[32,33)[34,35) | inlineLatex[36,39) "
         "c[37,38) m[36,37)[38,39) | extensionSpan:strikethrough[40,45) c[42,43) m[40,42)[43,45)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(dumpTokens(MarkdownToken::tokensForBlock(c.kind, text, reg)), c.tokens)
            << text.toStdString();
    }
}

TEST(MarkdownTokens, DocumentTokensAreMovedToBlockOffsets) {
    const QString text = QStringLiteral("para\n\n# *H*\n");
    const auto blocks = Block::parse(text, ExtensionRegistry::empty());
    EXPECT_EQ(dumpTokens(MarkdownToken::tokens(blocks, text, ExtensionRegistry::empty())),
              "heading[6,11) c[8,11) m[6,7)[7,8) | italic[8,11) c[9,10) m[8,9)[10,11)");
}

// A note of more blocks than the per-block cache holds is tokenised past it, straight into the list: the
// same tokens as each block's own, moved to where the block stands.
TEST(MarkdownTokens, LongNotesTokensAreEachBlocksOwn) {
    const QString section = QStringLiteral(
        "# *T* %1\n\np *a* **b** `c` [l](u(v)) \\* ~~s~~ ==h== [[w|i]] ![x](y)\n\n- i\n> q [m](n)\n"
        "```\nz\n```\n| a |\n|---|\n:::\nc *d*\n:::\n\n");
    for (const ExtensionRegistry& reg : {ExtensionRegistry::empty(), test::builtinRegistry()}) {
        QString text;
        for (int i = 0; i < 700; ++i) text += section.arg(i);
        const auto blocks = Block::parse(text, reg);
        ASSERT_GT(blocks.size(), 4096u);
        std::vector<MarkdownToken> expected;
        for (const Block& b : blocks)
            for (const MarkdownToken& t : MarkdownToken::tokensForBlock(
                     b.kind, QStringView(text).mid(b.range.location, b.range.length), reg))
                expected.push_back(t.shifted(b.range.location));
        const auto tokens = MarkdownToken::tokens(blocks, text, reg);
        EXPECT_GT(tokens.size(), 700u * 8);
        EXPECT_TRUE(tokens == expected) << dumpTokens({tokens.begin(), tokens.begin() + 40});
    }
}

TEST(MarkdownTokens, LineExtent) {
    EXPECT_EQ(MarkdownToken::lineExtent(u"ab\r\ncd", 0).nextStart, 4);
    EXPECT_EQ(MarkdownToken::lineExtent(u"ab\rcd", 0).nextStart, 3);
    EXPECT_EQ(MarkdownToken::lineExtent(u"ab", 0).contentEnd, 2);
    EXPECT_EQ(MarkdownToken::lineExtent(u"ab", 0).nextStart, 2);
}

TEST(MarkdownTokens, BlockCacheKeysByFingerprintAndForgetsFirstIn) {
    const QString text = QStringLiteral("cache probe *a* %1").arg(QUuid::createUuid().toString());
    const std::size_t before = MarkdownToken::blockCacheMisses();
    MarkdownToken::tokensForBlock({}, text, ExtensionRegistry::empty());
    MarkdownToken::tokensForBlock({}, text, ExtensionRegistry::empty());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), before + 1);
    MarkdownToken::tokensForBlock({}, text, test::builtinRegistry());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), before + 2);
    for (int i = 0; i < 4095; ++i)
        MarkdownToken::tokensForBlock({}, text + QString::number(i), ExtensionRegistry::empty());
    const std::size_t filled = MarkdownToken::blockCacheMisses();
    MarkdownToken::tokensForBlock({}, text, test::builtinRegistry());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), filled);  // the second key is still among the last 4096
    MarkdownToken::tokensForBlock({}, text, ExtensionRegistry::empty());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), filled + 1);  // the first key was evicted
}

// Each key typed into a paragraph asks for the tokens of its whole new text: the cache keeps what fits in its
// bytes, not 4096 copies of a long paragraph.
TEST(MarkdownTokens, BlockCacheIsBoundedByWhatItsTextsHold) {
    const QString probe = QStringLiteral("bytes probe *a* %1").arg(QUuid::createUuid().toString());
    MarkdownToken::tokensForBlock({}, probe, ExtensionRegistry::empty());
    const QString paragraph(10 * 1024, QLatin1Char('w'));
    for (int i = 0; i < 400; ++i)  // 8 MB of paragraph texts, far fewer than 4096 of them
        MarkdownToken::tokensForBlock({}, paragraph + QString::number(i), ExtensionRegistry::empty());
    const std::size_t filled = MarkdownToken::blockCacheMisses();
    MarkdownToken::tokensForBlock({}, probe, ExtensionRegistry::empty());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), filled + 1);  // pushed out by the long texts after it

    // A block too long to share the cache is computed each time and pushes nothing out.
    const QString small = QStringLiteral("small *b* %1").arg(QUuid::createUuid().toString());
    MarkdownToken::tokensForBlock({}, small, ExtensionRegistry::empty());
    const QString huge = QString(300 * 1024, QLatin1Char('h')) + QUuid::createUuid().toString();
    const std::size_t before = MarkdownToken::blockCacheMisses();
    MarkdownToken::tokensForBlock({}, huge, ExtensionRegistry::empty());
    MarkdownToken::tokensForBlock({}, huge, ExtensionRegistry::empty());
    MarkdownToken::tokensForBlock({}, small, ExtensionRegistry::empty());
    EXPECT_EQ(MarkdownToken::blockCacheMisses(), before + 2);
}

MarkdownToken tok(MarkdownTokenKind::Tag tag, qsizetype a, qsizetype len) {
    return {{tag, {}}, {a, len}, {a, len}, {}};
}

TEST(MarkdownTokens, ActiveIndices) {
    using T = MarkdownTokenKind::Tag;
    const QString text = QStringLiteral("**b** x\nnext line here");
    const std::vector<MarkdownToken> bold{tok(T::Bold, 0, 5)};
    EXPECT_TRUE(MarkdownToken::activeIndices({0, 0}, bold, text, true).empty());
    EXPECT_EQ(MarkdownToken::activeIndices({5, 0}, bold, text, false), (std::set<std::size_t>{0}));
    EXPECT_EQ(MarkdownToken::activeIndices({0, 0}, bold, text, false), (std::set<std::size_t>{0}));
    const std::vector<MarkdownToken> line{tok(T::Blockquote, 0, 8)};
    EXPECT_TRUE(MarkdownToken::activeIndices({8, 0}, line, text, false).empty());  // ends with a line feed
    EXPECT_TRUE(MarkdownToken::activeIndices({3, 0}, {tok(T::Bold, 3, 0)}, text, false).empty());
    EXPECT_TRUE(MarkdownToken::activeIndices({0, 10}, {tok(T::InlineCode, 2, 3)}, text, false).empty());
    EXPECT_EQ(MarkdownToken::activeIndices({0, 10}, {tok(T::InlineLatex, 2, 3)}, text, false).size(), 1u);
    const std::vector<MarkdownToken> table{tok(T::Table, 0, 20), tok(T::Bold, 10, 4), tok(T::Bold, 18, 5)};
    EXPECT_EQ(MarkdownToken::activeIndices({2, 0}, table, text, false), (std::set<std::size_t>{0, 1}));
}

TEST(MarkdownTokens, RangeQueries) {
    using T = MarkdownTokenKind::Tag;
    const std::vector<MarkdownToken> t{tok(T::Bold, 2, 3)};
    EXPECT_TRUE(MarkdownToken::intersectsAny(5, 0, t));
    EXPECT_FALSE(MarkdownToken::intersectsAny(5, 3, t));
    EXPECT_TRUE(MarkdownToken::intersectsAny(4, 3, t));
    EXPECT_TRUE(MarkdownToken::containsLocation(2, t));
    EXPECT_FALSE(MarkdownToken::containsLocation(6, t));
    const QString code = QStringLiteral("a `c` b $x$");
    EXPECT_TRUE(MarkdownToken::rangeTouchesCode(3, 1, code, ExtensionRegistry::empty()));
    EXPECT_FALSE(MarkdownToken::rangeTouchesCode(0, 1, code, ExtensionRegistry::empty()));
    EXPECT_TRUE(MarkdownToken::locationInLatex(9, code, ExtensionRegistry::empty()));
    EXPECT_FALSE(MarkdownToken::locationInLatex(1, code, ExtensionRegistry::empty()));
}

TEST(MarkdownTokens, SoleParagraphAndLanguage) {
    using T = MarkdownTokenKind::Tag;
    const QString text = QStringLiteral("a\n  ![[pic]]  \nword ![[pic]]\n");
    EXPECT_EQ(tok(T::ImageEmbed, 4, 8).soleParagraphRange(text), (Range{2, 13}));
    EXPECT_EQ(tok(T::ImageEmbed, 20, 8).soleParagraphRange(text), std::nullopt);
    auto fence = [](const QString& t) {
        return MarkdownToken::tokensForBlock({BT::FencedCode, {}}, t, ExtensionRegistry::empty()).front();
    };
    EXPECT_EQ(fence(QStringLiteral("```demo\nx\n```")).codeBlockLanguage(QStringLiteral("```demo\nx\n```")),
              QStringLiteral("demo"));
    EXPECT_EQ(fence(QStringLiteral("```\nx\n```")).codeBlockLanguage(QStringLiteral("```\nx\n```")),
              std::nullopt);
    EXPECT_EQ(fence(QStringLiteral("``` \nx\n```")).codeBlockLanguage(QStringLiteral("``` \nx\n```")),
              std::nullopt);
    EXPECT_EQ(fence(QStringLiteral("```go\r\nx\n```")).codeBlockLanguage(QStringLiteral("```go\r\nx\n```")),
              QStringLiteral("go"));
}

TEST(MarkdownTokens, BacktickTripleCounts) {
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"````"), 1);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"``````"), 2);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"``"), 0);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"a ``` b ```", 1, 1), 1);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"a ``` b ```", 3, 0), 1);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"a ``` b ```", 6, 1), 0);
    EXPECT_EQ(MarkdownToken::backtickTripleCount(u"abc", 2, 5), 0);
}

}  // namespace
}  // namespace tessaline
