#include "gui_app.hpp"

#include "tessaline/render/markdown_render_view.hpp"
#include "tessaline/render/pictures.hpp"
#include "tessaline/render/wide_table_overlay.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kWideTablesEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

Picture table(double width, double height) {
    return makeDrawnPicture(width, height, [](QPainter&, const QPalette&) {});
}

// A text view of 100 units whose tables the test places by hand.
struct Fixture {
    QWidget column;  // the host under a reading width
    QWidget* view = new QWidget(&column);
    AttributeStore store{100};
    std::map<qsizetype, QRectF> rects;  // by range location
    std::optional<double> reading;
    std::optional<qsizetype> caret;
    int layouts = 0;
    std::unique_ptr<WideTableOverlays> overlays;

    Fixture() {
        column.resize(800, 600);
        view->setGeometry(76, 0, 600, 600);
        WideTableHost host;
        host.textView = view;
        host.store = &store;
        host.boundingRect = [this](Range r) {
            return rects.count(r.location) ? rects[r.location] : QRectF();
        };
        host.ensureLayout = [this] { ++layouts; };
        host.containerOrigin = [] { return QPointF(5, 10); };
        host.containerWidth = [] { return 590.0; };
        host.readingWidth = [this] { return reading; };
        host.setCaret = [this](qsizetype at) { caret = at; };
        overlays = std::make_unique<WideTableOverlays>(std::move(host));
    }
    void addTable(qsizetype at, std::int64_t id, Picture picture, QRectF rect, double totalHeight) {
        TextAttributes a{{AttributeKey::ScrollableBlockSourceID, id},
                         {AttributeKey::ScrollableBlockTotalHeight, totalHeight}};
        if (picture) a[AttributeKey::LatexRenderedImage] = picture;
        store.setAttributes({at, 1}, a);
        rects[at] = rect;
    }
    WideTableOverlay* overlay(std::int64_t id) {
        const auto it = overlays->overlays().find(id);
        return it == overlays->overlays().end() ? nullptr : it->second;
    }
};

TEST(MarkdownScrollWideTables, PlacingPass) {
    Fixture f;
    f.overlays->requestUpdate();
    EXPECT_EQ(f.overlays->passCount(), 1) << "no overlay yet: the pass runs at once";
    EXPECT_TRUE(f.overlays->overlays().empty());

    const Picture p = table(900, 80);
    f.addTable(20, 7, p, QRectF(0, 40, 590, 94), 94);
    f.overlays->requestUpdate();
    WideTableOverlay* o = f.overlay(7);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->parentWidget(), f.view);
    EXPECT_EQ(o->geometry(), QRect(5, 50, 590, 94));
    EXPECT_EQ(o->anchorTextLocation(), 20);
    EXPECT_EQ(f.layouts, 1) << "layout ensured: the caller did not vouch for it";

    // Two requests while overlays exist: one deferred pass.
    const int before = f.overlays->passCount();
    f.overlays->requestUpdate();
    f.overlays->requestUpdate();
    EXPECT_TRUE(f.overlays->pending());
    EXPECT_EQ(f.overlays->passCount(), before);
    QApplication::processEvents();
    EXPECT_EQ(f.overlays->passCount(), before + 1);
    EXPECT_FALSE(f.overlays->pending());

    // Empty geometry keeps the overlay unchanged; an id without a picture loses it.
    f.rects[20] = QRectF();
    f.overlays->update(true);
    EXPECT_EQ(f.overlay(7), o);
    EXPECT_EQ(o->geometry(), QRect(5, 50, 590, 94));
    f.addTable(20, 7, nullptr, QRectF(0, 40, 590, 94), 94);
    f.overlays->update(true);
    EXPECT_FALSE(f.overlay(7));
}

