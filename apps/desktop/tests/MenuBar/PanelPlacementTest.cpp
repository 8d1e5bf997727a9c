// Where a panel hangs from the icon, and how the scroll list's limit follows the room left.
#include "MenuBar/PanelPlacement.hpp"

#include <gtest/gtest.h>

namespace {

const QRectF kScreen(0, 28, 1920, 1052);  // a 28-point top bar

TEST(PanelPlacement, ThePanelHangsFromTheIconTowardTheRoom) {
    const struct {
        const char* name;
        QRectF anchor;
        QRectF available;
        QSizeF content;
        QRectF frame;
    } cases[] = {
        {"top bar, centred", QRectF(900, 3, 32, 22), kScreen, {340, 500}, QRectF(746, 31, 340, 500)},
        {"top bar, right edge", QRectF(1880, 3, 32, 22), kScreen, {340, 500}, QRectF(1574, 31, 340, 500)},
        {"top bar, left edge", QRectF(4, 3, 32, 22), kScreen, {340, 500}, QRectF(6, 31, 340, 500)},
        {"bottom bar opens above",
         QRectF(900, 1054, 32, 22),
         QRectF(0, 0, 1920, 1050),
         {340, 500},
         QRectF(746, 1048 - 500, 340, 500)},
        {"bottom bar, cut to the room",
         QRectF(900, 610, 32, 22),
         QRectF(0, 0, 1920, 606),
         {340, 900},
         QRectF(746, 6, 340, 598)},
        {"too wide: the right margin wins",
         QRectF(100, 3, 32, 22),
         QRectF(0, 28, 300, 600),
         {340, 200},
         QRectF(300 - 6 - 340, 31, 340, 200)},
        {"top bar, cut to the room",
         QRectF(900, 3, 32, 22),
         QRectF(0, 28, 1920, 400),
         {340, 900},
         QRectF(746, 31, 340, 400 + 28 - 6 - 31)},
        // The point a StatusNotifierItem host gives lies inside its bar: the panel hangs 6 points from the
        // bar, wherever on the icon the click landed.
        {"a point in a top bar",
         PanelPlacement::pointAnchor({916, 14}, kScreen),
         kScreen,
         {340, 500},
         QRectF(916.5 - 170, 28 + 6, 340, 500)},
        {"a point at the foot of a top bar",
         PanelPlacement::pointAnchor({916, 27}, kScreen),
         kScreen,
         {340, 500},
         QRectF(916.5 - 170, 28 + 6, 340, 500)},
        {"a point in a bottom bar",
         PanelPlacement::pointAnchor({916, 1066}, QRectF(0, 0, 1920, 1052)),
         QRectF(0, 0, 1920, 1052),
         {340, 500},
         QRectF(916.5 - 170, 1052 - 6 - 500, 340, 500)},
        {"a point in a bottom bar, cut to the room",
         PanelPlacement::pointAnchor({916, 1066}, QRectF(0, 0, 1920, 1052)),
         QRectF(0, 0, 1920, 1052),
         {340, 2000},
         QRectF(916.5 - 170, 6, 340, 1052 - 12)},
        {"a point in a right-hand bar",
         PanelPlacement::pointAnchor({1900, 500}, QRectF(0, 0, 1880, 1080)),
         QRectF(0, 0, 1880, 1080),
         {340, 300},
         QRectF(1880 - 6 - 340, 507, 340, 300)},
        {"no icon: the top right corner",
         PanelPlacement::topRightAnchor(kScreen),
         kScreen,
         {340, 500},
         QRectF(1920 - 6 - 340, 28 + 6, 340, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelPlacement::frame(c.anchor, c.available, c.content), c.frame);
    }
}

TEST(PanelPlacement, TheScrollLimitTakesTheRoomTheFixedPartLeaves) {
    const struct {
        const char* name;
        qreal room, current, content, limit;
    } cases[] = {
        {"short content rises back to 420", 900, 200, 300, 420},
        {"never above 420", 5000, 420, 600, 420},
        {"tall content lowers it", 500, 420, 700, 220},
        {"a change under a point keeps it", 500, 220.5, 500.5, 220.5},
        {"exactly a point changes it", 500, 221, 501, 220},
        {"no room for the fixed part: 0", 100, 420, 700, 0},
        {"no room at all: 0", -40, 100, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PanelPlacement::scrollLimit(c.room, c.current, c.content), c.limit);
    }
}

TEST(PanelPlacement, TheRoomIsMeasuredInsideTheMargins) {
    const PanelPlacement::Room top = PanelPlacement::room(QRectF(900, 3, 32, 22), kScreen);
    EXPECT_FALSE(top.above);
    EXPECT_DOUBLE_EQ(top.height, 1080 - 6 - 31);
    const PanelPlacement::Room bottom = PanelPlacement::room(QRectF(900, 1054, 32, 22), QRectF(0, 0, 1920, 1050));
    EXPECT_TRUE(bottom.above);
    EXPECT_DOUBLE_EQ(bottom.height, 1048 - 6);
}

}  // namespace
