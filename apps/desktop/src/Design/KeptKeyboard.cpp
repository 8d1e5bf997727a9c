#include "Design/KeptKeyboard.hpp"

#include <QApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

bool takesKeyboard(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The widget itself, or the first of its children, that takes the keyboard.
QWidget* firstTaker(QWidget* w) {
    if (takesKeyboard(w)) return w;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (takesKeyboard(child)) return child;
    return nullptr;
}

// The layout's widget that is `focus` or holds it, as its index (-1: none).
int indexHolding(QLayout* layout, const QWidget* focus) {
    for (int i = 0; focus && i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && (w == focus || w->isAncestorOf(focus))) return i;
    return -1;
}

}  // namespace

KeptKeyboard::KeptKeyboard(QLayout* layout, QWidget* fallback)
    : owner_(layout->parentWidget()), fallback_(fallback), layout_(layout) {
    QWidget* focus = QApplication::focusWidget();
    index_ = indexHolding(layout, focus);
    if (index_ < 0) return;
    name_ = focus->objectName();
    focus->clearFocus();
}

KeptKeyboard::~KeptKeyboard() {
    if (index_ < 0 || !owner_) return;
    // New widgets in a shown layout show at the loop's next turn.
    QTimer::singleShot(
        0, owner_, [owner = owner_, layout = layout_, name = name_, index = index_, fallback = fallback_] {
            // Among the new widgets already, it stays. Elsewhere it is where Qt put it when the old ones went
            // (a menu that closes hands it to the window's first field): taken back.
            if (!owner || indexHolding(layout, QApplication::focusWidget()) >= 0) return;
            QWidget* target = nullptr;
            for (int i = 0; !target && !name.isEmpty() && i < layout->count(); ++i) {
                QWidget* w = layout->itemAt(i)->widget();
                if (!w) continue;
                QWidget* named = w->objectName() == name ? w : w->findChild<QWidget*>(name);
                if (named && takesKeyboard(named)) target = named;
            }
            for (int i = std::min(index, layout->count() - 1); !target && i >= 0; --i)
                if (QWidget* w = layout->itemAt(i)->widget()) target = firstTaker(w);
            for (int i = index + 1; !target && i < layout->count(); ++i)
                if (QWidget* w = layout->itemAt(i)->widget()) target = firstTaker(w);
            if (!target && fallback && takesKeyboard(fallback)) target = fallback;
            if (target) target->setFocus(Qt::OtherFocusReason);
        });
}