TEST(MarkdownScrollWideTables, OffsetsSurviveATableThatGoesAndComesBack) {
    Fixture f;
    const Picture p = table(900, 80);
    f.addTable(20, 7, p, QRectF(0, 40, 590, 94), 94);
    f.addTable(60, 8, p, QRectF(0, 240, 590, 94), 94);
    f.overlays->update(true);
    f.overlay(7)->scrollTo(120);
    EXPECT_EQ(f.overlays->savedOffsets().at(7), 120);

    f.store.setAttributes({20, 1}, {});
    f.overlays->update(true);
    EXPECT_FALSE(f.overlay(7));
    f.addTable(20, 7, p, QRectF(0, 40, 590, 94), 94);  // an undo brings it back
    f.overlays->update(true);
    ASSERT_TRUE(f.overlay(7));
    EXPECT_EQ(f.overlay(7)->horizontalOffset(), 120);
    EXPECT_EQ(f.overlay(8)->horizontalOffset(), 0);

    // Clicking a table whose anchor lies beyond the text moves no caret.
    f.overlay(8)->setAnchorTextLocation(101);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(f.overlay(8)->tableImageView(), &press);
    EXPECT_FALSE(f.caret);
    QApplication::sendEvent(f.overlay(7)->tableImageView(), &press);
    EXPECT_EQ(f.caret, 20);

    f.store.reset(100);
    f.overlays->update(true);
    EXPECT_TRUE(f.overlays->overlays().empty()) << "no tables: every overlay goes";
    EXPECT_EQ(f.overlays->savedOffsets().at(7), 120) << "saved offsets stay";
}

TEST(MarkdownScrollWideTables, ReadingColumnAndShift) {
    Fixture f;
    f.reading = 600;
    f.addTable(20, 7, table(900, 80), QRectF(0, 40, 590, 94), 94);
    f.overlays->update(true);
    WideTableOverlay* o = f.overlay(7);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->parentWidget(), &f.column);
    EXPECT_EQ(o->geometry(), QRect(0, 50, 800, 94)) << "spans the host's width";
    EXPECT_EQ(o->leftContentInset(), 81) << "the table starts at the column's left edge";
    f.overlays->shift(10);
    EXPECT_EQ(o->leftContentInset(), 91);
    f.overlays->shift(-200);
    EXPECT_EQ(o->leftContentInset(), 0) << "never below 0";
    EXPECT_EQ(o->appliedContentInset(), 0);
    o->applyContentInset(0.4);
    EXPECT_EQ(o->appliedContentInset(), 0) << "moves only by more than half a point";
}

TEST(MarkdownScrollWideTables, WheelRoutingAndTheKnob) {
    Fixture f;
    f.addTable(20, 7, table(2000, 80), QRectF(0, 40, 590, 94), 94);
    f.overlays->update(true);
    WideTableOverlay* o = f.overlay(7);
    o->show();
    f.column.show();
    auto wheel = [&](QPoint delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), delta, delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(o->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel(QPoint(2, -30))) << "mostly vertical: the note scrolls";
    EXPECT_EQ(o->horizontalOffset(), 0);
    EXPECT_FALSE(wheel(QPoint(-20, 20))) << "equal deltas go to the note";
    wheel(QPoint(-40, 3));
    EXPECT_GT(o->horizontalOffset(), 0) << "mostly horizontal: the table scrolls";
    EXPECT_EQ(o->verticalScrollBar()->value(), 0);

    EXPECT_EQ(SubtleScroller::knobBar(QRectF(0, 0, 40, 11)), QRectF(2, 3, 36, 5));
    EXPECT_EQ(SubtleScroller::knobBar(QRectF(0, 0, 40, 4)), QRectF(2, 0, 36, 4));
    EXPECT_TRUE(SubtleScroller::knobBar(QRectF(0, 0, 1, 11)).isEmpty());
}

TEST(MarkdownScrollWideTables, ThePreviewLaysOverlaysOverItsWideTables) {
    MarkdownRenderView view;
    view.setMarkdown(
        QStringLiteral("Intro\n\n| a | b | c |\n|---|---|---|\n| Incomprehensibilities | "
                       "Antidisestablishment | Floccinaucinihilipilification |\n\nend\n"));
    view.resize(260, 400);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.wideTableOverlays().overlays().size(), 1u);
    const WideTableOverlay* o = view.wideTableOverlays().overlays().begin()->second;
    EXPECT_GT(o->tableImageView()->width(), o->width());
    view.setCaret(20);  // into the table: its source shows, the overlay goes
    QApplication::processEvents();
    EXPECT_TRUE(view.wideTableOverlays().overlays().empty());
}

}  // namespace
}  // namespace tessaline
