// The field a screen is opened for takes the keyboard as soon as it stands in its window, so the person can
// type at once without a click.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QWidget;

namespace TypingFocus {

// `field` takes the keyboard when it is next shown (at once when it already is), and again on the next turn
// of the event loop if the window's activation gave it elsewhere; a text field of the same window that the
// person is typing in keeps it.
void whenShown(QWidget* field);

// A click anywhere in `around` (its chips, pickers, empty space) leaves the keyboard in the text field of
// `around` that had it last, `field` at first, instead of giving it to a page that takes the keyboard on a click.
void keepsAround(QWidget* around, QWidget* field);

// The keyboard follows a note from the view it is typed in to the view that replaces it (the recording's page
// to the note's page): each marks its fields with the part of the note they hold ("title", "notes") and how
// to read and place the caret there.
struct Caret {
    std::function<qsizetype()> position;
    std::function<void(qsizetype)> place;
};
void marks(QWidget* field, const char* part, Caret caret);

// The marked part inside `view` that holds its window's keyboard (also while an alert is in front), and the
// caret there.
struct Held {
    QByteArray part;
    qsizetype caret = 0;
};
std::optional<Held> heldIn(const QWidget* view);

// Gives the keyboard, with the caret where it was, to the field marked with the same part inside `view`; when
// that field is not yet shown, as it shows within a moment.
void handTo(QWidget* view, const Held& held);

}  // namespace TypingFocus
