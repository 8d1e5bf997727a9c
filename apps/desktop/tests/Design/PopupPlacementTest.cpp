// Where a popup hangs from its control: one row per place of the control on a 1920×1080 screen whose top
// 24 points are a bar, each with the side and alignment asked and the frame expected.
#include "Design/PopupPlacement.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PopupPlacement::Align;
using PopupPlacement::Hang;
using PopupPlacement::Side;

const QRect kAvailable(0, 24, 1920, 1056);
const QSize kPicker(260, 320);

// The picker's frame at that top left corner.
QRect picker(int x, int y) {
    return {QPoint(x, y), kPicker};
}

struct Row {
    std::string name;
    QRect anchor;
    Hang hang;
    QRect expected;
};

TEST(PopupPlacement, EveryPopupKeepsInsideTheAvailableArea) {
    const std::vector<Row> rows = {
        {"RoomBelow", {400, 300, 80, 24}, {}, picker(400, 328)},
        {"AtTheTopRightShiftedIn", {1860, 40, 56, 24}, {}, picker(1656, 68)},
        {"AtTheBottomFlippedAbove", {400, 1000, 80, 24}, {}, picker(400, 676)},
        {"AtTheBottomRightFlippedAndShifted", {1880, 1040, 36, 24}, {}, picker(1656, 716)},
        {"AtTheLeftEdgeShiftedIn", {-30, 300, 80, 24}, {}, picker(4, 328)},
        {"CentredAtTheRight", {1850, 60, 60, 20}, {Side::below, Align::centre}, picker(1656, 84)},
        {"CentredWithRoom", {900, 60, 60, 20}, {Side::below, Align::centre}, picker(800, 84)},
        {"RightToLeftEndsAtTheControlsRightEdge",
         {400, 300, 80, 24},
         {Side::below, Align::start, 4, true},
         picker(220, 328)},
        {"AboveWithRoom", {20, 900, 200, 40}, {Side::above}, picker(20, 576)},
        {"AboveUnderTheBarFlippedBelow", {20, 30, 200, 40}, {Side::above}, picker(20, 74)},
        // Neither side has the room: the side with more, shifted in until it fits.
        {"NoRoomEitherSide", {600, 200, 80, 24}, {}, QRect(QPoint(600, 176), QSize(260, 900))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect got = PopupPlacement::frame(row.anchor, row.expected.size(), kAvailable, row.hang);
        EXPECT_EQ(got, row.expected) << got.x() << "," << got.y() << " " << got.width() << "x"
                                     << got.height();
        EXPECT_TRUE(kAvailable.adjusted(4, 4, -4, -4).contains(got));
    }
}

}  // namespace
