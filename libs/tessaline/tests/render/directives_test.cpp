#include "gui_app.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/render/directive_spans.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/pictures.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kDirectivesEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using namespace MarkdownASTStyler;

// A directive whose look the test decides.
class Star : public MarkdownDirective {
  public:
    DirectiveStyle look;
    DirectivePresentation shown;
    DirectiveSyntax syntax() const override {
        DirectiveSyntax s;
        s.name = QStringLiteral("star");
        s.form = DirectiveForm::Either;
        return s;
    }
    DirectiveStyle style(const DirectiveArguments&, const DirectiveContext&) const override { return look; }
    DirectivePresentation presentation(const DirectiveArguments&, const DirectiveContext&) const override {
        return shown;
    }
};

struct Styled {
    QString text;
    MarkdownEditorConfiguration config;
    Ctx ctx;
    Runs runs;
    std::shared_ptr<Star> star = std::make_shared<Star>();
};

std::unique_ptr<Styled> style(const QString& text, qsizetype caret, const std::function<void(Star&)>& setUp) {
    auto s = std::make_unique<Styled>();
    s->text = text;
    setUp(*s->star);
    s->config.directiveDefinitions = {s->star};
    s->config.directives = DirectiveRegistry(s->config.directiveDefinitions, s->config.directiveSettings);
    s->ctx.ns = text;
    s->ctx.baseFont = resolvedFontSpec(QString(), 13);
    s->ctx.inlineMarkerFont = resolvedFontSpec(QString(), 0.1);
    s->ctx.caret = caret;
    s->ctx.config = &s->config;
    const ExtensionRegistry registry({}, s->config.directives);
    styleInlines(InlineParser::parse(text, registry), s->ctx.baseFont, s->ctx, s->runs);
    return s;
}

std::vector<Range> rangesWith(const Runs& runs, AttributeKey key) {
    std::vector<Range> out;
    for (const auto& r : runs)
        if (r.attributes.count(key)) out.push_back(r.range);
    return out;
}

TEST(MarkdownStyleDirectives, BodiesStyleTheirContent) {
    // "a @star{big *y*} b": content (8, 7), markers (2, 6) and (15, 1).
    const auto s = style(QStringLiteral("a @star{big *y*} b"), -1, [](Star& d) {
        d.look.font.size = DirectiveFontTransform::Size{DirectiveFontTransform::Size::Tag::Absolute, 20};
    });
    ASSERT_GE(s->runs.size(), 3u);
    EXPECT_EQ(s->runs[0].range, (Range{8, 7}));
    EXPECT_EQ(std::get<FontSpec>(s->runs[0].attributes.at(AttributeKey::Font)).pointSize, 20);
    EXPECT_EQ(s->runs[1].range, (Range{2, 6}));
    EXPECT_EQ(s->runs[2].range, (Range{15, 1}));
    EXPECT_EQ(s->runs[1].attributes, (TextAttributes{{AttributeKey::SpellingState, std::int64_t{0}}}));
    // The emphasis inside is styled with the new font.
    bool italic20 = false;
    for (const auto& r : s->runs) {
        if (const auto it = r.attributes.find(AttributeKey::Font); it != r.attributes.end()) {
            const FontSpec f = std::get<FontSpec>(it->second);
            italic20 |= f.italic && f.pointSize == 20;
        }
    }
    EXPECT_TRUE(italic20);

    const auto extra = style(QStringLiteral("a @star{x} b"), -1, [](Star& d) {
        d.look.attributes = {{AttributeKey::ForegroundColor, Color::rgb(255, 0, 0)}};
    });
    EXPECT_EQ(extra->runs[0].attributes,
              (TextAttributes{{AttributeKey::ForegroundColor, Color::rgb(255, 0, 0)}}))
        << "the extra attributes come first";
}

