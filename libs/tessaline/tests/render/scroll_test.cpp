#include "gui_app.hpp"

#include "tessaline/render/clamped_scroll_view.hpp"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kScrollEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using namespace ClampedScroll;

TEST(MarkdownScrollClamp, ContentHeightAndOffsets) {
    EXPECT_DOUBLE_EQ(contentHeight(40.5, 100.2, 30), 40.5 + 131);  // only the text part is rounded
    EXPECT_DOUBLE_EQ(contentHeight(0, -50, 10), 0);                // never below 0
    struct Case {
        double y, top, content, clip, want;
    };
    for (const Case& c :
         {Case{500, 0, 1000, 300, 500}, Case{900, 0, 1000, 300, 700}, Case{-20, 10, 1000, 300, -10},
          Case{50, 10, 200, 300, -10}, Case{0, 0, 300, 300, 0}}) {
        EXPECT_DOUBLE_EQ(clampedOffset(c.y, c.top, c.content, c.clip), c.want)
            << c.y << " " << c.top << " " << c.content << " " << c.clip;
    }
}

TEST(MarkdownScrollRestore, TriesEightVisibleLayoutsWithinASecond) {
    const auto t0 = Clock::now();
    PendingRestore r;
    r.schedule(400, t0);
    EXPECT_FALSE(r.beginLayout(0, t0)) << "no clip height: the layout does not count";
    EXPECT_EQ(r.layoutsLeft(), 8);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(r.beginLayout(300, t0), 400);
        r.endLayout(100);  // content still too short to reach it
        EXPECT_TRUE(r.pending());
    }
    ASSERT_EQ(r.beginLayout(300, t0), 400);
    r.endLayout(100);
    EXPECT_FALSE(r.pending()) << "out of layouts";

    r.schedule(400, t0);
    ASSERT_TRUE(r.beginLayout(300, t0));
    r.endLayout(399.5);
    EXPECT_FALSE(r.pending()) << "reached within a point";

    r.schedule(400, t0);
    EXPECT_FALSE(r.beginLayout(300, t0 + std::chrono::milliseconds(1001)));
    EXPECT_FALSE(r.pending()) << "past the deadline";
}

TEST(MarkdownScrollView, OffsetStaysInsideTheContent) {
    ClampedScrollView view;
    auto* content = new QWidget;
    content->setMinimumHeight(1000);
    view.setWidget(content);
    view.resize(300, 300);
    view.show();
    double reported = 600;
    view.setContentHeightSource([&] { return reported; });
    view.verticalScrollBar()->setValue(650);
    view.clampScrollOffset();
    EXPECT_EQ(view.verticalScrollBar()->value(), 600 - view.viewport()->height());
    view.setFitsContent(true);
    EXPECT_EQ(view.sizeHint().height(), 600);
}

}  // namespace
}  // namespace tessaline
