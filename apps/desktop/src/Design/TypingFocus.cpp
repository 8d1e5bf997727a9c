#include "TypingFocus.hpp"

#include "TabOrder.hpp"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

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

// The keyboard is in `field` or in a field inside it (a page's composer): it stays there. A control inside
// it (where the window's activation put the keyboard, the first control Tab reaches) does not keep it.
bool holdsIt(const QWidget* field) {
    const QWidget* focus = field->window()->focusWidget();
    return focus && focus->isVisible() &&
           (focus == field || (field->isAncestorOf(focus) && TypingFocus::typesText(focus)));
}

void take(QWidget* field) {
    if (!field->isVisible() || typingElsewhere(field) || holdsIt(field)) return;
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

// The control a view gave the keyboard to on purpose (TypingFocus::give).
QPointer<QWidget> given;

// Typed text as the keys that type it.
void typeInto(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        const bool line = c == QLatin1Char('\n');
        const int key = line                                         ? Qt::Key_Return
                        : c == QLatin1Char(' ')                      ? Qt::Key_Space
                        : c.unicode() < 0x80 && c.isLetterOrNumber() ? int(c.toUpper().unicode())
                                                                     : int(Qt::Key_unknown);
        const QString typed = line ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(field, &release);
    }
}

// `field` takes the typing over from the one that held `held`: the caret where it was, and the keys the old
// field took just before its caret after its note was read for the new one typed again.
void takeOver(QWidget* field, const TypingFocus::Held& held) {
    const PartMark* mark = markOf(field);
    const TypingFocus::Caret* caret = mark ? &mark->caret : nullptr;
    const QString now = caret && caret->text ? caret->text() : QString();
    const qsizetype missing = held.text.size() - now.size();
    const qsizetype at = held.caret - missing;
    const bool late = caret && caret->text && missing > 0 && at >= 0 && held.caret <= held.text.size() &&
                      held.text.left(at) + held.text.mid(held.caret) == now;
    if (caret && caret->place) caret->place(late ? at : held.caret);
    field->setFocus(Qt::OtherFocusReason);
    if (late) typeInto(field, held.text.mid(at, missing));
}

// The field marked with `part` that the window shows, or null.
QWidget* shownMarked(QWidget* window, const QByteArray& part) {
    for (QObject* found : window->findChildren<QObject*>(QLatin1String(PartMark::kName))) {
        auto* mark = static_cast<PartMark*>(found);
        auto* field = static_cast<QWidget*>(mark->parent());
        if (mark->part == part && field->isVisible()) return field;
    }
    return nullptr;
}

// The keys typed while the field that takes the typing over is not shown yet (the note's page shows a
// moment after the recording's page the person typed in went): held, and given in order to the field marked
// with the same part once the window shows it, the caret where the typing stood, so that no key typed in the
// gap lands elsewhere (a button) or is lost. A key with Ctrl, Alt or Meta goes on as it comes (a shortcut).
class HeldKeys : public QObject {
  public:
    HeldKeys(QWidget* window, TypingFocus::Held held)
        : QObject(window), window_(window), held_(std::move(held)) {
        qApp->installEventFilter(this);
        look_.setInterval(20);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (QWidget* field = shownMarked(window_, held_.part)) release(field);
        });
        look_.start();
        // A page still settling shows its field in a moment; later than that the person has moved on.
        QTimer::singleShot(kHandOverWait, this, [this] { release(nullptr); });
    }
    ~HeldKeys() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        keys_.push_back(std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->text(),
                                                    key->isAutoRepeat(), key->count()));
        return true;
    }

  private:
    void release(QWidget* field) {
        if (done_) return;
        done_ = true;
        look_.stop();
        qApp->removeEventFilter(this);
        QWidget* target = nullptr;
        if (field) {
            takeOver(field, held_);
            target = field;
        } else if (TypingFocus::typesText(QApplication::focusWidget())) {
            target = QApplication::focusWidget();
        }
        if (target)
            for (const std::unique_ptr<QKeyEvent>& key : keys_)
                QCoreApplication::sendEvent(target, key.get());
        keys_.clear();
        deleteLater();
    }

    QWidget* window_;
    TypingFocus::Held held_;
    QTimer look_;
    std::vector<std::unique_ptr<QKeyEvent>> keys_;
    bool done_ = false;
};

bool in(const QWidget* area, const QWidget* w) {
    return area && w && (area == w || area->isAncestorOf(w));
}

