#include "Design/Motion.hpp"

#include "Design/Appearance.hpp"
#include "Design/ShownOpacityEffect.hpp"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Motion {

namespace {

// A spring released from rest, of response 1 and the damping fraction, over `span` responses and scaled to
// end there exactly: a critically damped one is within about 1.5 % of its end after one response, a livelier
// one runs 1.3 responses to come as near.
template <int DampingPercent>
qreal springCurve(qreal p) {
    constexpr double turn = 6.283185307179586;
    constexpr double damping = DampingPercent / 100.0;
    constexpr double span = DampingPercent >= 100 ? 1.0 : 1.3;
    auto at = [](double t) {
        const double wt = turn * t;
        if constexpr (DampingPercent >= 100) {
            return 1.0 - (1.0 + wt) * std::exp(-wt);
        } else {
            const double d = std::sqrt(1.0 - damping * damping);
            return 1.0 - std::exp(-damping * wt) * (std::cos(d * wt) + damping / d * std::sin(d * wt));
        }
    };
    return at(p * span) / at(span);
}

Timing springTiming(double response, double damping) {
    QEasingCurve curve;
    if (damping >= 0.925) {
        curve.setCustomType(springCurve<100>);
        return {static_cast<int>(std::lround(response * 1000)), curve};
    }
    curve.setCustomType(damping >= 0.8 ? springCurve<85> : springCurve<75>);
    return {static_cast<int>(std::lround(response * 1000 * 1.3)), curve};
}

// The positions in `sequence` of a longest increasing run (not necessarily contiguous).
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& sequence) {
    std::vector<std::size_t> tails;  // positions of the smallest tail of each run length
    std::vector<long> previous(sequence.size(), -1);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        auto at = std::lower_bound(
            tails.begin(), tails.end(), sequence[i],
            [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
        if (at != tails.begin()) previous[i] = static_cast<long>(*(at - 1));
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<std::size_t> run;
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = previous[i])
        run.push_back(static_cast<std::size_t>(i));
    std::reverse(run.begin(), run.end());
    return run;
}

// Stops a transition still running on `widget` where it stands, without its end's work (a leave's retiring).
void endRunning(QWidget* widget) {
    for (QVariantAnimation* running :
         widget->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (running->objectName() != arrivingName && running->objectName() != leavingName) continue;
        QObject::disconnect(running, &QVariantAnimation::finished, nullptr, nullptr);
        running->stop();
        running->setObjectName(QString());
        running->deleteLater();
    }
    widget->setGraphicsEffect(nullptr);
    widget->setMaximumHeight(QWIDGETSIZE_MAX);
}

// Height from `from` to `to` and opacity from `fromOpacity` to its opposite, on one animation.
QVariantAnimation* run(QWidget* widget, const Timing& timing, const QString& name, int from, int to,
                       bool fadesIn) {
    auto* effect = new ShownOpacityEffect(widget);
    effect->setOpacity(fadesIn ? 0.0 : 1.0);
    widget->setGraphicsEffect(effect);
    widget->setMaximumHeight(from);
    auto* animation = new QVariantAnimation(widget);
    animation->setObjectName(name);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(std::max(1, timing.milliseconds));
    animation->setEasingCurve(timing.curve);
    QPointer<QGraphicsOpacityEffect> fade = effect;
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, widget,
        [widget, fade, from, to, fadesIn](const QVariant& value) {
            const double t = value.toDouble();
            // The opacity follows the plain progress (an overshoot of the height must not overshoot it).
            if (fade) fade->setOpacity(std::clamp(fadesIn ? t : 1.0 - t, 0.0, 1.0));
            widget->setMaximumHeight(std::max(0, static_cast<int>(std::lround(from + (to - from) * t))));
        });
    return animation;
}

const char* const kFadeName = "motion.fade";
const char* const kFadingOut = "motion.fadingOut";

QPropertyAnimation* fade(QWidget* widget, qreal from, qreal to, const Timing& timing) {
    stopFade(widget);
    auto* effect = new ShownOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setDuration(std::max(1, timing.milliseconds));
    animation->setEasingCurve(timing.curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

}  // namespace

Timing spring(bool reduced, double response, double damping) {
    if (reduced) return {150, QEasingCurve::InOutQuad};
    return springTiming(response, damping);
}

bool desktopReduces() {
    return Appearance::shared().reducesMotion();
}

void arrive(QWidget* widget, const Timing& timing) {
    if (!widget) return;
    endRunning(widget);
    widget->show();
    const int height = std::max(widget->sizeHint().height(), widget->minimumSizeHint().height());
    QVariantAnimation* animation = run(widget, timing, arrivingName, 0, height, true);
    QObject::connect(animation, &QVariantAnimation::finished, widget, [widget, animation] {
        widget->setGraphicsEffect(nullptr);
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
        animation->deleteLater();
    });
    animation->start();
}

void leave(QWidget* widget, const Timing& timing, std::function<void()> done) {
    if (!widget) return;
    endRunning(widget);
    QVariantAnimation* animation = run(widget, timing, leavingName, widget->height(), 0, false);
    QObject::connect(animation, &QVariantAnimation::finished, widget,
                     [widget, animation, done = std::move(done)] {
                         widget->setGraphicsEffect(nullptr);
                         widget->setMaximumHeight(QWIDGETSIZE_MAX);
                         animation->deleteLater();
                         if (done) done();
                     });
    animation->start();
}

bool isMoving(const QWidget* widget) {
    if (!widget) return false;
    for (const QVariantAnimation* running :
         widget->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if ((running->objectName() == arrivingName || running->objectName() == leavingName) &&
            running->state() == QAbstractAnimation::Running)
            return true;
    }
    return false;
}

Timing page(bool reduced) {
    return spring(reduced, 0.3, 1.0);
}

Timing chip(bool reduced) {
    return spring(reduced, 0.2, 0.85);
}

Timing bar(bool reduced) {
    if (reduced) return spring(true, 0, 0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
    return {350, curve};
}

void stopFade(QWidget* widget) {
    if (auto* running = widget->findChild<QPropertyAnimation*>(QString::fromLatin1(kFadeName),
                                                               Qt::FindDirectChildrenOnly)) {
        running->disconnect();
        running->stop();
        running->setObjectName(QString());
        running->deleteLater();
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) widget->setGraphicsEffect(nullptr);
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
    const bool fadingOut = widget->property(kFadingOut).toBool();
    if (shown == (!widget->isHidden() && !fadingOut)) return;
    widget->setProperty(kFadingOut, false);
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
    widget->setProperty(kFadingOut, true);
    fadeOut(widget, timing, [widget] {
        widget->setProperty(kFadingOut, false);
        widget->hide();
    });
}

std::vector<bool> keepsPlace(const std::vector<std::size_t>& oldPositions) {
    std::vector<bool> held(oldPositions.size(), false);
    for (std::size_t position : longestIncreasing(oldPositions)) held[position] = true;
    return held;
}

}  // namespace Motion