TEST(MarkdownStyleDirectives, AnActiveBodyMutesItsMarkers) {
    // "a @star{big} b": markers (2, 6) and (11, 1); the caret inside makes the span active.
    struct Case {
        qsizetype caret;
        bool muted;
    };
    for (const Case& c : {Case{9, true}, Case{2, true}, Case{-1, false}, Case{14, false}}) {
        const auto s = style(QStringLiteral("a @star{big} b"), c.caret, [](Star&) {});
        std::vector<Range> mutedMarkers;
        for (const auto& r : s->runs) {
            const auto it = r.attributes.find(AttributeKey::ForegroundColor);
            if (it != r.attributes.end() && std::get<Color>(it->second) == s->config.theme.mutedText)
                mutedMarkers.push_back(r.range);
        }
        const std::vector<Range> expected =
            c.muted ? std::vector<Range>{{2, 6}, {11, 1}} : std::vector<Range>{};
        EXPECT_EQ(mutedMarkers, expected) << "caret " << c.caret;
    }
}

TEST(MarkdownStyleDirectives, PresentationsReplaceTheSource) {
    const QString text = QStringLiteral("a @star b");  // the span is (2, 5)
    const auto literal = style(text, -1, [](Star& d) { d.shown.tag = DirectivePresentation::Tag::Literal; });
    EXPECT_EQ(literal->runs.size(), 1u) << "a literal leaves only the spelling run";
    const auto active = style(text, 7, [](Star& d) { d.shown.tag = DirectivePresentation::Tag::Literal; });
    ASSERT_EQ(active->runs.size(), 2u);
    EXPECT_EQ(active->runs[1].attributes.at(AttributeKey::ForegroundColor),
              AttributeValue(active->config.theme.mutedText))
        << "right after it on the same line: muted";

    const auto shownText = style(text, -1, [](Star& d) {
        d.shown.tag = DirectivePresentation::Tag::Text;
        d.shown.name = QStringLiteral("\u2605 star");
    });
    EXPECT_EQ(rangesWith(shownText->runs, AttributeKey::LatexRenderedImage), (std::vector<Range>{{2, 1}}));
    const AttributeRun& anchor = shownText->runs[1];
    const Picture picture = std::get<Picture>(anchor.attributes.at(AttributeKey::LatexRenderedImage));
    EXPECT_NEAR(std::get<double>(anchor.attributes.at(AttributeKey::Kern)) +
                    textWidth(QStringLiteral("@"), shownText->ctx.inlineMarkerFont),
                picture->width, 1e-9);
    const AttributeRun& rest = shownText->runs[2];
    EXPECT_EQ(rest.range, (Range{3, 4}));
    EXPECT_NEAR(std::get<double>(rest.attributes.at(AttributeKey::Kern)) * 4 +
                    textWidth(QStringLiteral("star"), shownText->ctx.inlineMarkerFont),
                0, 1e-9);
    EXPECT_EQ(textImage(QStringLiteral("\u2605 star"), shownText->ctx.baseFont), picture) << "cached";

    const auto empty = style(text, -1, [](Star& d) { d.shown.tag = DirectivePresentation::Tag::Text; });
    EXPECT_EQ(empty->runs.size(), 1u) << "text(\"\") gives no image: the source stays";
    const auto unknown = style(text, -1, [](Star& d) {
        d.shown.tag = DirectivePresentation::Tag::Symbol;
        d.shown.name = QStringLiteral("no.such.symbol");
    });
    EXPECT_EQ(unknown->runs.size(), 1u);

    const auto one = style(QStringLiteral("@star"), -1, [](Star& d) {
        d.shown.tag = DirectivePresentation::Tag::Image;
        d.shown.image = makeDrawnPicture(10, 10, [](QPainter&, const QPalette&) {});
    });
    EXPECT_EQ(rangesWith(one->runs, AttributeKey::LatexRenderedImage), (std::vector<Range>{{0, 1}}));

    const auto emptyBody = style(QStringLiteral("a @star{} b"), -1, [](Star& d) {
        d.shown.tag = DirectivePresentation::Tag::Image;
        d.shown.image = makeDrawnPicture(10, 10, [](QPainter&, const QPalette&) {});
    });
    EXPECT_EQ(rangesWith(emptyBody->runs, AttributeKey::LatexRenderedImage), (std::vector<Range>{{2, 1}}))
        << "an empty body is presented";
}

