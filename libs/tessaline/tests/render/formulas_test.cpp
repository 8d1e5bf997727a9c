#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/formula_runs.hpp"
#include "tessaline/render/pictures.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kFormulasEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using namespace MarkdownStyler;

struct Call {
    QString latex;
    LatexRenderMode mode;
    double size;
    MarkdownEditorTheme theme;
};

// Draws every formula but "fail" as a 30 × 12 picture, 3 points below the baseline.
class FakeLatex : public LatexRenderer {
  public:
    mutable std::vector<Call> calls;
    std::optional<LatexRenderResult> render(const QString& latex, LatexRenderMode mode, double size,
                                            const MarkdownEditorTheme& theme) const override {
        calls.push_back({latex, mode, size, theme});
        if (latex == u"fail") return std::nullopt;
        return LatexRenderResult{makeDrawnPicture(30, 12, [](QPainter&, const QPalette&) {}), 30, 12, 3};
    }
};

struct Pass {
    QString text;
    std::vector<MarkdownToken> tokens;
    MarkdownEditorConfiguration config;
    std::shared_ptr<FakeLatex> latex = std::make_shared<FakeLatex>();
    StylingContext context;
};

std::unique_ptr<Pass> pass(const QString& text, qsizetype caret = -1) {
    auto p = std::make_unique<Pass>();
    p->text = text;
    p->config.services.latex = p->latex;
    p->tokens = MarkdownToken::tokens(p->text, ExtensionRegistry::empty());
    StylingContext& c = p->context;
    c.nsText = &p->text;
    c.tokens = &p->tokens;
    for (const auto& t : p->tokens)
        if (t.kind.tag == MarkdownTokenKind::Tag::CodeBlock ||
            t.kind.tag == MarkdownTokenKind::Tag::InlineCode)
            c.codeTokens.push_back(t);
    if (caret >= 0)
        c.activeTokenIndices = MarkdownToken::activeIndices({caret, 0}, p->tokens, p->text, false);
    c.baseFont = resolvedFontSpec(QString(), 14);
    c.baseDefaultLineHeight = fontMetrics(c.baseFont).lineHeight;
    c.latexMarkerFont = resolvedFontSpec(QString(), 0.1);
    c.configuration = &p->config;
    c.layoutWidth = 400;
    return p;
}

bool sets(const std::vector<AttributeRun>& runs, AttributeKey key) {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const AttributeRun& r) { return r.attributes.count(key); });
}

bool mutedMarkers(const std::vector<AttributeRun>& runs, const MarkdownToken& token,
                  const MarkdownEditorTheme& theme) {
    for (Range m : token.markerRanges) {
        if (std::none_of(runs.begin(), runs.end(), [&](const AttributeRun& r) {
                return r.range == m && r.attributes.count(AttributeKey::ForegroundColor) &&
                       r.attributes.at(AttributeKey::ForegroundColor) == AttributeValue(theme.mutedText);
            }))
            return false;
    }
    return !token.markerRanges.empty();
}

const AttributeValue kSpelling = std::int64_t{0};

TEST(MarkdownStyleFormulas, DisplayFormulas) {
    const auto drawn = pass(QStringLiteral("$$\n x^2 \n$$\n"));
    const auto runs = blockLatexRuns(drawn->context);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().range, drawn->tokens[0].range);
    EXPECT_EQ(runs.front().attributes.at(AttributeKey::SpellingState), kSpelling);
    ASSERT_EQ(drawn->latex->calls.size(), 1u);
    EXPECT_EQ(drawn->latex->calls[0].latex, u"x^2") << "trimmed";
    EXPECT_EQ(drawn->latex->calls[0].mode, LatexRenderMode::Display);
    EXPECT_EQ(drawn->latex->calls[0].size, 14);
    EXPECT_TRUE(sets(runs, AttributeKey::RenderedBlockRange));
    for (const auto& r : runs) {
        if (!r.attributes.count(AttributeKey::LatexRenderedImage)) continue;
        EXPECT_EQ(r.attributes.at(AttributeKey::LatexImageBounds), AttributeValue(ImageBounds{0, 3, 30, 12}));
    }

    const auto blank = pass(QStringLiteral("$$ $$\n"));
    const auto blankRuns = blockLatexRuns(blank->context);
    EXPECT_TRUE(blank->latex->calls.empty()) << "white space only: not rendered";
    EXPECT_TRUE(mutedMarkers(blankRuns, blank->tokens[0], blank->config.theme));

    const auto failing = pass(QStringLiteral("$$fail$$\n"));
    const auto failed = blockLatexRuns(failing->context);
    EXPECT_FALSE(sets(failed, AttributeKey::LatexRenderedImage));
    EXPECT_TRUE(mutedMarkers(failed, failing->tokens[0], failing->config.theme));

    const auto active = pass(QStringLiteral("$$x$$\n"), 2);
    EXPECT_FALSE(sets(blockLatexRuns(active->context), AttributeKey::LatexRenderedImage));
    EXPECT_TRUE(active->latex->calls.empty());
}

