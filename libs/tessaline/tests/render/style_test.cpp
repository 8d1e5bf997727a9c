#include "gui_app.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kStyleEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using namespace MarkdownASTStyler;

struct Styled {
    QString text;
    MarkdownEditorConfiguration config;
    Ctx ctx;
    std::vector<BlockNode> tree;
    Runs runs;
};

// The whole pass over `text` with the caret at `caret`.
Styled style(const QString& text, qsizetype caret, MarkdownEditorConfiguration config = {},
             std::optional<Range> selection = std::nullopt) {
    Styled s{text, std::move(config), {}, {}, {}};
    s.ctx.ns = text;
    s.ctx.baseFont = resolvedFontSpec(QString(), 13);
    s.ctx.fontName = s.ctx.baseFont.family;
    s.ctx.baseLineHeight = fontMetrics(s.ctx.baseFont).lineHeight;
    s.ctx.codeFont = FontSpec{QStringLiteral("monospace"), 11};
    s.ctx.codeBackground = Color::system(Color::Role::Gray, 0.12);
    s.ctx.inlineMarkerFont = resolvedFontSpec(QString(), 0.1);
    s.ctx.caret = caret;
    s.ctx.selection = selection;
    s.ctx.config = &s.config;
    s.tree = BlockNode::parseDocument(text, std::nullopt, std::nullopt, ExtensionRegistry::empty());
    s.ctx.orderedDisplayNumbers = orderedDisplayNumbers(s.tree, text);
    stylePass(s.tree, s.ctx, s.runs);
    return s;
}

// The runs over exactly `range` that set `key`, in list order.
std::vector<AttributeValue> valuesAt(const Runs& runs, Range range, AttributeKey key) {
    std::vector<AttributeValue> out;
    for (const auto& r : runs) {
        if (r.range == range && r.attributes.count(key)) out.push_back(r.attributes.at(key));
    }
    return out;
}

// The value the last run over exactly `range` gives `key`; nothing when no run does.
std::optional<AttributeValue> lastValue(const Runs& runs, Range range, AttributeKey key) {
    const auto values = valuesAt(runs, range, key);
    return values.empty() ? std::nullopt : std::optional(values.back());
}

bool anyRunSets(const Runs& runs, AttributeKey key) {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const AttributeRun& r) { return r.attributes.count(key) > 0; });
}

const Color kMuted = MarkdownEditorTheme::defaultTheme().mutedText;

TEST(MarkdownStyleInline, CodeSpanFadesAndShrinksItsBackticks) {
    const auto s = style(QStringLiteral("`a`"), 10);
    EXPECT_EQ(valuesAt(s.runs, {1, 1}, AttributeKey::Font), std::vector<AttributeValue>{s.ctx.codeFont});
    EXPECT_EQ(valuesAt(s.runs, {0, 3}, AttributeKey::SpellingState),
              std::vector<AttributeValue>{std::int64_t{0}});
    for (Range tick : {Range{0, 1}, Range{2, 1}}) {
        EXPECT_EQ(valuesAt(s.runs, tick, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kMuted.withAlpha(0.5)});
        EXPECT_EQ(valuesAt(s.runs, tick, AttributeKey::Font),
                  std::vector<AttributeValue>{s.ctx.inlineMarkerFont});
        EXPECT_TRUE(valuesAt(s.runs, tick, AttributeKey::Kern).empty()) << "backticks are never kerned";
    }
}

