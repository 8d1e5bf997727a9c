#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/markdown_painter.hpp"
#include "tessaline/render/markdown_render_view.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kDrawEnvironment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

QPalette lightPalette() {
    QPalette p;
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0, 90, 255));
    p.setColor(QPalette::Link, QColor(0, 0, 238));
    return p;
}

// A note styled, laid out and drawn onto white, with the text column at `inset` from the left.
struct Drawn {
    QString text;
    MarkdownEditorConfiguration config;
    AttributeStore store;
    std::unique_ptr<MarkdownLayout> layout;
    QImage image;

    Drawn(QString t, qsizetype caret, std::vector<Range> selections = {}, MarkdownEditorConfiguration c = {},
          double inset = 0, QRectF clip = QRectF(0, 0, 300, 200), int height = 200)
        : text(std::move(t)), config(std::move(c)), store(text.size()) {
        MarkdownStyler::StyleRequest request;
        request.text = &text;
        request.caret = caret;
        request.configuration = &config;
        request.scopes = {{0, text.size()}};
        request.layoutWidth = 300;
        const TextAttributes base = MarkdownStyler::applyStyles(request, store);
        layout = std::make_unique<MarkdownLayout>(&text, &store);
        layout->setPalette(lightPalette());
        layout->setCodeBandColor(config.services.syntaxHighlighter->backgroundColor());
        layout->setWidth(300);
        layout->relayout();
        image = QImage(int(300 + inset), height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(QRectF(0, clip.top(), image.width(), clip.height()));
        MarkdownPainter painterPass(*layout, store, text, config,
                                    std::get<FontSpec>(base.at(AttributeKey::Font)));
        painterPass.setSelections(std::move(selections));
        painterPass.paint(painter, {inset, 0}, clip);
    }
    // How many pixels of a rectangle have this colour.
    int count(QRectF r, QRgb colour) const {
        int n = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
        return n;
    }
    QRgb at(double x, double y) const { return image.pixel(int(x), int(y)); }
    bool inkIn(QRectF r) const {
        for (int y = int(r.top()); y < int(r.bottom()); ++y) {
            for (int x = int(r.left()); x < int(r.right()); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
            }
        }
        return false;
    }
};

TEST(MarkdownDrawDecorations, QuoteBarsStand18PointsApart) {
    const Drawn d(QStringLiteral("> > > deep\n"), -1);
    const double y = d.layout->paragraphs()[0].top + d.layout->paragraphs()[0].height * 0.5;
    for (double bar : {4.5, 22.5, 40.5}) {
        EXPECT_NE(d.at(bar + 1.5, y), qRgb(255, 255, 255)) << "bar at " << bar;
        EXPECT_EQ(d.at(bar - 1.5, y), qRgb(255, 255, 255)) << "left of " << bar;
        EXPECT_EQ(d.at(bar + 4.5, y), qRgb(255, 255, 255)) << "right of " << bar;
    }
    EXPECT_EQ(d.at(59.5, y), qRgb(255, 255, 255)) << "no fourth bar";
}

// A host's code style with a visible band (the default one has none).
class GreyCode : public SyntaxHighlighter {
  public:
    Color backgroundColor() const override { return Color::system(Color::Role::Gray, 0.12); }
};

TEST(MarkdownDrawDecorations, CodeBandLetsTheSelectionShowThrough) {
    const QString text = QStringLiteral("```\ncode line\n```\n");
    MarkdownEditorConfiguration grey;
    grey.services.syntaxHighlighter = std::make_shared<GreyCode>();
    const Drawn plain(text, -1, {}, grey);
    const Drawn selected(text, -1, {{4, 4}}, grey);
    const Drawn bare(text, -1);
    EXPECT_EQ(bare.at(290, bare.layout->paragraphs()[1].top + 1), qRgb(255, 255, 255))
        << "the default code style draws no band";
    const auto& line = plain.layout->paragraphs()[1];
    const double y = line.top + 1;
    const QRgb band = plain.at(290, y);
    EXPECT_NE(band, qRgb(255, 255, 255));
    const auto rects = plain.layout->runRects({4, 4});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(selected.at(290, y), band) << "outside the selection the band stays";
    EXPECT_NE(selected.at(rects[0].center().x(), y), band) << "the band has a hole over the selection";
    EXPECT_EQ(plain.at(rects[0].center().x(), y), band);
}

// Selected text on an opaque fill is drawn in its own colours over the fill, with no highlight there; a fill
// that lets light through shows the highlight, and so does selected text off the fill.
TEST(MarkdownDrawDecorations, TheSelectionOverAnOpaqueFillKeepsTheFill) {
    const QString text = QStringLiteral("plain ==marked== plain");
    const QRgb blue = qRgb(0, 90, 255), green = qRgb(0, 200, 0);
    for (const double alpha : {1.0, 0.5}) {
        MarkdownEditorConfiguration c;
        c.extensions = {std::make_shared<HighlightExtension>()};
        c.theme.highlightColor = Color::rgb(0, 200, 0, alpha);
        const Drawn d(text, -1, {{0, text.size()}}, c);
        auto marked = d.layout->runRects({8, 6});
        auto plain = d.layout->runRects({0, 5});
        ASSERT_EQ(marked.size(), 1u);
        ASSERT_EQ(plain.size(), 1u);
        // Whole pixels only: the edges' columns are shared with what lies beside.
        marked[0].adjust(1, 0, -1, 0);
        plain[0].adjust(1, 0, -1, 0);
        const int pixels = int(marked[0].width() * marked[0].height());
        if (alpha == 1.0) {
            EXPECT_EQ(d.count(marked[0], blue), 0) << "no highlight on the opaque fill";
            EXPECT_GT(d.count(marked[0], green), pixels / 2) << "the fill shows around the text";
        } else {
            EXPECT_GT(d.count(marked[0], blue), pixels / 2) << "a translucent fill shows the highlight";
        }
        EXPECT_GT(d.count(plain[0], blue), 0) << "off the fill the highlight shows";
    }
}

// A symbol set that knows some names; each is drawn as a square of its own colour.
class SomeSymbols : public SymbolProvider {
  public:
    std::map<QString, QColor> known;
    bool contains(const QString& name) const override { return known.count(name) > 0; }
    void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor&) const override {
        if (known.count(name)) painter.fillRect(rect, known.at(name));
    }
    QString fingerprint() const override { return QStringLiteral("some"); }
};