// Keeps the keyboard of one window in the part in front (TypingFocus::keepsInside).
class Keeper : public QObject {
  public:
    Keeper(QWidget* host, std::function<QWidget*()> front)
        : QObject(host), host_(host), front_(std::move(front)) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { later(); });
    }
    ~Keeper() override { qApp->removeEventFilter(this); }

    // After the current event: what hid, disabled or deleted the focus has done so by then.
    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            settle();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                tabbing_ = key == Qt::Key_Tab || key == Qt::Key_Backtab;
                // A key typed before the look this turn asked for (a page changed, Qt handed the keyboard
                // on) goes where the look puts the keyboard, not to the control Qt gave it meanwhile.
                if (pending_ && !tabbing_ && watched == QApplication::focusWidget() && host_ &&
                    static_cast<QWidget*>(watched)->window() == host_->window()) {
                    settle();
                    if (QWidget* now = QApplication::focusWidget(); now && now != watched) {
                        QCoreApplication::sendEvent(now, event);
                        return true;
                    }
                }
                break;
            }
            case QEvent::FocusIn:
                if (watched->isWidgetType() && host_ && static_cast<QWidget*>(watched)->window() == host_->window()) {
                    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                    const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
                    // Qt hands the keyboard on along its chain (a Tab's reason, with no Tab pressed) when the
                    // widget that had it hides or is disabled; the person puts it by Tab, a click or a shortcut.
                    handedOn_ = tab && !tabbing_;
                    if ((tab && tabbing_) || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                        chosen_ = static_cast<QWidget*>(watched);
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (watched->isWidgetType() && host_) {
                    auto* pressed = static_cast<QWidget*>(watched);
                    if (pressed->window() == host_->window() && !pressed->isWindow()) {
                        tabbing_ = false;
                        // A click in the page brings the keyboard back from where the person had put it.
                        if (QWidget* front = front_(); in(front, pressed) && !in(front, chosen_)) chosen_ = nullptr;
                        later();
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void settle() {
        if (!host_ || !host_->isVisible()) return;
        QWidget* window = host_->window();
        // An alert, a sheet, a menu or another window has the keyboard: this window's is not in play.
        if (!window->isActiveWindow() || QApplication::activePopupWidget()) return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return;
        QWidget* front = front_();
        if (!front || !front->isVisible()) return;
        const bool changed = front != shown_;
        shown_ = front;
        QWidget* focus = QApplication::focusWidget();
        const bool shownFocus = focus && focus->isVisible() && focus->window() == window;
        // Where the widget that had the keyboard went, Qt's choice along its chain is no one's: the successor
        // takes it.
        const bool went = last_.page == front && last_.focus != focus &&
                          (!last_.focus || !last_.focus->isVisible() || !last_.focus->isEnabled());
        // Nor is it on a new page: Qt hands the keyboard of the page that went along its chain, or a stack
        // to the first control of the page it shows, a button a typed Space would press; nor on a control
        // the page passed on along the chain with no Tab pressed (a list page with no rows). The
        // person's choice, a view's gift (the control that opened a page now closed) and a field stand.
        const bool handedOver =
            (handedOn_ && (went || changed || (last_.focus == front && !TypingFocus::typesText(focus)))) ||
            (changed && focus && focus != front && focus != chosen_ && focus != given &&
             !TypingFocus::typesText(focus));
        // A gift counts for the page shown with it, not for a later one.
        given = nullptr;
        if (shownFocus && in(front, focus) && !handedOver) return remember(focus);
        if (!changed && shownFocus && focus == chosen_) return;
        QWidget* place = nullptr;
        if (!changed && last_.page == front && last_.focus && last_.focus->isVisible() &&
            last_.focus->isEnabled() && in(front, last_.focus))
            place = last_.focus;
        else
            place = changed || last_.page != front
                             ? TypingFocus::firstPlace(front)
                             : TypingFocus::successor(front, last_.focus, last_.around(), last_.typing);
        if (!place) place = front;
        place->setFocus(Qt::OtherFocusReason);
        if (QWidget* now = QApplication::focusWidget(); in(front, now)) remember(now);
    }

    void remember(QWidget* focus) {
        last_.page = shown_;
        last_.focus = focus;
        last_.typing = TypingFocus::typesText(focus);
        last_.parts.clear();
        for (QWidget* at = focus->parentWidget(); at; at = at->parentWidget()) {
            last_.parts.emplace_back(at);
            if (at == shown_) break;
        }
    }

    struct Last {
        QPointer<QWidget> page;
        QPointer<QWidget> focus;
        bool typing = false;
        std::vector<QPointer<QWidget>> parts;  // around the focus, nearest first, up to the page
        std::vector<QWidget*> around() const {
            std::vector<QWidget*> out;
            for (const QPointer<QWidget>& w : parts)
                if (w) out.push_back(w);
            return out;
        }
    };

    QPointer<QWidget> host_;
    std::function<QWidget*()> front_;
    QPointer<QWidget> shown_;
    QPointer<QWidget> chosen_;  // where the person put the keyboard last
    Last last_;
    bool pending_ = false;
    bool tabbing_ = false;
    bool handedOn_ = false;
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

void keepsWhileTyped(QWidget* around) {
    if (!around) return;
    around->setFocusPolicy(Qt::NoFocus);
    QObject::connect(qApp, &QApplication::focusChanged, around, [around](QWidget*, QWidget* now) {
        // Another window (a popover, a menu) leaves the field where it was for the person's return.
        if (now && now->window() != around->window()) return;
        if (now && around->isAncestorOf(now) && typesText(now)) {
            around->setFocusPolicy(Qt::ClickFocus);
            around->setFocusProxy(now);
        } else if (now != around->focusProxy()) {
            around->setFocusProxy(nullptr);
            around->setFocusPolicy(Qt::NoFocus);
        }
    });
}

bool typesText(const QWidget* w) {
    if (!w) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    return w->testAttribute(Qt::WA_InputMethodEnabled);
}

QWidget* firstPlace(QWidget* area) {
    if (!area) return nullptr;
    const QList<QWidget*> stops = TabOrder::chain(area);
    for (QWidget* w : stops)
        if (typesText(w)) return w;
    // No field: the area itself, never a button, which a typed Space would press; it keeps the keys of its
    // own (a list's arrows), and Tab goes on from it to its first control.
    return area;
}

QWidget* successor(QWidget* area, const QWidget* gone, const std::vector<QWidget*>& around, bool typing) {
    if (!area) return nullptr;
    std::vector<QWidget*> parts;
    if (gone) {
        typing = typesText(gone);
        for (QWidget* at = gone->parentWidget(); at; at = at->parentWidget()) {
            parts.push_back(at);
            if (at == area) break;
        }
    } else {
        parts = around;
    }
    for (QWidget* part : parts) {
        if (!part || (part != area && !area->isAncestorOf(part)) || !part->isVisible()) continue;
        const QList<QWidget*> stops = TabOrder::chain(part);
        // A field gives way to a field (the tab shown instead), never to a button the words typed on would
        // press; a control to the one after its place.
        if (typing) {
            for (QWidget* w : stops)
                if (typesText(w)) return w;
            if (part == area) break;
            continue;
        }
        if (gone)
            if (QWidget* next = TabOrder::after(part, gone)) return next;
        for (QWidget* w : stops)
            if (typesText(w)) return w;
        if (!stops.isEmpty()) return stops.first();
        if (part == area) break;
    }
    return firstPlace(area);
}

void give(QWidget* control) {
    if (!control) return;
    given = control;
    control->setFocus(Qt::OtherFocusReason);
}

void enter(QWidget* area) {
    if (!area || !area->isVisible()) return;
    const QWidget* focus = area->window()->focusWidget();
    if (focus && focus->isVisible() && (focus == area || area->isAncestorOf(focus))) return;
    firstPlace(area)->setFocus(Qt::OtherFocusReason);
}

std::function<void()> keepsInside(QWidget* host, std::function<QWidget*()> front) {
    if (!host || !front) return [] {};
    QPointer<Keeper> keeper = new Keeper(host, std::move(front));
    keeper->later();
    return [keeper] {
        if (keeper) keeper->later();
    };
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
            return Held{mark->part, mark->caret.position ? mark->caret.position() : 0,
                        mark->caret.text ? mark->caret.text() : QString()};
    return std::nullopt;
}

void handTo(QWidget* view, const Held& held) {
    if (!view) return;
    for (QObject* found : view->findChildren<QObject*>(QLatin1String(PartMark::kName))) {
        auto* mark = static_cast<PartMark*>(found);
        auto* field = static_cast<QWidget*>(mark->parent());
        if (mark->part != held.part || !field->isVisible()) continue;
        takeOver(field, held);
        // Hiding the view that held the keyboard may pass it on once more in this turn.
        QTimer::singleShot(0, field, [guarded = QPointer<QWidget>(field)] {
            if (guarded && guarded->isVisible() && !guarded->hasFocus())
                guarded->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // The field is not shown yet, or its page not made yet: the keys wait for it.
    new HeldKeys(view->window(), held);
}

}  // namespace TypingFocus