TEST(MarkdownStyleFormulas, InlineFormulas) {
    struct Case {
        const char* text;
        double multiplier;
    };
    for (const Case& c : {Case{"plain $x+y$ text\n", 1.0}, Case{"## Title $x+y$\n", 1.5},
                          Case{"####### Seven $x+y$\n", 1.0}, Case{"###### Six $x+y$\n", 0.67}}) {
        const auto p = pass(QString::fromUtf8(c.text));
        inlineLatexRuns(p->context);
        if (p->latex->calls.empty()) {
            ADD_FAILURE() << c.text;
            continue;
        }
        EXPECT_DOUBLE_EQ(p->latex->calls[0].size, 14 * c.multiplier) << c.text;
        EXPECT_EQ(p->latex->calls[0].mode, LatexRenderMode::Inline);
    }

    const QString text = QStringLiteral("a $xyz$ b\n");
    const auto p = pass(text);
    const auto runs = inlineLatexRuns(p->context);
    const MarkdownToken& token = p->tokens[0];
    const auto first = std::find_if(runs.begin(), runs.end(), [&](const AttributeRun& r) {
        return r.range == Range{token.contentRange.location, 1};
    });
    ASSERT_NE(first, runs.end());
    EXPECT_NEAR(std::get<double>(first->attributes.at(AttributeKey::Kern)) +
                    textWidth(QStringLiteral("x"), p->context.latexMarkerFont),
                30, 1e-9)
        << "the first character advances by the picture's width";
    const auto rest = std::find_if(runs.begin(), runs.end(), [&](const AttributeRun& r) {
        return r.range == Range{token.contentRange.location + 1, 2};
    });
    ASSERT_NE(rest, runs.end());
    EXPECT_NEAR(std::get<double>(rest->attributes.at(AttributeKey::Kern)) * 2 +
                    textWidth(QStringLiteral("yz"), p->context.latexMarkerFont),
                0, 1e-9);

    const auto single = pass(QStringLiteral("a $x$ b\n"));
    const auto singleRuns = inlineLatexRuns(single->context);
    EXPECT_EQ(std::count_if(singleRuns.begin(), singleRuns.end(),
                            [&](const AttributeRun& r) {
                                return r.range.location == single->tokens[0].contentRange.location;
                            }),
              1)
        << "one content character: no rest run";

    const auto quoted = pass(QStringLiteral("> a $x$\n"));
    inlineLatexRuns(quoted->context);
    ASSERT_EQ(quoted->latex->calls.size(), 1u);
    EXPECT_EQ(quoted->latex->calls[0].theme.latexLightModeText, quoted->config.theme.mutedText);
    EXPECT_EQ(quoted->latex->calls[0].theme.latexDarkModeText, quoted->config.theme.mutedText);

    const auto inTable = pass(QStringLiteral("| a | $z$ |\n|---|---|\n"));
    EXPECT_TRUE(inlineLatexRuns(inTable->context).empty()) << "skipped entirely inside a table";

    const auto active = pass(text, 4);
    const auto activeRuns = inlineLatexRuns(active->context);
    EXPECT_EQ(activeRuns.front().attributes.at(AttributeKey::SpellingState), kSpelling);
    EXPECT_TRUE(mutedMarkers(activeRuns, active->tokens[0], active->config.theme));
    EXPECT_FALSE(sets(activeRuns, AttributeKey::LatexRenderedImage));

    // The default renderer draws nothing: every formula stays source.
    auto none = pass(text);
    none->config.services.latex = std::make_shared<LatexRenderer>();
    EXPECT_FALSE(sets(inlineLatexRuns(none->context), AttributeKey::LatexRenderedImage));
}

}  // namespace
}  // namespace tessaline
