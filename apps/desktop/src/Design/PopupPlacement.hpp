// Where a popup of our own (a picker, a popover, a small menu) hangs from the control that opened it: on
// the side asked for, `gap` points from the control, flipped to the other side when the asked side lacks
// the room and the other has more, and shifted in so that the whole popup stays `kMargin` inside the
// available area of the screen the control is on. Every popup placed by hand goes through `place`, so no
// one of them opens partly off screen near an edge (the tray's panel sits at the top right).
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace PopupPlacement {

inline constexpr int kMargin = 4;

enum class Side { below, above };
// start: the popup's leading edge on the control's (the left edge, the right one right to left);
// centre: centred on the control.
enum class Align { start, centre };

struct Hang {
    Side side = Side::below;
    Align align = Align::start;
    int gap = 4;
    bool rightToLeft = false;
};

// The popup's frame, in screen coordinates, for a control at `anchor` on a screen whose available area is
// `available`. A popup larger than the area keeps its top left corner inside it.
QRect frame(const QRect& anchor, const QSize& size, const QRect& available, const Hang& hang = {});

// The available area of the screen that holds the middle of `anchor` (its window's screen when none does).
QRect availableAround(const QWidget* anchor);

// Moves `popup`, at its present size, to its frame for `anchor`; `hang.rightToLeft` follows the control.
void place(QWidget* popup, const QWidget* anchor, Hang hang = {});

}  // namespace PopupPlacement
