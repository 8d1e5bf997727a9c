// Hover that lets go when the widget moves out from under a pointer that stays still. Qt sends Enter and
// Leave only as the pointer moves, so a row that a relayout, a scroll or a move of its window slides away
// from the pointer would keep its highlight until the next pointer move. `follow` reports the widget's own
// Enter and Leave and, after a move or resize of the widget or of an ancestor (a scroll moves the scrolled
// content), a Leave once the pointer is no longer within the shown widget.
#pragma once

#include <functional>

class QWidget;

namespace HoverFollow {

// `changed(inside)` runs on each Enter and Leave of `widget`, and with false when the widget moved away from
// the pointer while it was inside. `inside` is what was last told for a widget made anew in the place of one
// (a row drawn again as hovered): it is checked once the widget shows. The watch ends with the widget.
void follow(QWidget* widget, std::function<void(bool inside)> changed, bool inside = false);

}  // namespace HoverFollow
