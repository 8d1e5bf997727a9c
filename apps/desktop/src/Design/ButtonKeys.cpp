#include "ButtonKeys.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Whether this press of Return or Enter on `button` is ours to turn into a click.
bool presses(const QAbstractButton* button, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) return false;
    if (!button->isEnabled() || !button->isVisible() || !button->hasFocus()) return false;
    const QWidget* window = button->window();
    if (qobject_cast<const QMessageBox*>(window)) return false;
    if (const auto* push = qobject_cast<const QPushButton*>(button);
        push && qobject_cast<const QDialog*>(window) && (push->autoDefault() || push->isDefault()))
        return false;
    return true;
}

class ReturnPresses : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !presses(button, static_cast<QKeyEvent*>(event))) return false;
        button->click();
        return true;
    }
};

}  // namespace

namespace ButtonKeys {

void install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    auto* filter = new ReturnPresses;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace ButtonKeys
