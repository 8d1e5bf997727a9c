// Tab follows the screen: top to bottom, left to right. The order is read from the widgets' layouts (a
// vertical box top to bottom, a row left to right, a splitter by its panes), not from the order the widgets
// were made in, so a part made again after the ones below it (a header redrawn after its list) keeps its
// place. Widgets placed by hand (overlays) come after their laid-out siblings, by position.
#pragma once

#include <QList>

class QWidget;

namespace TabOrder {

// The widgets of `window` that Tab stops at, in the screen's order: shown, enabled, taking the focus by Tab.
QList<QWidget*> chain(QWidget* window);

// The widget after (or before) `from` in the chain, round the end; null when the chain is empty.
QWidget* next(QWidget* window, QWidget* from, bool forward);

// The first widget Tab stops at inside `area` after `widget`'s place in the screen's order (`widget` itself
// may be hidden or disabled, as one that just lost the keyboard); null when none follows it there.
QWidget* after(QWidget* area, const QWidget* widget);

}  // namespace TabOrder
