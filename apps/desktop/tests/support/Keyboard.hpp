// How the keyboard reaches a field in a view test: the application puts it there (waitForKeyboard), or the
// person clicks the field (clickInto). Neither sets the focus by hand, so a view that leaves the keyboard
// elsewhere fails the test.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

// Whether `field` gets its window's keyboard within a moment, after activating the window (the offscreen
// platform drops the activation when a popup window is made; a desktop keeps it).
inline bool waitForKeyboard(QWidget* field, int milliseconds = 2000) {
    QApplication::setActiveWindow(field->window());
    return QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }, milliseconds);
}

// The person clicks into `field` at `at` (its middle by default) and the click reaches whatever stands there,
// as the window's own press does; answers whether the keyboard is then in `field` (or in the text view inside
// it that an editor hands it to).
inline bool clickInto(QWidget* field, QPoint at = {}) {
    // A click into a window that is not the active one makes it so, by the window manager.
    QWidget* window = field->window();
    if (QGuiApplication::focusWindow() != window->windowHandle()) {
        window->raise();
        window->activateWindow();
    }
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) return false;
    if (at.isNull()) at = field->rect().center();
    QWidget* target = field->childAt(at);
    if (!target) target = field;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(field, at));
    return QTest::qWaitFor(
        [field] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == field || field->isAncestorOf(focus));
        },
        2000);
}
