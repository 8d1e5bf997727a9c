// How the tray's views let go of a widget they replace: off screen and out of its parent now, deleted once
// the event that led here has been handled, since the widget (or one inside it) may be the one handling it.
#pragma once

#include <QWidget>

namespace MenuBarViews {

inline void retire(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace MenuBarViews
