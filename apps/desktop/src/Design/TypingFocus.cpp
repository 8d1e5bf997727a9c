#include "TypingFocus.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Another text field of the field's window holds the keyboard: the person chose it.
bool typingElsewhere(const QWidget* field) {
    const QWidget* focus = field->window()->focusWidget();
    return focus && focus != field && !field->isAncestorOf(focus) &&
           focus->testAttribute(Qt::WA_InputMethodEnabled);
}

void take(QWidget* field) {
    if (!field->isVisible() || typingElsewhere(field)) return;
    field->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, field, [guarded = QPointer<QWidget>(field)] {
        if (!guarded || !guarded->isVisible() || typingElsewhere(guarded)) return;
        const QWidget* focus = QApplication::focusWidget();
        if (focus != guarded && !guarded->isAncestorOf(focus)) guarded->setFocus(Qt::OtherFocusReason);
    });
}

// Waits for the field's first show, then hands it the keyboard and goes.
class OnShow : public QObject {
  public:
    explicit OnShow(QWidget* field) : QObject(field) { field->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* field = static_cast<QWidget*>(watched);
            field->removeEventFilter(this);
            // Shown, but its window may still be laying out: after this event.
            QTimer::singleShot(0, field, [field] { take(field); });
            deleteLater();
        }
        return false;
    }
};

}  // namespace

namespace TypingFocus {

void keepsAround(QWidget* around, QWidget* field) {
    if (!around || !field) return;
    // A click gives the keyboard to the first widget up from the clicked one that takes it on a click: this
    // one, which hands it to its field.
    around->setFocusPolicy(Qt::ClickFocus);
    around->setFocusProxy(field);
    QObject::connect(qApp, &QApplication::focusChanged, around, [around](QWidget*, QWidget* now) {
        if (now && now != around->focusProxy() && around->isAncestorOf(now) &&
            now->testAttribute(Qt::WA_InputMethodEnabled))
            around->setFocusProxy(now);
    });
}

void whenShown(QWidget* field) {
    if (!field) return;
    if (field->isVisible()) {
        take(field);
        return;
    }
    new OnShow(field);
}

}  // namespace TypingFocus
