// How a view lets go of widgets it replaces: off screen and out of its parent now, deleted once the event
// that led here has been handled, since the widget (or one inside it) may be the one handling it.
#pragma once

#include <QLayout>
#include <QWidget>

namespace Design {

inline void retire(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Empties a layout: its widgets retired, its other items deleted.
inline void retireItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
}

}  // namespace Design
