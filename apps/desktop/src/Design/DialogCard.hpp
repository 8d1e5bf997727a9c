// The look every sheet and alert shares: a frameless card in the window's own colours, 12 points round,
// edged by a hairline and centred over the window it opens over, which is dimmed behind it while it shows.
#pragma once

class QDialog;
class QWidget;

namespace DialogCard {

// Makes `dialog` a window-modal card over its parent's window; once, before it is shown.
void prepare(QDialog* dialog);
// The card's background and edge, from the dialog's paint event.
void paint(QWidget* dialog);
// The card's round corners, from the dialog's resize event.
void shape(QWidget* dialog);

}  // namespace DialogCard