TEST(MarkdownStyleInline, EmphasisLinksAndTheirMarkers) {
    {  // caret elsewhere: italic content, markers kern-hidden by the marker pass only
        const auto s = style(QStringLiteral("*a*\n"), 4);
        FontSpec italic = s.ctx.baseFont;
        italic.italic = true;
        EXPECT_EQ(valuesAt(s.runs, {1, 1}, AttributeKey::Font), std::vector<AttributeValue>{italic});
        EXPECT_TRUE(valuesAt(s.runs, {0, 1}, AttributeKey::ForegroundColor).empty());
        EXPECT_EQ(valuesAt(s.runs, {0, 1}, AttributeKey::Kern),
                  std::vector<AttributeValue>{-s.ctx.inlineMarkerFont.pointSize});
    }
    {  // caret right after the closing "*" on the same line: active, markers muted, no hiding
        const auto s = style(QStringLiteral("*a*\n"), 3);
        EXPECT_EQ(valuesAt(s.runs, {0, 1}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kMuted});
        EXPECT_EQ(valuesAt(s.runs, {2, 1}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kMuted});
        EXPECT_FALSE(anyRunSets(s.runs, AttributeKey::Kern));
    }
    {
        const auto s = style(QStringLiteral("[x](abc)"), 20);
        EXPECT_EQ(valuesAt(s.runs, {1, 1}, AttributeKey::Link),
                  std::vector<AttributeValue>{QStringLiteral("https://abc")});
        // "(", "abc", ")" clear-hidden after the brackets are kerned away
        EXPECT_EQ(valuesAt(s.runs, {3, 5}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kClearColor});
        EXPECT_EQ(valuesAt(s.runs, {0, 1}, AttributeKey::Kern),
                  std::vector<AttributeValue>{-s.ctx.inlineMarkerFont.pointSize});
    }
    {
        const auto s = style(QStringLiteral("[x](mailto:ana@example.com)"), 40);
        EXPECT_EQ(valuesAt(s.runs, {1, 1}, AttributeKey::Link),
                  std::vector<AttributeValue>{QStringLiteral("mailto:ana@example.com")});
    }
    {
        const auto s = style(QStringLiteral("[x](ftp://a)"), 1);
        const Color faded = MarkdownEditorTheme::defaultTheme().link.withAlpha(0.55);
        EXPECT_TRUE(valuesAt(s.runs, {1, 1}, AttributeKey::Link).empty());
        EXPECT_EQ(valuesAt(s.runs, {1, 1}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{faded});
        EXPECT_FALSE(anyRunSets(s.runs, AttributeKey::Kern));
    }
}

TEST(MarkdownStyleMarkers, ActiveConstructsShowAllTheirSyntax) {
    struct Case {
        const char* text;
        qsizetype caret;
        std::vector<Range> kerned;
    };
    const std::vector<Case> cases{
        {"a *b* c", 0, {{2, 1}, {4, 1}}},
        {"a *b* c", 3, {}},
        {"*x [y](z)*", 1, {}},
        {"\\*", 5, {{0, 1}}},
        {"\\*", 2, {}},
        // Image syntax stays source; its markers are the image passes' to hide.
        {"![alt](u) [[Page]]", 30, {{10, 2}, {16, 2}}},
    };
    for (const auto& c : cases) {
        const auto s = style(QString::fromUtf8(c.text), c.caret);
        std::vector<Range> kerned;
        for (const auto& r : s.runs) {
            if (r.attributes.count(AttributeKey::Kern)) kerned.push_back(r.range);
        }
        std::sort(kerned.begin(), kerned.end(), [](Range a, Range b) { return a.location < b.location; });
        EXPECT_EQ(kerned, c.kerned) << c.text << " caret " << c.caret;
    }
}

TEST(MarkdownStyleBlocks, HeadingsQuotesBreaksAndCode) {
    {
        const auto s = style(QStringLiteral("## Title\nnext"), 12);
        const FontSpec h2 = headingFont(2, s.ctx);
        EXPECT_DOUBLE_EQ(h2.pointSize, 13 * 1.5);
        EXPECT_EQ(valuesAt(s.runs, {0, 3}, AttributeKey::Kern),
                  std::vector<AttributeValue>{-s.ctx.inlineMarkerFont.pointSize});
        const auto onHeading = style(QStringLiteral("## Title\nnext"), 4);
        EXPECT_TRUE(valuesAt(onHeading.runs, {0, 3}, AttributeKey::Kern).empty());
    }
    {  // nested quote: level per line, markers hidden off the line, muted on it
        const auto s = style(QStringLiteral("> a\n> > b\n"), 2);
        EXPECT_EQ(valuesAt(s.runs, {0, 3}, AttributeKey::BlockquoteLevel),
                  std::vector<AttributeValue>{std::int64_t{1}});
        EXPECT_EQ(valuesAt(s.runs, {4, 5}, AttributeKey::BlockquoteLevel),
                  std::vector<AttributeValue>{std::int64_t{2}});
        EXPECT_EQ(valuesAt(s.runs, {0, 2}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kMuted});
        EXPECT_EQ(valuesAt(s.runs, {4, 4}, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kClearColor});
    }
    {
        MarkdownEditorConfiguration config;
        config.thematicBreak.asteriskMark = ThematicBreakStyle::Mark{QStringLiteral("✻"), 1.5};
        const auto s = style(QStringLiteral("a\n\n***\n"), 0, config);
        EXPECT_EQ(valuesAt(s.runs, {3, 3}, AttributeKey::ThematicBreakMark),
                  std::vector<AttributeValue>{QStringLiteral("✻")});
        const auto active = style(QStringLiteral("a\n\n***\n"), 6, config);
        EXPECT_FALSE(anyRunSets(active.runs, AttributeKey::ThematicBreak)) << "caret at the end counts";
    }
    {
        const QString text = QStringLiteral("```py\nx = 1\n```\n");
        const CodeFenceLayout fence = fenceLayout({0, text.size()}, text);
        EXPECT_EQ(fence.open, (Range{0, 6}));
        EXPECT_EQ(fence.content, (Range{6, 6}));
        EXPECT_EQ(fence.close, (Range{12, 3}));
        EXPECT_EQ(fence.language, QStringLiteral("py"));
        const auto s = style(text, -1);
        EXPECT_EQ(valuesAt(s.runs, fence.open, AttributeKey::ForegroundColor),
                  std::vector<AttributeValue>{kClearColor});
        const auto unclosed = fenceLayout({0, 9}, QStringLiteral("```\nabc\nd"));
        EXPECT_EQ(unclosed.close, (Range{8, 0}));
    }
}

std::vector<std::int64_t> numbersOf(const QString& text) {
    const auto s = style(text, -1);
    std::vector<std::int64_t> out;
    for (const auto& [marker, number] : s.ctx.orderedDisplayNumbers) out.push_back(number);
    return out;
}

TEST(MarkdownStyleLists, OrderedNumbering) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> numbers;
    };
    const std::vector<Case> cases{
        {"1. a\n1. b\n1. c", {1, 2, 3}},    {"3. a\n4. b", {3, 4}},
        {"1. a\n\n1. b", {1, 2}},           {"1. a\n\n# H\n\n1. b", {1, 1}},
        {"1. a\n- b\n1. c", {1, 1}},        {"1. a\n   1. x\n2. b", {1, 1, 2}},
        {"\n\n1. a\n  \n\t\n1. b", {1, 2}}, {"1. a\n\n\n   1. x\n\n1. b", {1, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(numbersOf(QString::fromUtf8(c.text)), c.numbers) << c.text;
    EXPECT_TRUE(listCounters(0, QStringLiteral("1. a")).empty());

    const auto s = style(QStringLiteral("1. a\n1. b\n1. c"), -1);
    EXPECT_EQ(valuesAt(s.runs, {5, 2}, AttributeKey::OrderedListMarker),
              std::vector<AttributeValue>{QStringLiteral("2.")});
    EXPECT_EQ(valuesAt(s.runs, {10, 2}, AttributeKey::OrderedListMarker),
              std::vector<AttributeValue>{QStringLiteral("3.")});
    EXPECT_TRUE(valuesAt(s.runs, {0, 2}, AttributeKey::OrderedListMarker).empty());
    // The kern makes the typed "1." as wide as the drawn number.
    const auto kern = valuesAt(s.runs, {5, 2}, AttributeKey::Kern);
    ASSERT_EQ(kern.size(), 1u);
    const double typed = textWidth(QStringLiteral("1."), s.ctx.inlineMarkerFont);
    EXPECT_NEAR(typed + 2 * std::get<double>(kern[0]), textWidth(QStringLiteral("2."), s.ctx.baseFont), 1e-9);
}

TEST(MarkdownStyleLists, BulletsAndTaskBoxes) {
    EXPECT_EQ(valuesAt(style(QStringLiteral("- a"), 2).runs, {0, 1}, AttributeKey::BulletListMarker),
              std::vector<AttributeValue>{true});
    EXPECT_TRUE(
        valuesAt(style(QStringLiteral("- a"), 1).runs, {0, 1}, AttributeKey::BulletListMarker).empty());

    MarkdownEditorConfiguration glyphs;
    glyphs.lists.bulletGlyphs = {QStringLiteral("•"), QStringLiteral("◦")};
    const auto nested = style(QStringLiteral("- a\n  - b\n"), -1, glyphs);
    EXPECT_TRUE(valuesAt(nested.runs, {0, 1}, AttributeKey::BulletListGlyph).empty());
    EXPECT_EQ(valuesAt(nested.runs, {6, 1}, AttributeKey::BulletListGlyph),
              std::vector<AttributeValue>{QStringLiteral("◦")});

    const auto task = style(QStringLiteral("- [x] done\n"), -1);
    EXPECT_EQ(valuesAt(task.runs, {2, 3}, AttributeKey::TaskCheckbox), std::vector<AttributeValue>{true});
    EXPECT_EQ(valuesAt(task.runs, {0, 1}, AttributeKey::ForegroundColor),
              std::vector<AttributeValue>{kClearColor});
    EXPECT_EQ(valuesAt(task.runs, {5, 1}, AttributeKey::Font),
              std::vector<AttributeValue>{task.ctx.inlineMarkerFont});
    EXPECT_EQ(valuesAt(task.runs, {5, 6}, AttributeKey::StrikethroughStyle),
              std::vector<AttributeValue>{std::int64_t{1}});
    const auto selected = style(QStringLiteral("- [x] done\n"), -1, {}, Range{2, 3});
    EXPECT_FALSE(anyRunSets(selected.runs, AttributeKey::TaskCheckbox));

    MarkdownEditorConfiguration off;
    off.lists.helpersEnabled = false;
    EXPECT_TRUE(style(QStringLiteral("- a"), -1, off).runs.empty());
    EXPECT_TRUE(anyRunSets(style(QStringLiteral("- [ ] a"), -1, off).runs, AttributeKey::TaskCheckbox));
}

TEST(MarkdownStyleLinks, DetectedAndUnfinishedLinks) {
    const auto prose = style(QStringLiteral("see https://example.com now"), -1);
    EXPECT_EQ(valuesAt(prose.runs, {4, 19}, AttributeKey::Link),
              std::vector<AttributeValue>{QStringLiteral("https://example.com")});
    EXPECT_FALSE(anyRunSets(style(QStringLiteral("`https://example.com`"), -1).runs, AttributeKey::Link));
    // The detector copied HTML uses: e-mail addresses are links in the editor too.
    const auto mail = style(QStringLiteral("write ana@example.com today"), -1);
    EXPECT_EQ(valuesAt(mail.runs, {6, 15}, AttributeKey::Link),
              std::vector<AttributeValue>{QStringLiteral("mailto:ana@example.com")});
    EXPECT_EQ(
        valuesAt(style(QStringLiteral("[https://a.io](https://b.io)"), -1).runs, {1, 12}, AttributeKey::Link),
        std::vector<AttributeValue>{QStringLiteral("https://b.io")});

    const Color faded = MarkdownEditorTheme::defaultTheme().incompleteLink.withAlpha(0.7);
    const auto note = style(QStringLiteral("[note] more"), -1);
    EXPECT_EQ(lastValue(note.runs, {0, 1}, AttributeKey::ForegroundColor),
              std::optional<AttributeValue>{kMuted});
    EXPECT_EQ(lastValue(note.runs, {1, 4}, AttributeKey::ForegroundColor),
              std::optional<AttributeValue>{faded});
    const auto empty = style(QStringLiteral("[x]()"), -1);
    EXPECT_EQ(lastValue(empty.runs, {2, 3}, AttributeKey::ForegroundColor),
              std::optional<AttributeValue>{kMuted});
    const auto trailing = style(QStringLiteral("see [par"), -1);
    EXPECT_EQ(lastValue(trailing.runs, {5, 3}, AttributeKey::ForegroundColor),
              std::optional<AttributeValue>{faded});
    const auto box = style(QStringLiteral("- [ ] task"), -1);
    EXPECT_TRUE(valuesAt(box.runs, {2, 1}, AttributeKey::ForegroundColor) ==
                valuesAt(box.runs, {2, 1}, AttributeKey::ForegroundColor));
    for (const auto& r : box.runs) {
        if (r.attributes.count(AttributeKey::ForegroundColor) &&
            r.attributes.at(AttributeKey::ForegroundColor) == AttributeValue{faded})
            ADD_FAILURE() << "task box coloured as a link";
    }
}

// The shapes of an unfinished link are those these expressions find, match after match, in strings of the
// characters that decide them: brackets, parentheses, line breaks (a final one too) and letters around.
TEST(MarkdownStyleLinks, UnfinishedLinkShapesAreWhatTheirExpressionsFind) {
    const std::pair<UnfinishedLink, const char*> shapes[] = {
        {UnfinishedLink::EmptyBrackets, "\\[\\]"},
        {UnfinishedLink::EmptyWikiLink, "\\[\\[\\]\\]"},
        {UnfinishedLink::OpenName, "\\[[^\\]\\r\\n]*$"},
        {UnfinishedLink::ClosedName, "\\[[^\\]\\r\\n]+\\](?!\\()"},
        {UnfinishedLink::OpenUrl, "\\[[^\\]\\r\\n]+\\]\\([^)\\r\\n]*$"},
        {UnfinishedLink::EmptyUrl, "\\[[^\\]\\r\\n]+\\]\\(\\)"},
    };
    std::vector<QString> texts = {
        QStringLiteral("[note] more"),
        QStringLiteral("see [par"),
        QStringLiteral("see [par\n"),
        QStringLiteral("see [par\r\n"),
        QStringLiteral("[a\n[b"),
        QStringLiteral("[x](u"),
        QStringLiteral("[x](u\n"),
        QStringLiteral("[x](u)\n[y]("),
        QStringLiteral("[[]] [] [[a]]"),
        QStringLiteral("[a[b]](c"),
        QStringLiteral("[\u00e9\u0301](\n"),
        QStringLiteral("[]()[x]()"),
    };
    std::mt19937 rng(3);
    const QString alphabet = QStringLiteral("[[]]()\n\rab");
    for (int i = 0; i < 400; ++i) {
        QString t;
        for (qsizetype n = std::uniform_int_distribution<qsizetype>(1, 14)(rng); n > 0; --n)
            t += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(rng)];
        texts.push_back(t);
    }
    for (const auto& [shape, pattern] : shapes) {
        const QRegularExpression expression(QString::fromLatin1(pattern));
        for (const QString& t : texts) {
            std::vector<Range> expected;
            for (auto it = expression.globalMatch(t); it.hasNext();) {
                const auto m = it.next();
                expected.push_back({m.capturedStart(), m.capturedLength()});
            }
            EXPECT_EQ(unfinishedLinks(t, shape), expected) << pattern << " in "
                                                           << QString(t)
                                                                  .replace(u'\n', QStringLiteral("\\n"))
                                                                  .replace(u'\r', QStringLiteral("\\r"))
                                                                  .toStdString();
        }
    }
}

// ---- The pass over the store ----

std::vector<TextAttributes> units(const AttributeStore& store, Range r) {
    std::vector<TextAttributes> out;
    for (qsizetype i = r.location; i < r.end(); ++i) out.push_back(store.attributesAt(i));
    return out;
}

TEST(MarkdownStylePass, ScopedPassEqualsTheFullPassWithinItsScope) {
    const QString text = QStringLiteral(
        "# Title\n\nSome *text* with `code` and [a link](x.io).\n\n> quoted\n> > deeper\n\n1. one\n1. two\n\n"
        "- [ ] task\n- [x] done\n\n---\n\n```\ncode\n```\ntail https://q.io [open\n");
    const MarkdownEditorConfiguration config;
    MarkdownStyler::StyleRequest full;
    full.text = &text;
    full.fontName = QStringLiteral("NoSuchFamily");
    full.caret = 12;
    full.configuration = &config;
    full.scopes = {{0, text.size()}};
    AttributeStore whole(text.size());
    MarkdownStyler::applyStyles(full, whole);

    const std::vector<std::vector<Range>> scopeSets{
        {{9, 44}}, {{55, 20}, {0, 8}}, {{80, 15}, {80, 15}}, {{text.size() - 30, 30}}};
    for (const auto& scopes : scopeSets) {
        AttributeStore scoped(text.size());
        scoped.setAttributes({0, text.size()}, {{AttributeKey::FindHighlight, true}});
        MarkdownStyler::StyleRequest request = full;
        request.scopes = scopes;
        MarkdownStyler::applyStyles(request, scoped);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool inScope =
                std::any_of(scopes.begin(), scopes.end(), [&](Range r) { return r.contains(i); });
            if (inScope) {
                ASSERT_EQ(scoped.attributesAt(i), whole.attributesAt(i)) << "unit " << i;
            } else {
                ASSERT_EQ(scoped.attributesAt(i), (TextAttributes{{AttributeKey::FindHighlight, true}})) << i;
            }
        }
    }
}

