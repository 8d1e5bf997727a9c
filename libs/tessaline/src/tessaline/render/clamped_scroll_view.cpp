#include "tessaline/render/clamped_scroll_view.hpp"

#include "tessaline/render/text_view_container.hpp"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaline {

namespace ClampedScroll {

double contentHeight(double headerHeight, double baseContentHeight, double activeBottomOverscroll) {
    return headerHeight + std::max(std::ceil(baseContentHeight + activeBottomOverscroll), 0.0);
}

double clampedOffset(double y, double topInset, double contentHeight, double clipHeight) {
    const double highest = std::max(-topInset, contentHeight - clipHeight);
    return std::min(highest, std::max(-topInset, y));
}

void PendingRestore::schedule(double y, Clock::time_point now) {
    y_ = y;
    layouts_ = 8;
    deadline_ = now + std::chrono::seconds(1);
}

void PendingRestore::clear() {
    y_.reset();
    deadline_.reset();
}

std::optional<double> PendingRestore::beginLayout(double clipHeight, Clock::time_point now) {
    if (!y_) return std::nullopt;
    if (deadline_ && now > *deadline_) {
        clear();
        return std::nullopt;
    }
    if (clipHeight <= 0) return std::nullopt;
    --layouts_;
    return y_;
}

void PendingRestore::endLayout(double reachedY) {
    if (y_ && (std::abs(reachedY - *y_) <= 1 || layouts_ <= 0)) clear();
}

}  // namespace ClampedScroll

ClampedScrollView::ClampedScrollView(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void ClampedScrollView::setFitsContent(bool fits) {
    fitsContent_ = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (fits) restore_.clear();
    updateGeometry();
}

void ClampedScrollView::setScrollers(const ScrollersPolicy& scrollers, HeightBehavior behavior) {
    const auto policy = [&](bool shown) {
        return !shown                         ? Qt::ScrollBarAlwaysOff
               : scrollers.autohidesScrollers ? Qt::ScrollBarAsNeeded
                                              : Qt::ScrollBarAlwaysOn;
    };
    const Qt::ScrollBarPolicy vertical = policy(wantsVerticalScroller(behavior, scrollers));
    const Qt::ScrollBarPolicy horizontal = policy(scrollers.hasHorizontalScroller);
    if (verticalScrollBarPolicy() != vertical) setVerticalScrollBarPolicy(vertical);
    if (horizontalScrollBarPolicy() != horizontal) setHorizontalScrollBarPolicy(horizontal);
}

void ClampedScrollView::setSafeAreaInsets(const SafeAreaInsets& insets) {
    safeArea_ = insets;
    const auto px = [](double v) { return int(std::lround(std::max(v, 0.0))); };
    setViewportMargins(px(insets.leading), px(insets.top), px(insets.trailing), px(insets.bottom));
}

double ClampedScrollView::contentHeight() const {
    if (const auto* container = dynamic_cast<const NativeTextViewContainer*>(widget()))
        return container->headerHeight() + container->textPartHeight();
    if (contentHeight_) return contentHeight_();
    return widget() ? widget()->height() : 0;
}

void ClampedScrollView::clampScrollOffset() {
    if (fitsContent_ || !widget()) return;
    QScrollBar* bar = verticalScrollBar();
    const double y = bar->value();
    double content = contentHeight();
    // Past the measured end the measurement may be stale: measure again with a full layout first.
    if (auto* container = dynamic_cast<NativeTextViewContainer*>(widget());
        container && y > 0 && y > content - viewport()->height()) {
        if (ManagedTextFrame* frame = container->managedFrame()) {
            frame->remeasureFully();
            content = contentHeight();
        }
    }
    const double clamped = ClampedScroll::clampedOffset(y, topInset_, content, viewport()->height());
    // The bar's range starts at 0: an offset above the top inset is the top.
    const int target = int(std::lround(std::max(clamped, 0.0)));
    if (target != bar->value()) bar->setValue(target);
}

void ClampedScrollView::scheduleScrollRestore(double y) {
    if (fitsContent_) return;
    restore_.schedule(y, ClampedScroll::Clock::now());
}

QSize ClampedScrollView::sizeHint() const {
    if (!fitsContent_) return QScrollArea::sizeHint();
    return {QScrollArea::sizeHint().width(), int(std::ceil(contentHeight()))};
}

void ClampedScrollView::resizeEvent(QResizeEvent* event) {
    if (event->oldSize().width() >= 0 && event->size().width() != event->oldSize().width()) {
        if (!liveResize_.isActive()) {
            awaitingWidthUpdate_ = false;
            if (!fitsContent_) scrollYBeforeLiveResize_ = verticalScrollBar()->value();
        }
        liveResize_.start(kLiveResizeSettleMs, this);
    }
    QScrollArea::resizeEvent(event);
    clampScrollOffset();
}

void ClampedScrollView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != liveResize_.timerId()) return QScrollArea::timerEvent(event);
    endLiveResize();
}

void ClampedScrollView::endLiveResize() {
    liveResize_.stop();
    if (const auto* container = dynamic_cast<const NativeTextViewContainer*>(widget()))
        if (ManagedTextFrame* frame = container->managedFrame()) frame->flushPendingTableWidthChange();
    if (onLiveResizeEnd) onLiveResizeEnd();
    awaitingWidthUpdate_ = needsPostLiveResizeWidthUpdate();
    if (fitsContent_) return;
    if (const auto y = std::exchange(scrollYBeforeLiveResize_, std::nullopt)) {
        verticalScrollBar()->setValue(int(std::lround(*y)));
        clampScrollOffset();
    }
}

bool ClampedScrollView::needsPostLiveResizeWidthUpdate() const {
    const auto* container = dynamic_cast<const NativeTextViewContainer*>(widget());
    if (!container || !container->textView()) return false;
    const int clip = viewport()->width();
    if (clip < 0) return false;
    const ManagedTextFrame* frame = container->managedFrame();
    const bool reading =
        frame ? frame->readingWidth().has_value() : container->settings().readingWidth.has_value();
    return clip != container->width() || (!reading && container->textView()->width() != container->width());
}

void ClampedScrollView::wheelEvent(QWheelEvent* event) {
    restore_.clear();
    if (fitsContent_) {
        event->ignore();  // the enclosing page scrolls
        return;
    }
    QScrollArea::wheelEvent(event);
    clampScrollOffset();
}

bool ClampedScrollView::event(QEvent* event) {
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        if (const auto y = restore_.beginLayout(viewport()->height(), ClampedScroll::Clock::now())) {
            verticalScrollBar()->setValue(int(std::lround(*y)));
            clampScrollOffset();
            restore_.endLayout(verticalScrollBar()->value());
        }
    }
    return handled;
}

}  // namespace tessaline
