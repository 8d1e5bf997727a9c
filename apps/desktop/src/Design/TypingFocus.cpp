#include "TypingFocus.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kHandOverWait = 1500;

// What a field holds of a note, as a child of the field.
class PartMark : public QObject {
  public:
    explicit PartMark(QWidget* field) : QObject(field) { setObjectName(kName); }
    static constexpr char kName[] = "typingPart";
    QByteArray part;
    TypingFocus::Caret caret;
};

const PartMark* markOf(const QWidget* field) {
    return static_cast<const PartMark*>(
        field->findChild<QObject*>(QLatin1String(PartMark::kName), Qt::FindDirectChildrenOnly));
}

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

void marks(QWidget* field, const char* part, Caret caret) {
    if (!field) return;
    auto* mark = new PartMark(field);
    mark->part = part;
    mark->caret = std::move(caret);
}

std::optional<Held> heldIn(const QWidget* view) {
    if (!view) return std::nullopt;
    const QWidget* focus = view->window()->focusWidget();
    if (!focus || !view->isAncestorOf(focus)) return std::nullopt;
    for (const QWidget* at = focus; at && at != view; at = at->parentWidget())
        if (const PartMark* mark = markOf(at))
            return Held{mark->part, mark->caret.position ? mark->caret.position() : 0};
    return std::nullopt;
}

void handTo(QWidget* view, const Held& held) {
    if (!view) return;
    for (QObject* found : view->findChildren<QObject*>(QLatin1String(PartMark::kName))) {
        auto* mark = static_cast<PartMark*>(found);
        if (mark->part != held.part) continue;
        auto* field = static_cast<QWidget*>(mark->parent());
        if (mark->caret.place) mark->caret.place(held.caret);
        if (field->isVisible()) {
            field->setFocus(Qt::OtherFocusReason);
            // Hiding the view that held the keyboard may pass it on once more in this turn.
            QTimer::singleShot(0, field, [guarded = QPointer<QWidget>(field)] {
                if (guarded && guarded->isVisible() && !guarded->hasFocus())
                    guarded->setFocus(Qt::OtherFocusReason);
            });
        } else {
            // A page still settling shows its field in a moment; later than that the person has moved on.
            auto* waiting = new OnShow(field);
            QTimer::singleShot(kHandOverWait, waiting, [waiting] { waiting->deleteLater(); });
        }
        return;
    }
}

}  // namespace TypingFocus