// A symbol set of one name, drawn as a square of the colour asked for.
class OneSymbol : public SymbolProvider {
  public:
    bool contains(const QString& name) const override { return name == QLatin1String("star.fill"); }
    void paint(QPainter& painter, const QRectF& rect, const QString& name,
               const QColor& color) const override {
        if (contains(name)) painter.fillRect(rect, color);
    }
    QString fingerprint() const override { return QStringLiteral("one"); }
};

// A symbol comes from the configuration's symbol set, in its tint, else in the text's colour; a name the set
// lacks leaves the source as it is.
TEST(MarkdownStyleDirectives, SymbolsComeFromTheConfiguredSet) {
    const QString text = QStringLiteral("a @star b");
    const auto symbol = [&](const QString& name, std::optional<Color> tint) {
        return style(text, -1, [&](Star& d) {
            d.shown.tag = DirectivePresentation::Tag::Symbol;
            d.shown.name = name;
            d.shown.tint = tint;
        });
    };
    // The test's configuration carries the built-in set, which has no "star.fill".
    EXPECT_EQ(symbol(QStringLiteral("star.fill"), std::nullopt)->runs.size(), 1u);

    const auto set = std::make_shared<OneSymbol>();
    const FontSpec font = resolvedFontSpec(QString(), 13);
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::blue);
    const Picture tinted = symbolImage(QStringLiteral("star.fill"), Color::rgb(255, 0, 0), font, set);
    const Picture plain = symbolImage(QStringLiteral("star.fill"), std::nullopt, font, set);
    ASSERT_TRUE(tinted);
    ASSERT_TRUE(plain);
    const QImage red = pictureImage(tinted, palette, 1);
    const QImage blue = pictureImage(plain, palette, 1);
    EXPECT_EQ(red.pixelColor(red.width() / 2, red.height() / 2), QColor(Qt::red));
    EXPECT_EQ(blue.pixelColor(blue.width() / 2, blue.height() / 2), QColor(Qt::blue));
    EXPECT_FALSE(symbolImage(QStringLiteral("star"), std::nullopt, font, set)) << "not in the set";
    EXPECT_FALSE(symbolImage(QStringLiteral("star.fill"), std::nullopt, font,
                             MarkdownEditorServices::defaultSymbols()))
        << "another set: its own answer, not the cached picture of the first";

    auto styled = std::make_unique<Styled>();
    styled->config.services.symbols = set;
    styled->star->shown.tag = DirectivePresentation::Tag::Symbol;
    styled->star->shown.name = QStringLiteral("star.fill");
    styled->config.directiveDefinitions = {styled->star};
    styled->config.directives =
        DirectiveRegistry(styled->config.directiveDefinitions, styled->config.directiveSettings);
    styled->ctx.ns = text;
    styled->ctx.baseFont = font;
    styled->ctx.inlineMarkerFont = resolvedFontSpec(QString(), 0.1);
    styled->ctx.config = &styled->config;
    const ExtensionRegistry registry({}, styled->config.directives);
    styleInlines(InlineParser::parse(text, registry), font, styled->ctx, styled->runs);
    EXPECT_EQ(rangesWith(styled->runs, AttributeKey::LatexRenderedImage), (std::vector<Range>{{2, 1}}));
}

TEST(MarkdownStyleDirectives, KeysAndUnknownDirectives) {
    const FontSpec f = resolvedFontSpec(QString(), 13);
    EXPECT_NE(symbolImageKey(QStringLiteral("star"), Color::rgb(1, 2, 3), f),
              symbolImageKey(QStringLiteral("star"), std::nullopt, f));
    EXPECT_TRUE(symbolImageKey(QStringLiteral("star"), std::nullopt, f).endsWith(QStringLiteral("|-")));

    Ctx ctx;
    MarkdownEditorConfiguration config;
    ctx.ns = QStringLiteral("@missing");
    ctx.config = &config;
    InlineNode node;
    node.kind = InlineNode::Kind::Ext;
    node.range = node.content = {0, 8};
    node.extensionID = QStringLiteral("directive.missing");
    Runs runs;
    EXPECT_FALSE(styleDirective(node, f, ctx, runs));
    EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace tessaline
