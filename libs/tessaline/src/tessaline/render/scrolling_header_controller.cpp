#include "tessaline/render/scrolling_header_controller.hpp"

#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/render/text_view_container.hpp"

#include <QEvent>

#include <cmath>

namespace tessaline {

namespace {

QEasingCurve easeInEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

ScrollingHeaderController::ScrollingHeaderController() : animation_(new QVariantAnimation(this)) {
    animation_->setEasingCurve(easeInEaseOut());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!constantActive) return;
        constant = value.toDouble();
        applyHeight(container_.data());
    });
}

ScrollingHeaderController::~ScrollingHeaderController() = default;

double ScrollingHeaderController::fittingHeight() const {
    if (!hostingView) return 0;
    const int width = clipView ? clipView->width() : hostingView->width();
    if (hostingView->hasHeightForWidth()) return hostingView->heightForWidth(width);
    return hostingView->sizeHint().height();
}

double ScrollingHeaderController::currentHeight() const {
    if (constantActive) return constant;
    return clipView ? clipView->height() : 0;
}

bool ScrollingHeaderController::shouldSnap(NativeTextViewContainer* container) const {
    return liveResize_() || !container || !container->window()->isVisible() ||
           (snapHeightChangesUntil && now_() < *snapHeightChangesUntil);
}

void ScrollingHeaderController::applyHeight(NativeTextViewContainer* container) {
    if (!clipView || !hostingView) return;
    const double fit = fittingHeight();
    const int w = container ? container->width() : clipView->width();
    if (hostingView->size() != QSize(w, int(std::ceil(fit))))
        hostingView->setGeometry(0, 0, w, int(std::ceil(fit)));
    const double height = constantActive ? std::max(constant, 0.0) : fit;
    const QSize size(w, int(std::round(height)));
    if (clipView->size() != size) clipView->resize(size);  // the frame observer follows
}

void ScrollingHeaderController::relayout(NativeTextViewContainer* container) {
    if (!container) return;
    container->applyColumnOrigin();
    container->restack(false);
}

void ScrollingHeaderController::install(QWidget* header, bool expanded, NativeTextViewContainer* container,
                                        double collapsedHeight) {
    if (!container || !header) return;
    container_ = container;
    hostingView = header;
    auto* clip = new QWidget(container);
    clip->setObjectName(QStringLiteral("headerClip"));
    clipView = clip;
    header->setParent(clip);
    constant = std::max(collapsedHeight, 0.0);
    constantActive = !expanded;
    container->setHeaderClip(clip);
    container->applyColumnOrigin();
    container->installHeaderDropCatcher(clip);
    lastExpanded = expanded;
    clip->installEventFilter(this);
    applyHeight(container);
    clip->show();
    header->show();
    if (expanded && clip->height() > 0) {
        constant = clip->height();
        constantActive = true;
    }
    header->installEventFilter(this);
    const double height = currentHeight();
    const bool changed = std::abs(container->headerHeight() - height) > 0.01;
    container->setHeaderHeight(height);
    if (changed) relayout(container);
}

void ScrollingHeaderController::uninstall(NativeTextViewContainer* container) {
    animation_->stop();
    if (clipView) {
        clipView->removeEventFilter(this);
        delete clipView.data();
    }
    clipView = nullptr;
    hostingView = nullptr;
    lastExpanded.reset();
    constantActive = false;
    if (container) {
        container->detachHeader();
        container->setHeaderHeight(0);
        relayout(container);
    }
}

bool ScrollingHeaderController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clipView.data() && event->type() == QEvent::Resize) {
        clipFrameDidChange(container_.data());
    } else if (watched == hostingView.data() &&
               (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        hostFrameDidChange(container_.data());
    }
    return QObject::eventFilter(watched, event);
}

void ScrollingHeaderController::clipFrameDidChange(NativeTextViewContainer* container) {
    if (!container) return;
    const double height = clipView ? clipView->height() : 0;
    if (std::abs(height - container->headerHeight()) > 0.1) {
        container->setHeaderHeight(height);
        relayout(container);
    }
}

void ScrollingHeaderController::setExpanded(bool expanded, NativeTextViewContainer* container,
                                            double collapsedHeight) {
    if (!clipView || !hostingView) return;
    container_ = container;
    const double collapsed = std::max(collapsedHeight, 0.0);
    if (!lastExpanded || *lastExpanded != expanded) {
        lastExpanded = expanded;
        constant = clipView->height();  // freeze the present height
        constantActive = true;
        if (!expanded) {
            animateHeight(collapsed, container);
        } else {
            animateHeight(std::max(collapsed, fittingHeight()), container);
        }
        return;
    }
    if (expanded || !constantActive) return;
    if (!animating()) {
        if (std::abs(constant - collapsed) > 0.5) {
            constant = collapsed;
            applyHeight(container);
        }
    } else if (animationTargetHeight && std::abs(*animationTargetHeight - collapsed) > 0.5) {
        animateHeight(collapsed, container);
    }
}

void ScrollingHeaderController::hostFrameDidChange(NativeTextViewContainer* container) {
    if (lastExpanded != true || !constantActive || !hostingView) return;
    const double h = fittingHeight();
    const double reference = !animating() || !animationTargetHeight ? constant : *animationTargetHeight;
    if (!(h > 0) || std::abs(h - reference) <= 0.5) return;
    if (shouldSnap(container)) {
        animation_->stop();
        animationToken += 2;
        settledToken = animationToken;
        animationTargetHeight.reset();
        constant = h;
        applyHeight(container);
        return;
    }
    animateHeight(h, container);
}

void ScrollingHeaderController::animateHeight(double target, NativeTextViewContainer* container) {
    if (!constantActive) return;
    const int token = ++animationToken;
    animationTargetHeight = target;
    const bool instant = std::abs(target - constant) <= 0.5;
    animation_->stop();
    disconnect(animation_, &QAbstractAnimation::finished, this, nullptr);
    if (instant) {
        constant = target;
        applyHeight(container);
        animationDidFinish(token, container);
        return;
    }
    animation_->setDuration(int(std::round(animationDuration * 1000)));
    animation_->setStartValue(constant);
    animation_->setEndValue(target);
    connect(animation_, &QAbstractAnimation::finished, this,
            [this, token] { animationDidFinish(token, container_.data()); });
    animation_->start();
}

void ScrollingHeaderController::animationDidFinish(int token, NativeTextViewContainer* container) {
    if (token != animationToken) return;
    settledToken = token;
    animationTargetHeight.reset();
    if (!container) return;
    for (QWidget* w = container->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroll = dynamic_cast<ClampedScrollView*>(w)) {
            scroll->clampScrollOffset();
            break;
        }
    }
}

}  // namespace tessaline
