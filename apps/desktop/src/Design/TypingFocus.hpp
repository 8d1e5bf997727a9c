// The field a screen is opened for takes the keyboard as soon as it stands in its window, so the person can
// type at once without a click.
#pragma once

class QWidget;

namespace TypingFocus {

// `field` takes the keyboard when it is next shown (at once when it already is), and again on the next turn
// of the event loop if the window's activation gave it elsewhere; a text field of the same window that the
// person is typing in keeps it.
void whenShown(QWidget* field);

// A click anywhere in `around` (its chips, pickers, empty space) leaves the keyboard in the text field of
// `around` that had it last, `field` at first, instead of giving it to a page that takes the keyboard on a click.
void keepsAround(QWidget* around, QWidget* field);

}  // namespace TypingFocus
