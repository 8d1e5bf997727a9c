// Text from data (names, titles, addresses, server texts) shown by the platform's widgets that read markup or
// mnemonics of their own: tooltips, message boxes and menu entries. Each is drawn as written.
#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace PlainText {

// A tooltip that shows the text as written: tooltips take text that looks like markup as rich text, so the
// text goes in escaped, as a paragraph. Empty stays empty (no tooltip); a text of more than a thousand
// characters gives its start and an ellipsis.
QString toolTip(const QString& text);

// A menu entry's or button's text with every "&" doubled, so none becomes a mnemonic and each is shown.
QString withoutMnemonics(const QString& text);

// Sets the box's text and informative text, both drawn as plain text (the informative text would otherwise
// be read as markup and open its links).
void setMessage(QMessageBox& box, const QString& text, const QString& informative);

// The box's label that shows `shown` (its text or its informative text), other than `besides`; none for an
// empty text. Found by what it shows: the box names its labels only privately.
QLabel* labelShowing(const QMessageBox& box, const QString& shown, const QLabel* besides = nullptr);

}  // namespace PlainText
