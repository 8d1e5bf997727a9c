// The field a screen is opened for takes the keyboard as soon as it stands in its window, so the person can
// type at once without a click; and the keyboard never drops out of the part of a window it belongs to.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace TypingFocus {

// `field` takes the keyboard when it is next shown (at once when it already is), and again on the next turn
// of the event loop if the window's activation gave it elsewhere; a text field of the same window that the
// person is typing in keeps it, and so does one inside `field`.
void whenShown(QWidget* field);

// A click anywhere in `around` (its chips, pickers, empty space) leaves the keyboard in the text field of
// `around` that had it last, `field` at first, instead of giving it to a page that takes the keyboard on a click.
void keepsAround(QWidget* around, QWidget* field);

// A click in `around` (its chips, pickers, empty space) leaves the keyboard in the text field of `around`
// that has it; while none has it, the click goes on to what holds `around`, whose keys then keep their
// meaning (a page's digits, Return, Escape). A field takes the keyboard by a click into it.
void keepsWhileTyped(QWidget* around);

// Whether the person types into `widget`: an editable line or text view, or a widget that takes typed text.
bool typesText(const QWidget* widget);

// Where the keyboard goes in `area` when it comes there with no place of its own: its first typing field in
// the screen's order, else the area itself (a page of buttons, a list page's arrows), where typed letters and
// Space press nothing; null only for no area.
QWidget* firstPlace(QWidget* area);

// Where the keyboard goes in `area` when `gone`, which had it, was hidden, disabled or replaced: in the
// nearest part around `gone` still shown, a field when `gone` was one (the tab shown instead), else the
// control after `gone`'s place, else that part's first field or control; widening part by part up to `area`.
// `gone` may be null (deleted): `around` then names the parts it stood in, nearest first, and `typing`
// whether it was a field.
QWidget* successor(QWidget* area, const QWidget* gone, const std::vector<QWidget*>& around = {},
                   bool typing = false);

// Gives `control` the keyboard on purpose: a page shown meanwhile keeps it there (the control that opened
// a page now closed), where it would take back a keyboard Qt handed to its first control.
void give(QWidget* control);

// Gives `area` the keyboard at its first place unless the keyboard is inside it already.
void enter(QWidget* area);

// The keyboard of `host`'s window stays in the part `front` answers (the page shown): when the page changes,
// it goes to the new page's first place; when the widget that has it is hidden, disabled or deleted, or Qt
// hands it out of the part (along its chain, or at the window's activation), it goes to the successor in the
// part. It rests outside the part only where the person put it (Tab, a click, a shortcut), and a click in the
// part brings it back from there. The function returned asks it to look again after the current event (a
// page the host has just shown).
std::function<void()> keepsInside(QWidget* host, std::function<QWidget*()> front);

// The keyboard follows a note from the view it is typed in to the view that replaces it (the recording's page
// to the note's page): each marks its fields with the part of the note they hold ("title", "notes") and how
// to read and place the caret there.
struct Caret {
    std::function<qsizetype()> position;
    std::function<void(qsizetype)> place;
    // The text the field shows, in the caret's measure: keys it took after its note was last read (at the
    // instant the recording stopped) are typed again into the field that takes over.
    std::function<QString()> text;
};
void marks(QWidget* field, const char* part, Caret caret);

// The marked part inside `view` that holds its window's keyboard (also while an alert is in front), and the
// caret there.
struct Held {
    QByteArray part;
    qsizetype caret = 0;
    QString text;
};
std::optional<Held> heldIn(const QWidget* view);

// Gives the keyboard, with the caret where it was, to the field marked with the same part inside `view`; when
// that field is not yet shown, to the field so marked that `view`'s window shows within a moment, the keys
// typed meanwhile held and given to it in order.
void handTo(QWidget* view, const Held& held);

}  // namespace TypingFocus