// A task box is the configured symbol of its state; a name the set lacks falls back to the state's default
// symbol, and with neither no box is drawn.
TEST(MarkdownDrawDecorations, TaskBoxesAreTheConfiguredSymbols) {
    const auto symbols = std::make_shared<SomeSymbols>();
    symbols->known = {{QStringLiteral("star"), Qt::red}, {QStringLiteral("checkmark.square.fill"), Qt::blue}};
    MarkdownEditorConfiguration c;
    c.services.symbols = symbols;
    c.taskCheckbox.checkedSymbolName = QStringLiteral("star");
    c.taskCheckbox.uncheckedSymbolName = QStringLiteral("circle");
    const Drawn checked(QStringLiteral("- [x] task\n"), -1, {}, c);
    const auto box = checked.layout->characterLocation(2);
    ASSERT_TRUE(box);
    const QRectF area(0, 0, box->x + 1, checked.layout->paragraphs()[0].height);
    EXPECT_GT(checked.count(area, qRgb(255, 0, 0)), 9) << "the configured symbol";
    const Drawn open(QStringLiteral("- [ ] task\n"), -1, {}, c);
    MarkdownEditorConfiguration none = c;
    none.services.symbols = std::make_shared<SomeSymbols>();
    EXPECT_EQ(open.image, Drawn(QStringLiteral("- [ ] task\n"), -1, {}, none).image)
        << "neither \"circle\" nor \"square\": no box";
    symbols->known[QStringLiteral("circle")] = Qt::green;
    EXPECT_GT(Drawn(QStringLiteral("- [ ] task\n"), -1, {}, c).count(area, qRgb(0, 255, 0)), 9)
        << "the configured symbol of an open box";
    c.taskCheckbox.checkedSymbolName = QStringLiteral("missing");
    const Drawn fallback(QStringLiteral("- [x] task\n"), -1, {}, c);
    EXPECT_GT(fallback.count(area, qRgb(0, 0, 255)), 9) << "the default symbol of a checked box";
}

// Pictures the column's width fits: a tall one shows how far below its source line an image being edited
// hangs.
class TallPicture : public EmbeddedImageProvider {
  public:
    QString fingerprint() const override { return QStringLiteral("tall"); }
    std::optional<QImage> image(const EmbeddedImageRequest&) const override {
        QImage image(100, 300, QImage::Format_ARGB32);
        image.fill(qRgb(0, 160, 0));
        return image;
    }
};

// A paragraph is drawn wherever it draws: a repaint of the lower part of an image hanging below its source
// line draws the image there, however far below the line that is.
TEST(MarkdownDrawDecorations, ARepaintBelowAParagraphDrawsWhatHangsIntoIt) {
    MarkdownEditorConfiguration c;
    c.services.images = std::make_shared<TallPicture>();
    const QString text = QStringLiteral("![[tall]]\n");
    const Drawn whole(text, 3, {}, c, 0, QRectF(0, 0, 300, 400), 400);
    const auto& line = whole.layout->paragraphs()[0];
    const double low = line.top + line.height + 200;
    ASSERT_GT(whole.count(QRectF(10, low, 40, 20), qRgb(0, 160, 0)), 400) << "the image hangs that far";
    const Drawn lower(text, 3, {}, c, 0, QRectF(0, low, 300, 20), 400);
    EXPECT_GT(lower.count(QRectF(10, low, 40, 20), qRgb(0, 160, 0)), 400);
}

