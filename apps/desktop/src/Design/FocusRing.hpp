// Where the keyboard is: one ring in the accent, 2 points wide, around whichever control has the keyboard
// focus, rounded to the control's own shape, while a person at the keyboard put it there (Tab, Backtab, a
// shortcut, or a view's own move after a key press); focus given at launch or by a click wears none. Text
// fields show their caret and lists their current row, so they get none; another widget that marks its focus
// in its own way (a page whose arrows move a selection) opts out with `setNone`.
#pragma once

#include <QtGlobal>

class QWidget;

namespace FocusRing {

inline constexpr qreal kWidth = 2;
// The radius of a control whose shape says nothing else.
inline constexpr qreal kDefaultRadius = 6;
// A radius that makes a capsule: half the control's height.
inline constexpr qreal kCapsule = -1;

// The ring follows the application's keyboard focus from now on; once per application, after QApplication.
void install();
// The corner radius of the control's shape (kCapsule for a capsule); the ring runs 2 points outside it.
void setShape(QWidget* control, qreal radius);
void setNone(QWidget* control);
// Whether `widget` is ringed while it has the focus.
bool rings(const QWidget* widget);
// Whether `widget` shows the keyboard in its own way while it has it: a text field's caret, a list's
// current row, the menu bar's item, or a widget that opted out with `setNone`. A plain scroll area does
// neither, so it takes no focus.
bool marksItsOwnPlace(const QWidget* widget);
// The ring's corner radius for `widget` at its present size.
qreal radius(const QWidget* widget);

}  // namespace FocusRing
