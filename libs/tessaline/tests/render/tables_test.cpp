#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_styler.hpp"
#include "tessaline/render/pictures.hpp"
#include "tessaline/render/table_image.hpp"
#include "tessaline/render/table_styling.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kTablesEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using namespace MarkdownStyler;

QPalette lightPalette() {
    QPalette p;
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    return p;
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(30, 30, 30));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}

TableImageInputs inputs(double maxWidth = 500) {
    return {resolvedFontSpec(QString(), 13),
            {},
            Color::system(Color::Role::Gray, 0.12),
            nullptr,
            lightPalette(),
            maxWidth,
            {}};
}

ParsedTable table(std::vector<QString> header, std::vector<std::vector<QString>> rows = {}) {
    ParsedTable t;
    t.alignments.assign(header.size(), TableAlignment::Left);
    t.header = std::move(header);
    t.rows = std::move(rows);
    return t;
}

TEST(MarkdownPicturesTables, EmptyOneColumnTableIs42PointsWide) {
    const TableImageInputs in = inputs();
    const Picture p = renderTableImage(table({QString()}), in);
    ASSERT_TRUE(drawnPicture(p));
    EXPECT_EQ(p->width, 42);
    EXPECT_EQ(p->height, fontMetrics(in.baseFont).lineHeight + 12 + 2);

    const QImage image = pictureImage(p, lightPalette(), 1);
    const QColor fill = image.pixelColor(20, 5), border = image.pixelColor(0, 5),
                 outside = image.pixelColor(41, 5);
    EXPECT_GT(fill.alpha(), 0) << "the header fill covers the inside of the border";
    EXPECT_GT(border.alpha(), fill.alpha()) << "the border is stronger than the fill";
    EXPECT_EQ(border.alpha(), outside.alpha()) << "border on both sides";
}

TEST(MarkdownPicturesTables, ColumnWidthRules) {
    EXPECT_EQ(tableColumnWidths({16, 16}, {100, 300}, 267), (std::vector<double>{58, 158}));
    EXPECT_EQ(tableColumnWidths({16, 16}, {100, 300}, 20), (std::vector<double>{100, 300}))
        << "below the chrome every column takes its preferred width";
    EXPECT_EQ(tableColumnWidths({16, 16}, {100, 300}, 1000), (std::vector<double>{100, 300}));
    EXPECT_EQ(tableColumnWidths({90, 200}, {100, 300}, 300), (std::vector<double>{90, 200}))
        << "the minimum widths reach the room";

    // No column is narrower than its widest word, whichever rule applies.
    const TableImageInputs narrow = inputs(60);
    const ParsedTable t = table({QStringLiteral("Incomprehensibilities"), QStringLiteral("b")},
                                {{QStringLiteral("x y"), QStringLiteral("Antidisestablishment is long")}});
    const Picture p = renderTableImage(t, narrow);
    const double longest =
        widestWordWidth(tableCellString(QStringLiteral("Incomprehensibilities"),
                                        FontSpec{narrow.baseFont.family, 13, true}, narrow)) +
        widestWordWidth(tableCellString(QStringLiteral("Antidisestablishment"), narrow.baseFont, narrow));
    EXPECT_GE(p->width, longest + 24 * 2 + 3);
    EXPECT_GE(p->width, 60) << "at least as wide as the maximum width";
}