TEST(MarkdownDrawDecorations, TaskBoxesBulletsAndMarginMarkers) {
    const Drawn open(QStringLiteral("- [ ] task\n"), -1);
    const Drawn done(QStringLiteral("- [x] task\n"), -1);
    const auto box = open.layout->characterLocation(2);
    ASSERT_TRUE(box);
    const QRectF area(0, 0, box->x + 1, open.layout->paragraphs()[0].height);
    EXPECT_TRUE(open.inkIn(area));
    // The checked box is filled: its centre is ink, the open box's centre is not.
    const double side = MarkdownASTStyler::taskCheckboxSide(resolvedFontSpec(QString(), 13));
    const QPointF centre(std::round(box->x - side - 2) + side * 0.5, box->baseline - side * 0.3);
    EXPECT_EQ(open.at(centre.x(), centre.y()), qRgb(255, 255, 255));
    EXPECT_NE(done.at(centre.x() - side * 0.3, centre.y()), qRgb(255, 255, 255));

    const Drawn bullet(QStringLiteral("- item\n"), -1);
    const auto marker = bullet.layout->characterLocation(0);
    EXPECT_TRUE(bullet.inkIn(QRectF(marker->x, 0, 8, bullet.layout->paragraphs()[0].height)));

    MarkdownEditorConfiguration margin;
    margin.headings.markerPlacement = HeadingStyle::MarkerPlacement::LeadingMargin;
    margin.textInsets.horizontal = 40;
    const Drawn heading(QStringLiteral("# Title\n"), 3, {}, margin, 40);
    const Drawn inlineHeading(QStringLiteral("# Title\n"), -1, {}, {}, 40);
    const QRectF gutter(0, 0, 36, heading.layout->paragraphs()[0].height);
    EXPECT_TRUE(heading.inkIn(gutter)) << "the marker stands in the margin";
    EXPECT_FALSE(inlineHeading.inkIn(gutter));
}

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

TEST(MarkdownDrawView, CaretMovesRestyleLikeAFullPass) {
    const QString note = QStringLiteral(
        "# Heading *one*\n\nPara with **bold** and `code` and [link](x.io).\n\n- item\n- [ ] task\n\n"
        "> quote\n\n---\n\n```\ncode\n```\n\n1. a\n1. b\n");
    MarkdownRenderView moving;
    moving.resize(500, 400);
    moving.setMarkdown(note);
    for (qsizetype caret : {qsizetype{3}, qsizetype{30}, qsizetype{66}, qsizetype{75}, qsizetype{85},
                            qsizetype{92}, qsizetype{0}}) {
        moving.setCaret(caret);
        MarkdownRenderView fresh;
        fresh.resize(500, 400);
        fresh.setCaret(caret);
        fresh.setMarkdown(note);
        for (qsizetype i = 0; i < note.size(); ++i) {
            ASSERT_EQ(moving.attributes().attributesAt(i), fresh.attributes().attributesAt(i))
                << "caret " << caret << " unit " << i;
        }
        EXPECT_DOUBLE_EQ(moving.textLayout().height(), fresh.textLayout().height()) << caret;
    }
    const QImage picture = moving.grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST(MarkdownDraw, TablePictureInPlaceOfItsSource) {
    const QString text = QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\nafter\n");
    const Drawn d(text, text.size() - 2);
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < text.size() && anchor < 0; ++i)
        if (d.store.attributesAt(i).count(AttributeKey::LatexRenderedImage)) anchor = i;
    ASSERT_GE(anchor, 0);
    const Picture picture =
        std::get<Picture>(d.store.attributesAt(anchor).at(AttributeKey::LatexRenderedImage));
    const auto at = d.layout->characterLocation(anchor);
    const auto line = d.layout->lineBounds(anchor);
    ASSERT_TRUE(at && line);
    EXPECT_NEAR(line->height(), picture->height, 1) << "the anchor's line is as tall as the picture";
    const int x = int(std::round(at->x)), top = int(std::round(line->top()));
    const QColor border = d.image.pixelColor(x, top + 5), fill = d.image.pixelColor(x + 3, top + 5),
                 body = d.image.pixelColor(x + 3, int(line->bottom()) - 3),
                 right = d.image.pixelColor(x + int(picture->width) - 1, top + 5);
    EXPECT_LT(border.lightness(), fill.lightness()) << "the border is stronger than the header fill";
    EXPECT_LT(fill.lightness(), 255) << "the header row is tinted";
    EXPECT_EQ(body, QColor(Qt::white)) << "body cells are not";
    EXPECT_EQ(right, border) << "the border closes the right side";
    // The collapsed source paragraphs take 1 pixel each.
    const auto delimiterLine = d.layout->lineBounds(text.indexOf(QStringLiteral("|---")));
    ASSERT_TRUE(delimiterLine);
    EXPECT_LE(delimiterLine->height(), 1.0);
}

}  // namespace
}  // namespace tessaline