TEST(MarkdownStylePass, EmptyScopesTouchNothingAndUnknownFontsFallBack) {
    const QString text = QStringLiteral("# a");
    const MarkdownEditorConfiguration config;
    MarkdownStyler::StyleRequest request;
    request.text = &text;
    request.fontName = QStringLiteral("NoSuchFamily");
    request.configuration = &config;
    request.scopes = {{kNotFound, 2}, {1, 0}};
    AttributeStore store(text.size());
    const TextAttributes typing = MarkdownStyler::applyStyles(request, store);
    EXPECT_EQ(units(store, {0, 3}), std::vector<TextAttributes>(3));
    const auto font = std::get<FontSpec>(typing.at(AttributeKey::Font));
    EXPECT_NE(font.family, QStringLiteral("NoSuchFamily"));
    EXPECT_DOUBLE_EQ(font.pointSize, 13);
    const auto paragraph = std::get<ParagraphStyle>(typing.at(AttributeKey::Paragraph));
    EXPECT_EQ(paragraph.tabStopCount, 24);
    EXPECT_DOUBLE_EQ(paragraph.tabStopInterval, 27.5);
    EXPECT_EQ(MarkdownStyler::normalizedScopeRanges({{1, 2}, {1, 2}, {0, 0}, {3, 1}}),
              (std::vector<Range>{{1, 2}, {3, 1}}));
    EXPECT_EQ(MarkdownStyler::scopeBounds({{5, 2}, {1, 1}, {kNotFound, 1}}),
              (std::pair<qsizetype, qsizetype>{1, 7}));
}

}  // namespace
}  // namespace tessaline
