// A fade draws what is on screen: a page far taller than its scroll area (a meeting's page holding a note of
// a megabyte) fades in with each frame painting a screenful of it, and looks at each step as Qt's own opacity
// effect makes it look.
#include "Design/Motion.hpp"
#include "Design/ShownOpacityEffect.hpp"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Stripes down its height, and the tallest stretch any one paint asked of it.
class StripedPage : public QWidget {
  public:
    int tallestPaint = 0;
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        tallestPaint = std::max(tallestPaint, event->rect().height());
        QPainter painter(this);
        for (int y = event->rect().top() / 40 * 40; y < event->rect().bottom(); y += 40)
            painter.fillRect(0, y, width(), 20, (y / 40) % 2 ? QColor(30, 90, 160) : QColor(200, 60, 40));
    }
};

struct TallPage {
    QScrollArea area;
    StripedPage* page = new StripedPage;
    TallPage() {
        area.resize(400, 300);
        page->setFixedSize(380, 20'000);
        area.setWidget(page);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        area.verticalScrollBar()->setValue(10'000);
        QCoreApplication::processEvents();
        page->tallestPaint = 0;
        page->paints = 0;
    }
};

TEST(DesignFade, AFadeOfATallPagePaintsWhatIsOnScreen) {
    TallPage shown;
    Motion::fadeIn(shown.page, {200, QEasingCurve::Linear});
    QTest::qWait(120);  // frames of the fade
    ASSERT_NE(shown.page->graphicsEffect(), nullptr) << "the fade still runs";
    shown.page->repaint();
    EXPECT_GT(shown.page->paints, 0);
    EXPECT_LE(shown.page->tallestPaint, shown.area.viewport()->height()) << "a screenful, not the page";
}

// Halfway, the page looks as under Qt's own effect: the same picture at the same opacity.
TEST(DesignFade, AHalfFadedPageLooksAsUnderQtsEffect) {
    TallPage shown;
    const auto pictureUnder = [&](QGraphicsOpacityEffect* effect) {
        effect->setOpacity(0.5);
        shown.page->setGraphicsEffect(effect);
        QCoreApplication::processEvents();
        return shown.area.viewport()->grab().toImage();
    };
    const QImage ours = pictureUnder(new ShownOpacityEffect(shown.page));
    const QImage qts = pictureUnder(new QGraphicsOpacityEffect(shown.page));
    EXPECT_EQ(ours, qts);
    shown.page->setGraphicsEffect(nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(shown.area.viewport()->grab().toImage(), ours) << "the effect shows";
}

}  // namespace
