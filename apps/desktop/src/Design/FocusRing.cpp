#include "FocusRing.hpp"

#include "Theme.hpp"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace {

constexpr const char* kRadiusProperty = "focusRingRadius";
constexpr const char* kNoneProperty = "focusRingNone";

bool isViewport(const QWidget* widget) {
    const auto* area =
        widget->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

// A mouse-transparent widget raised over the focused control, the ring 1 point outside the control's edge.
// It stands in the nearest ancestor with room for it (a row as tall as its buttons has none, its column has),
// never beyond the scrolled area or the window, and where even that has no room the ring runs over the
// control's edge rather than being cut. It follows the control's and those ancestors' moves, resizes, hiding
// and end.
class RingFrame : public QWidget {
  public:
    static constexpr int kMargin = static_cast<int>(FocusRing::kWidth) + 1;

    RingFrame() {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setTarget(QWidget* control) {
        unwatch();
        target_ = control;
        if (!control) {
            hide();
            return;
        }
        place();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
                place();
                break;
            default:
                break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        if (!target_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = FocusRing::kWidth / 2;
        const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal r = FocusRing::radius(target_) + kMargin - half;
        QPainterPath path;
        path.addRoundedRect(ring, r, r);
        painter.setPen(QPen(Theme::accent.color(), FocusRing::kWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

  private:
    void unwatch() {
        for (const QPointer<QWidget>& w : watched_)
            if (w) w->removeEventFilter(this);
        watched_.clear();
    }

    void place() {
        unwatch();
        QWidget* host = target_ ? target_->parentWidget() : nullptr;
        if (!host || !target_->isVisible()) {
            hide();
            return;
        }
        watched_.push_back(target_);
        QRect ring = target_->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin);
        while (!host->rect().contains(ring) && !host->isWindow() && !isViewport(host) &&
               host->parentWidget()) {
            watched_.push_back(host);
            ring.translate(host->pos());
            host = host->parentWidget();
        }
        for (const QPointer<QWidget>& w : watched_) w->installEventFilter(this);
        ring &= host->rect();
        if (parentWidget() != host) setParent(host);
        setGeometry(ring);
        raise();
        show();
        update();
    }

    QPointer<QWidget> target_;
    std::vector<QPointer<QWidget>> watched_;
};

QPointer<RingFrame>& frame() {
    static QPointer<RingFrame> ring;
    return ring;
}

// How the keyboard focus last arrived, read from the events on their way: a ring is for a person at the
// keyboard, so a focus that Tab, Backtab or a shortcut moved shows one, a click's or the one a view gives at
// launch does not; a focus moved by code (a sheet closing, a page re-rendered) shows one while the last press
// was a key's, not a mouse button's.
class FocusInput : public QObject {
  public:
    bool keyboardFocus() const { return keyboardFocus_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                keyboard_ = true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
                keyboard_ = false;
                break;
            case QEvent::FocusIn:
                if (watched->isWidgetType())
                    keyboardFocus_ = fromKeyboard(static_cast<QFocusEvent*>(event)->reason());
                break;
            default:
                break;
        }
        return false;
    }

  private:
    bool fromKeyboard(Qt::FocusReason reason) const {
        switch (reason) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                return true;
            case Qt::MouseFocusReason:
                return false;
            default:
                return keyboard_;
        }
    }

    bool keyboard_ = false;
    bool keyboardFocus_ = false;
};

FocusInput*& input() {
    static FocusInput* tracker = nullptr;
    return tracker;
}

void follow(QWidget* now) {
    QPointer<RingFrame>& ring = frame();
    if (!FocusRing::rings(now) || !input() || !input()->keyboardFocus()) {
        if (ring) ring->setTarget(nullptr);
        return;
    }
    // The frame lives among its control's siblings and goes when their parent does: made again then.
    if (!ring) ring = new RingFrame;
    ring->setTarget(now);
}

}  // namespace

namespace FocusRing {

void install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    input() = new FocusInput;
    input()->setParent(qApp);
    qApp->installEventFilter(input());
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { follow(now); });
}

void setShape(QWidget* control, qreal radius) {
    control->setProperty(kRadiusProperty, radius);
}

void setNone(QWidget* control) {
    control->setProperty(kNoneProperty, true);
}

bool rings(const QWidget* widget) {
    if (!widget || widget->isWindow() || !widget->parentWidget()) return false;
    return !marksItsOwnPlace(widget) && !qobject_cast<const QAbstractScrollArea*>(widget);
}

bool marksItsOwnPlace(const QWidget* widget) {
    if (!widget) return false;
    // Text fields show the caret; lists and text views mark their own current place, the menu bar its item.
    return widget->property(kNoneProperty).toBool() || widget->testAttribute(Qt::WA_InputMethodEnabled) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

qreal radius(const QWidget* widget) {
    const QVariant value = widget->property(kRadiusProperty);
    const qreal radius = value.isValid() ? value.toReal() : kDefaultRadius;
    const qreal capsule = widget->height() / 2.0;
    return radius < 0 ? capsule : qMin(radius, capsule);
}

}  // namespace FocusRing