TEST(MarkdownPicturesTables, CellStrings) {
    const TableImageInputs in = inputs();
    const FontSpec base = in.baseFont;
    struct Case {
        const char* cell;
        const char* shown;
    };
    for (const Case& c :
         {Case{"one<br>two", "one\u2028two"}, Case{"one<BR/>two", "one\u2028two"},
          Case{"one<br />two", "one\u2028two"}, Case{"one</ br>two", "one</ br>two"},
          Case{"see [x](http://a.b)", "see [x](http://a.b)"}, Case{"![[img|20]]", "![[img|20]]"},
          Case{"a \\| b", "a | b"}, Case{"`code`", "code"}, Case{"$x^2$", "$x^2$"}}) {
        EXPECT_EQ(tableCellString(QString::fromUtf8(c.cell), base, in).text, QString::fromUtf8(c.shown))
            << c.cell;
    }
    const TableCellString two = tableCellString(QStringLiteral("short<br>a longer line"), base, in);
    EXPECT_EQ(preferredWidth(two), std::ceil(textWidth(QStringLiteral("a longer line"), base)));
    EXPECT_GE(textHeight(two, 1000), 2 * fontMetrics(base).lineHeight - 2) << "two lines high";

    const TableCellString code = tableCellString(QStringLiteral("`x`"), FontSpec{base.family, 13, true}, in);
    ASSERT_EQ(code.runs.size(), 1u);
    EXPECT_EQ(code.runs[0].attributes.at(AttributeKey::BackgroundColor), AttributeValue(in.codeBackground));
    EXPECT_FALSE(std::get<FontSpec>(code.runs[0].attributes.at(AttributeKey::Font)).bold)
        << "code keeps the monospaced font in a bold header";

    const TableCellString italic =
        tableCellString(QStringLiteral("*x*"), FontSpec{base.family, 13, true}, in);
    const FontSpec f = std::get<FontSpec>(italic.runs.at(0).attributes.at(AttributeKey::Font));
    EXPECT_TRUE(f.bold && f.italic) << "italic in a header is bold italic";
    const TableCellString nested = tableCellString(QStringLiteral("*a **b** c*"), base, in);
    bool boldItalic = false;
    for (const auto& run : nested.runs) {
        const FontSpec g = std::get<FontSpec>(run.attributes.at(AttributeKey::Font));
        boldItalic |= g.bold && g.italic && nested.text.mid(run.range.location, run.range.length) == u"b";
    }
    EXPECT_TRUE(boldItalic);
}

