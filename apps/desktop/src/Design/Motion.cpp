#include "Design/Motion.hpp"

#include "Design/Appearance.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

const char* const kFadeName = "motionFade";
const char* const kLeaving = "motionLeaving";

// x(t) of a spring released at 0 towards 1, scaled so that the run ends exactly at 1.
template <double Response, double Damping, double Seconds>
qreal springProgress(qreal progress) {
    const auto at = [](double t) {
        const double omega = 2 * M_PI / Response;
        if (Damping >= 1) return 1 - (1 + omega * t) * std::exp(-omega * t);
        const double decay = Damping * omega;
        const double ringing = omega * std::sqrt(1 - Damping * Damping);
        return 1 - std::exp(-decay * t) * (std::cos(ringing * t) + decay / ringing * std::sin(ringing * t));
    };
    return at(progress * Seconds) / at(Seconds);
}

QEasingCurve customCurve(QEasingCurve::EasingFunction function) {
    QEasingCurve curve;
    curve.setCustomType(function);
    return curve;
}

}  // namespace

namespace Motion {

bool reducesMotion() {
    return Appearance::shared().reducesMotion();
}

Timing reduced() {
    return {150, QEasingCurve(QEasingCurve::InOutQuad)};
}

// The springs run until they are within a thousandth of their rest: 0.45 s and 0.3 s.
Timing page(bool reduce) {
    if (reduce) return reduced();
    return {450, customCurve(&springProgress<0.3, 1.0, 0.45>)};
}

Timing chip(bool reduce) {
    if (reduce) return reduced();
    return {300, customCurve(&springProgress<0.2, 0.85, 0.3>)};
}

Timing bar(bool reduce) {
    if (reduce) return reduced();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
    return {350, curve};
}

void stopFade(QWidget* widget) {
    if (auto* running = widget->findChild<QPropertyAnimation*>(kFadeName, Qt::FindDirectChildrenOnly)) {
        running->disconnect();
        running->stop();
        running->deleteLater();
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) widget->setGraphicsEffect(nullptr);
}

static QPropertyAnimation* fade(QWidget* widget, qreal from, qreal to, const Timing& timing) {
    stopFade(widget);
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setObjectName(kFadeName);
    animation->setDuration(timing.milliseconds);
    animation->setEasingCurve(timing.curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

void fadeIn(QWidget* widget, const Timing& timing) {
    QPropertyAnimation* animation = fade(widget, 0, 1, timing);
    QObject::connect(animation, &QAbstractAnimation::finished, widget, [widget, animation] {
        animation->deleteLater();
        widget->setGraphicsEffect(nullptr);
    });
    animation->start();
}

void fadeOut(QWidget* widget, const Timing& timing, std::function<void()> done) {
    QPropertyAnimation* animation = fade(widget, 1, 0, timing);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QObject::connect(animation, &QAbstractAnimation::finished, widget,
                     [widget, animation, done = std::move(done)] {
                         animation->deleteLater();
                         widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                         widget->setGraphicsEffect(nullptr);
                         if (done) done();
                     });
    animation->start();
}

void setShown(QWidget* widget, bool shown, const Timing& timing, bool animated) {
    const bool leaving = widget->property(kLeaving).toBool();
    if (shown == (!widget->isHidden() && !leaving)) return;
    widget->setProperty(kLeaving, false);
    if (!animated) {
        stopFade(widget);
        widget->setVisible(shown);
        return;
    }
    if (shown) {
        widget->show();
        fadeIn(widget, timing);
        return;
    }
    widget->setProperty(kLeaving, true);
    fadeOut(widget, timing, [widget] {
        widget->setProperty(kLeaving, false);
        widget->hide();
    });
}

}  // namespace Motion

EdgeSlot::EdgeSlot(QWidget* content, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
    if (content) setContent(content);
}

void EdgeSlot::setContent(QWidget* content) {
    if (content == content_) return;
    if (content_) {
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = content;
    if (!content) return;
    content->setParent(this);
    content->show();
    if (fade_) {
        // The fade follows the content.
        fade_ = new QGraphicsOpacityEffect(content);
        fade_->setOpacity(progress_);
        content->setGraphicsEffect(fade_);
    }
    place();
    updateGeometry();
}

bool EdgeSlot::isMoving() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void EdgeSlot::setShownAtOnce(bool shown) {
    if (animation_) animation_->stop();
    shown_ = shown;
    progress_ = shown ? 1 : 0;
    settle();
}

void EdgeSlot::setShown(bool shown, const Motion::Timing& timing, bool moves) {
    if (shown == shown_) return;  // there, or on its way
    shown_ = shown;
    moves_ = moves;
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toReal();
            if (fade_) fade_->setOpacity(progress_);
            updateGeometry();
            place();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] { settle(); });
    }
    animation_->stop();
    animation_->setDuration(timing.milliseconds);
    animation_->setEasingCurve(timing.curve);
    animation_->setStartValue(progress_);
    animation_->setEndValue(shown ? 1.0 : 0.0);
    if (content_) {
        if (!fade_) {
            fade_ = new QGraphicsOpacityEffect(content_);
            content_->setGraphicsEffect(fade_);
        }
        fade_->setOpacity(progress_);
        // Going, it lets clicks through to what will be there; coming, it takes them at once.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    }
    show();
    updateGeometry();
    place();
    animation_->start();
}

void EdgeSlot::settle() {
    if (content_) {
        content_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        if (fade_) content_->setGraphicsEffect(nullptr);
    }
    fade_ = nullptr;
    setVisible(shown_);
    updateGeometry();
    place();
}

int EdgeSlot::contentHeight(int width) const {
    if (!content_) return 0;
    const int forWidth = content_->hasHeightForWidth() ? content_->heightForWidth(width) : -1;
    return std::max(forWidth >= 0 ? forWidth : content_->sizeHint().height(),
                    content_->minimumSizeHint().height());
}

int EdgeSlot::openHeight(int width) const {
    const int full = contentHeight(width);
    if (!moves_ && (isMoving() || shown_)) return full;
    return static_cast<int>(std::lround(progress_ * full));
}

QSize EdgeSlot::sizeHint() const {
    const int width = content_ ? content_->sizeHint().width() : 0;
    return {width, openHeight(this->width() > 0 ? this->width() : width)};
}

QSize EdgeSlot::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

int EdgeSlot::heightForWidth(int width) const {
    return openHeight(width);
}

void EdgeSlot::place() {
    if (!content_) return;
    const int full = contentHeight(width());
    // Moving in from the top edge: the content's bottom shows first at the place's bottom.
    const int top = moves_ ? height() - full : 0;
    content_->setGeometry(0, std::min(top, 0), width(), full);
}

void EdgeSlot::resizeEvent(QResizeEvent*) {
    place();
}

bool EdgeSlot::event(QEvent* event) {
    // The content's size changed: so does the place's.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}
