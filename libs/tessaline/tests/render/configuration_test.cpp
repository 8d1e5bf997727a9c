// The configuration's own operations and the defaults a host gets without asking for anything.
#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kConfigurationEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

TEST(EditorConfigurationOperations, BulletGlyphByDepth) {
    ListStyle two;
    two.bulletGlyphs = {QStringLiteral("\u2022"), QStringLiteral("\u25E6")};
    ListStyle none;
    none.bulletGlyphs.clear();
    struct Case {
        const ListStyle* style;
        int depth;
        QString glyph;
    };
    for (const Case& c : {Case{&two, -1, QStringLiteral("\u2022")}, Case{&two, 0, QStringLiteral("\u2022")},
                          Case{&two, 1, QStringLiteral("\u25E6")}, Case{&two, 5, QStringLiteral("\u25E6")},
                          Case{&none, 0, QStringLiteral("\u2022")}, Case{&none, 3, QStringLiteral("\u2022")}})
        EXPECT_EQ(c.style->bulletGlyph(c.depth), c.glyph) << c.depth;
}

TEST(EditorConfigurationOperations, HeadingValuesClampTheLevel) {
    const HeadingStyle h;
    struct Case {
        int level;
        double multiplier, topEm;
    };
    for (const Case& c : {Case{0, 2.0, 0.35}, Case{-3, 2.0, 0.35}, Case{1, 2.0, 0.35}, Case{3, 1.17, 0.25},
                          Case{6, 0.67, 0.1}, Case{9, 0.67, 0.1}}) {
        EXPECT_DOUBLE_EQ(h.fontMultiplierFor(c.level), c.multiplier) << c.level;
        EXPECT_DOUBLE_EQ(h.topSpacingEmFor(c.level), c.topEm) << c.level;
    }
}

TEST(EditorConfigurationOperations, ThematicBreakMarkScaleHasAFloor) {
    struct Case {
        double scale, stored;
    };
    for (const Case& c : {Case{2, 2}, Case{0.01, 0.01}, Case{0.001, 0.01}, Case{-4, 0.01},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0.01}})
        EXPECT_DOUBLE_EQ(ThematicBreakStyle::Mark(QStringLiteral("*"), c.scale).scale, c.stored) << c.scale;
    const ThematicBreakStyle::Mark literal = "\u2042";
    EXPECT_EQ(literal.text, QStringLiteral("\u2042"));
    EXPECT_DOUBLE_EQ(literal.scale, 1);
}

TEST(EditorConfigurationOperations, VerticalScrollerOnlyWhileScrolling) {
    struct Case {
        HeightBehavior behavior;
        ScrollersPolicy scrollers;
        bool wants;
    };
    for (const Case& c : {Case{HeightBehavior::FitsContent, ScrollersPolicy::both(), false},
                          Case{HeightBehavior::Scrolls, ScrollersPolicy::hidden(), false},
                          Case{HeightBehavior::Scrolls, ScrollersPolicy::alwaysVisible(), true},
                          Case{HeightBehavior::Scrolls, ScrollersPolicy{}, true}})
        EXPECT_EQ(wantsVerticalScroller(c.behavior, c.scrollers), c.wants);
    const ScrollersPolicy always = ScrollersPolicy::alwaysVisible();
    EXPECT_FALSE(always.autohidesScrollers);
    EXPECT_TRUE(ScrollersPolicy::both().hasHorizontalScroller);
}

TEST(EditorConfigurationDefaults, TheServicesAskTheHostNothing) {
    const MarkdownEditorConfiguration c;
    ASSERT_TRUE(c.services.wikiLinks);
    EXPECT_FALSE(c.services.wikiLinks->resolve(QStringLiteral("Plan"), {0, 8}));
    EXPECT_FALSE(c.services.wikiLinks->name(QStringLiteral("id-1")));
    EXPECT_EQ(c.services.wikiLinks->fingerprint(), c.services.images->fingerprint());
    EXPECT_FALSE(c.services.images->image({QStringLiteral("chart.png"), std::nullopt, std::nullopt}));
    EXPECT_DOUBLE_EQ(c.services.syntaxHighlighter->backgroundColor().alpha, 0) << "code has no background";
    EXPECT_TRUE(
        c.services.syntaxHighlighter->highlight(QStringLiteral("int x;"), QStringLiteral("cpp")).empty());
    EXPECT_EQ(c.heightBehavior, HeightBehavior::Scrolls);
    EXPECT_TRUE(c.spellChecking.continuousSpellChecking && c.spellChecking.grammarChecking &&
                c.spellChecking.automaticSpellingCorrection && c.spellChecking.automaticQuoteSubstitution);
    EXPECT_DOUBLE_EQ(c.dragSelection.ticksPerSecond, 60);
    EXPECT_DOUBLE_EQ(c.blockLatex.singleLetterPaddingBottom, 1);
    const MarkdownEditorConfiguration other;
    EXPECT_EQ(other.services.wikiLinks, c.services.wikiLinks) << "one default object for the process";
    EXPECT_EQ(other.services.images, c.services.images);
}

TEST(EditorConfigurationHeadings, TheWeightReachesTheHeadingFont) {
    const QString text = QStringLiteral("# Title\n\nbody\n");
    for (int weight : {400, 600, 700}) {
        MarkdownEditorConfiguration c;
        c.headings.weight = weight;
        AttributeStore store(text.size());
        MarkdownStyler::StyleRequest request;
        request.text = &text;
        request.caret = -1;
        request.configuration = &c;
        request.scopes = {{0, text.size()}};
        MarkdownStyler::applyStyles(request, store);
        const FontSpec title = std::get<FontSpec>(store.attributesAt(3).at(AttributeKey::Font));
        const FontSpec body = std::get<FontSpec>(store.attributesAt(10).at(AttributeKey::Font));
        EXPECT_EQ(qFont(title).weight(), QFont::Weight(weight)) << weight;
        EXPECT_EQ(qFont(body).weight(), QFont::Normal) << weight;
    }
}

}  // namespace
}  // namespace tessaline