TEST(MarkdownPicturesTables, PicturesDrawAtAnyScaleAndRastersStayBounded) {
    // A drawn picture paints itself into whatever rectangle it is given.
    const Picture drawn = makeDrawnPicture(
        10, 10, [](QPainter& painter, const QPalette&) { painter.fillRect(QRectF(0, 0, 5, 10), Qt::red); });
    const QImage twice = pictureImage(drawn, lightPalette(), 2);
    EXPECT_EQ(twice.size(), QSize(20, 20));
    EXPECT_EQ(twice.pixelColor(9, 10), QColor(Qt::red));
    EXPECT_EQ(twice.pixelColor(11, 10).alpha(), 0);

    // Decoded images are cached, but never more than 64 MB of them.
    QImage big(2200, 2200, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    std::vector<Picture> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(makeImagePicture(big, 100, 100));
    QImage target(100, 100, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    for (const Picture& p : pictures) {
        drawPicture(painter, p, QRectF(0, 0, 100, 100), lightPalette());
        EXPECT_LE(PictureRasters::cachedBytes(), PictureRasters::kByteLimit);
    }
    painter.end();
    EXPECT_GT(PictureRasters::cachedBytes(), 0);
    EXPECT_EQ(target.pixelColor(50, 50), QColor(Qt::blue));
}

// ---- The table pass ----

struct Pass {
    QString text;
    std::vector<MarkdownToken> tokens;
    MarkdownEditorConfiguration config;
    StylingContext context;
};

std::unique_ptr<Pass> pass(const QString& text, qsizetype caret, std::optional<double> width = std::nullopt,
                           std::optional<std::pair<qsizetype, qsizetype>> scope = std::nullopt,
                           QPalette palette = lightPalette()) {
    auto p = std::make_unique<Pass>();
    p->text = text;
    p->tokens = MarkdownToken::tokens(p->text, ExtensionRegistry::empty());
    StylingContext& c = p->context;
    c.nsText = &p->text;
    c.tokens = &p->tokens;
    if (caret >= 0)
        c.activeTokenIndices = MarkdownToken::activeIndices({caret, 0}, p->tokens, p->text, false);
    c.baseFont = resolvedFontSpec(QString(), 13);
    c.baseDefaultLineHeight = fontMetrics(c.baseFont).lineHeight;
    c.codeBackgroundColor = Color::system(Color::Role::Gray, 0.12);
    c.latexMarkerFont = resolvedFontSpec(QString(), 0.1);
    c.configuration = &p->config;
    c.scopeBounds = scope;
    c.layoutWidth = width;
    c.palette = palette;
    return p;
}

const AttributeRun* anchorRun(const std::vector<AttributeRun>& runs) {
    for (const auto& r : runs)
        if (r.attributes.count(AttributeKey::LatexRenderedImage)) return &r;
    return nullptr;
}

const QString kTable = QStringLiteral("| a | b |\n|---|:-:|\n| 1 \\| 2 | 3 |\n");

TEST(MarkdownStyleTables, ActiveTableShowsItsSourceWithMutedPipes) {
    const auto p = pass(kTable, 3);
    const auto runs = tableRuns(p->context);
    EXPECT_EQ(runs.front().range, (Range{0, kTable.size() - 1}));
    EXPECT_EQ(runs.front().attributes.at(AttributeKey::SpellingState), AttributeValue(std::int64_t{0}));
    EXPECT_FALSE(anchorRun(runs));
    int pipes = 0;
    for (const auto& r : runs) {
        if (r.range.length == 1 &&
            r.attributes.at(AttributeKey::ForegroundColor) == AttributeValue(p->config.theme.mutedText)) {
            EXPECT_EQ(kTable[r.range.location], u'|');
            ++pipes;
        }
    }
    EXPECT_EQ(pipes, 10) << "the escaped pipe too: single characters only";

    const auto out = pass(kTable + QStringLiteral("\nafter"), kTable.size() + 3);
    const auto rendered = tableRuns(out->context);
    const AttributeRun* anchor = anchorRun(rendered);
    ASSERT_TRUE(anchor);
    EXPECT_TRUE(anchor->attributes.count(AttributeKey::ScrollableBlockFullRange));
    EXPECT_FALSE(anchor->attributes.count(AttributeKey::ScrollableBlockSourceID)) << "it fits 500 points";
}

TEST(MarkdownStyleTables, WideTablesAndTheRoundingMargin) {
    const double w = 300;
    EXPECT_FALSE(isWideTable(w, w));
    EXPECT_FALSE(isWideTable(std::nextafter(w, 1000.0), w)) << "one ulp is rounding";
    EXPECT_FALSE(isWideTable(w + 8 * (std::nextafter(w, 1000.0) - w), w));
    EXPECT_TRUE(isWideTable(w + 9 * (std::nextafter(w, 1000.0) - w), w));
    EXPECT_TRUE(isWideTable(301, 300));

    const QString wide = QStringLiteral(
        "| a | b | c | d |\n|---|---|---|---|\n| Incomprehensibilities | "
        "Antidisestablishment | Floccinaucinihilipilification | x |\n");
    const auto p = pass(wide, -1, 120.0);
    const auto runs = tableRuns(p->context);
    const AttributeRun* anchor = anchorRun(runs);
    ASSERT_TRUE(anchor);
    const Picture picture = std::get<Picture>(anchor->attributes.at(AttributeKey::LatexRenderedImage));
    EXPECT_GT(picture->width, 120);
    EXPECT_EQ(anchor->attributes.at(AttributeKey::ScrollableBlockNaturalWidth),
              AttributeValue(picture->width));
    EXPECT_EQ(anchor->attributes.at(AttributeKey::ScrollableBlockTotalHeight),
              AttributeValue(picture->height + 14));
    EXPECT_TRUE(anchor->attributes.count(AttributeKey::ScrollableBlockSourceID));
    const double kern = std::get<double>(anchor->attributes.at(AttributeKey::Kern));
    EXPECT_NEAR(kern + textWidth(wide.mid(anchor->range.location, 1), p->context.latexMarkerFont), 120, 1e-9)
        << "a wide table's anchor advances by the available width";

    // Without a column the tables are laid out for 500 points; another width gives another picture.
    const auto unlaid = pass(wide, -1);
    EXPECT_EQ(tableLayoutWidth(unlaid->context), 500);
    const Picture at500 = std::get<Picture>(
        anchorRun(tableRuns(unlaid->context))->attributes.at(AttributeKey::LatexRenderedImage));
    EXPECT_NE(at500, picture);
    EXPECT_EQ(at500,
              std::get<Picture>(
                  anchorRun(tableRuns(unlaid->context))->attributes.at(AttributeKey::LatexRenderedImage)))
        << "an unchanged table comes from the cache";
}

TEST(MarkdownStyleTables, EqualTablesGetTheirOwnIdsAndAScopedPassNumbersLikeAFullOne) {
    const QString wide = QStringLiteral("| Incomprehensibilities | Antidisestablishment |\n|---|---|\n");
    const QString text = wide + QStringLiteral("\n") + wide + QStringLiteral("\nend\n");
    auto ids = [](const std::vector<AttributeRun>& runs) {
        std::vector<std::int64_t> out;
        for (const auto& r : runs)
            if (const auto it = r.attributes.find(AttributeKey::ScrollableBlockSourceID);
                it != r.attributes.end())
                out.push_back(std::get<std::int64_t>(it->second));
        return out;
    };
    const auto full = ids(tableRuns(pass(text, -1, 100.0)->context));
    ASSERT_EQ(full.size(), 2u);
    EXPECT_NE(full[0], full[1]);
    const qsizetype second = wide.size() + 1;
    const auto scoped = ids(tableRuns(pass(text, -1, 100.0, std::pair{second, second + 5})->context));
    ASSERT_EQ(scoped.size(), 1u);
    EXPECT_EQ(scoped[0], full[1]);
    EXPECT_EQ(full[0], tableSourceID(wide.left(wide.size() - 1), 0));
}

TEST(MarkdownStyleTables, StyleKeysFollowColourValuesAndAppearance) {
    auto p = pass(kTable, -1);
    const QString light = tableStyleKey(p->context);
    p->context.palette = darkPalette();
    const QString dark = tableStyleKey(p->context);
    EXPECT_NE(light, dark);
    p->context.palette = lightPalette();
    EXPECT_EQ(tableStyleKey(p->context), light);
    // A new colour value, not a new colour object, changes the key.
    p->config.theme.mutedText = Color::rgb(10, 20, 30);
    EXPECT_NE(tableStyleKey(p->context), light);
    p->config.theme.mutedText = MarkdownEditorTheme().mutedText;
    EXPECT_EQ(tableStyleKey(p->context), light);

    for (int i = 0; i < 80; ++i) {
        p->config.theme.bodyText = Color::rgb(std::uint8_t(i), 0, 0);
        tableStyleKey(p->context);
        EXPECT_LE(tableStyleKeyMemoSize(), 33u);
    }
}

TEST(MarkdownStyleTables, AScopedPassEqualsTheFullPassWithinItsScope) {
    const QString wide =
        QStringLiteral("| Incomprehensibilities | Antidisestablishment |\n|---|---|\n| 1 | 2 |\n");
    const QString text = QStringLiteral("intro\n\n") + wide + QStringLiteral("\nmiddle\n\n") + wide +
                         QStringLiteral("\n| a | b |\n|---|---|\n\nend\n");
    const MarkdownEditorConfiguration config;
    MarkdownStyler::StyleRequest full;
    full.text = &text;
    full.caret = 2;
    full.configuration = &config;
    full.layoutWidth = 150;
    full.palette = lightPalette();
    full.scopes = {{0, text.size()}};
    AttributeStore whole(text.size());
    MarkdownStyler::applyStyles(full, whole);

    const qsizetype second = text.indexOf(wide, 10);
    for (const std::vector<Range>& scopes : std::vector<std::vector<Range>>{
             {{second, wide.size()}}, {{second + 3, 10}}, {{0, 12}, {second - 2, 4}}}) {
        AttributeStore scoped(text.size());
        MarkdownStyler::StyleRequest request = full;
        request.scopes = scopes;
        MarkdownStyler::applyStyles(request, scoped);
        for (const Range r : scopes) {
            for (qsizetype i = r.location; i < r.end(); ++i)
                ASSERT_EQ(scoped.attributesAt(i), whole.attributesAt(i)) << "unit " << i;
        }
    }
}

}  // namespace
}  // namespace tessaline
