// The text view's frame: its height follows the laid-out text (plus room below it while it scrolls
// itself), reveals scroll the nearest enclosing QScrollArea with a margin, and wide tables get their
// sideways-scrolling overlays.
#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

// How far from the visible edge a revealed line comes to stand.
constexpr double kRevealMargin = 24;
// A live resize has ended when the width stayed put this long.
constexpr int kLiveResizeSettleMs = 150;

}  // namespace

void MarkdownTextView::setFitsContent(bool fits) {
    coordinator_->setHeightBehavior(fits ? HeightBehavior::FitsContent : HeightBehavior::Scrolls);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    policy.setVerticalPolicy(fits ? QSizePolicy::Minimum : QSizePolicy::Expanding);
    setSizePolicy(policy);
    activeBottomOverscroll_ = -1;  // measured again
    updateContentHeight();
}

void MarkdownTextView::setOverscroll(const OverscrollPolicy& policy) {
    overscroll_ = policy;
    activeBottomOverscroll_ = -1;
    updateContentHeight();
}

double MarkdownTextView::lineHeight() const {
    const QFontMetricsF metrics(qFont(baseFont_));
    return metrics.ascent() + metrics.descent() + metrics.leading();
}

double MarkdownTextView::measureBaseContentHeight(double layoutHeight) const {
    const double inset = coordinator_->configuration().markdown.textInsets.vertical;
    const double minimum = std::ceil(std::max(lineHeight(), 0.0) + 2 * inset);
    // The empty line after a final line break is a paragraph of the layout's own, so it counts.
    return std::max(minimum, std::ceil(layoutHeight + 2 * inset));
}

double MarkdownTextView::bottomOverscroll(const OverscrollPolicy& policy, double contentHeight,
                                          double visibleHeight, double lineHeight) {
    const double ramp = (contentHeight - visibleHeight * policy.activationStartFraction) /
                        std::max(visibleHeight * policy.activationRangeFraction, 1.0);
    if (!(ramp > 0)) return 0;
    const double target =
        std::max(policy.minPoints, std::min(policy.maxPoints, visibleHeight * policy.percent));
    return std::floor(std::min(ramp, 1.0) * (std::max(visibleHeight - contentHeight, 0.0) +
                                             std::max(std::floor(target - lineHeight), 0.0)));
}

QScrollArea* MarkdownTextView::enclosingScrollArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

double MarkdownTextView::headerHeight() const {
    // What stands above the view in the scrolled widget scrolls with it, as a header does.
    QScrollArea* area = enclosingScrollArea();
    QWidget* scrolled = area ? area->widget() : nullptr;
    if (!scrolled || scrolled == this || !scrolled->isAncestorOf(this)) return 0;
    return std::max(0, mapTo(scrolled, QPoint(0, 0)).y());
}

double MarkdownTextView::visibleHeight() const {
    QScrollArea* area = enclosingScrollArea();
    return area ? area->viewport()->height() : 0;
}

void MarkdownTextView::watchScrollArea() {
    QScrollArea* area = enclosingScrollArea();
    QObject* viewport = area ? area->viewport() : nullptr;
    if (viewport == watchedViewport_) return;
    if (watchedViewport_) watchedViewport_->removeEventFilter(this);
    // Tables deferred during a live resize of the clamped scroll view follow when it ends.
    if (auto* clamped = dynamic_cast<ClampedScrollView*>(area))
        clamped->onLiveResizeEnd = [view = QPointer<MarkdownTextView>(this)] {
            if (view) view->flushPendingTableWidthChange();
        };
    disconnect(inlineCaretScroll_);
    watchedViewport_ = viewport;
    if (viewport) viewport->installEventFilter(this);
    // A popover over the edited wiki link or image embed follows the text as it scrolls.
    if (area)
        inlineCaretScroll_ = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                     [this] { coordinator_->reportInlineCaretRect(); });
}

bool MarkdownTextView::eventFilter(QObject* watched, QEvent* event) {
    // A new visible height changes the overscroll.
    if (watched == watchedViewport_ && event->type() == QEvent::Resize && !fitsContent())
        updateContentHeight();
    return QWidget::eventFilter(watched, event);
}

void MarkdownTextView::updateContentHeight() {
    watchScrollArea();
    const double base = measureBaseContentHeight(layout_->height());
    const double over =
        fitsContent() || !enclosingScrollArea()
            ? 0
            : bottomOverscroll(overscroll_, base + headerHeight(), visibleHeight(), lineHeight());
    if (std::abs(base - baseContentHeight_) <= 0.5 && std::abs(over - activeBottomOverscroll_) <= 0.5) return;
    baseContentHeight_ = base;
    activeBottomOverscroll_ = over;
    updateGeometry();
}

bool MarkdownTextView::hasHeightForWidth() const {
    return fitsContent() || enclosingScrollArea();
}

QSize MarkdownTextView::sizeHint() const {
    if (!hasHeightForWidth()) return {640, 400};
    return {640, heightForWidth(width() > 0 ? width() : 640)};
}

QSize MarkdownTextView::minimumSizeHint() const {
    return {100, fitsContent() ? heightForWidth(std::max(width(), 100)) : 40};
}

int MarkdownTextView::heightForWidth(int width) const {
    const double column = columnWidth(width);
    const double base = measureBaseContentHeight(
        std::abs(column - layout_->width()) > 0.5 ? layout_->heightAt(column) : layout_->height());
    const double over =
        fitsContent() || !enclosingScrollArea()
            ? 0
            : bottomOverscroll(overscroll_, base + headerHeight(), visibleHeight(), lineHeight());
    return int(std::ceil(base + over));
}

bool MarkdownTextView::isLiveResizeActive() const {
    if (const auto* clamped = dynamic_cast<const ClampedScrollView*>(enclosingScrollArea()))
        return clamped->isLiveResizeActive();
    return liveResize_.isActive();
}

void MarkdownTextView::resizeEvent(QResizeEvent*) {
    const double column = columnWidth(width());
    if (std::abs(column - layout_->width()) >= 0.5) {
        layout_->setWidth(column);
        updateContentHeight();
        auto* clamped = dynamic_cast<ClampedScrollView*>(enclosingScrollArea());
        if (!clamped) liveResize_.start(kLiveResizeSettleMs, this);
        pendingTableWidthChange_ = true;
        if (clamped && (clamped->isLiveResizeActive() || clamped->isAwaitingPostLiveResizeWidthUpdate())) {
            // Deferred while the resize runs (unless tables follow it), at once after it.
            flushPendingTableWidthChange();
            if (!clamped->isLiveResizeActive()) clamped->clearAwaitingPostLiveResizeWidthUpdate();
        } else if (coordinator_->configuration().markdown.rendersTablesDuringLiveResize || clamped) {
            scheduleTableWidthChange();
        }
    }
    overlays_->update(true);
}

void MarkdownTextView::scheduleTableWidthChange() {
    if (tableWidthChangeQueued_) return;
    tableWidthChangeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        tableWidthChangeQueued_ = false;
        flushPendingTableWidthChange();
    });
}

void MarkdownTextView::flushPendingTableWidthChange() {
    if (!pendingTableWidthChange_) return;
    if (!coordinator_->configuration().markdown.rendersTablesDuringLiveResize && isLiveResizeActive()) return;
    pendingTableWidthChange_ = false;
    applyTableWidthChange();
}

void MarkdownTextView::applyTableWidthChange() {
    // Only tables and pictures depend on the column's width; the rest of the text keeps its styling.
    coordinator_->refreshTables();
    coordinator_->refreshColumnPictures();
    updateContentHeight();
    overlays_->update(true);
}

// ---- Reveal ----

void MarkdownTextView::scrollRangeToVisible(Range range) {
    if (std::exchange(suppressAutoRevealOnce, false)) return;
    if (range.location > buffer_.length()) return;
    revealRect(caretRect(range.location));
}

void MarkdownTextView::revealRect(const QRectF& widgetRect) {
    revealInScrollArea(widgetRect);
    reportCodeBlockSelections();
}

void MarkdownTextView::revealInScrollArea(const QRectF& widgetRect) {
    QScrollArea* area = enclosingScrollArea();
    if (!area || !area->widget()) return;
    revealIn(area, widgetRect);
    // A view as tall as its content scrolls with the page around its own scroll area.
    if (!fitsContent()) return;
    for (QWidget* w = area->parentWidget(); w; w = w->parentWidget()) {
        if (auto* outer = qobject_cast<QScrollArea*>(w); outer && outer->widget()) {
            revealIn(outer, widgetRect);
            return;
        }
    }
}

void MarkdownTextView::revealIn(QScrollArea* area, const QRectF& widgetRect) {
    const QPointF top = mapTo(area->viewport(), widgetRect.topLeft());
    const double bottom = top.y() + widgetRect.height();
    const double visible = area->viewport()->height();
    QScrollBar* bar = area->verticalScrollBar();
    // Outside the visible band the line comes to stand a margin inside its nearer edge.
    if (top.y() < 0)
        bar->setValue(int(std::floor(bar->value() + top.y() - kRevealMargin)));
    else if (bottom > visible)
        bar->setValue(int(std::ceil(bar->value() + bottom - visible + kRevealMargin)));
    // Sideways only when the view is wider than the visible area.
    QScrollBar* across = area->horizontalScrollBar();
    if (top.x() < 0)
        across->setValue(int(std::floor(across->value() + top.x() - kRevealMargin)));
    else if (top.x() + 2 > area->viewport()->width())
        across->setValue(
            int(std::ceil(across->value() + top.x() + 2 - area->viewport()->width() + kRevealMargin)));
}

// ---- Find ----

namespace {

// Drops a pending restore of a clamped scroll view before the view scrolls on its own.
void scrollAreaTo(QScrollArea* area, double y) {
    if (auto* clamped = dynamic_cast<ClampedScrollView*>(area)) clamped->cancelScrollRestore();
    area->verticalScrollBar()->setValue(int(std::lround(y)));
    if (auto* clamped = dynamic_cast<ClampedScrollView*>(area)) clamped->clampScrollOffset();
}

}  // namespace

bool MarkdownTextView::scrollFindMatchIntoView(Range range) {
    QScrollArea* area = enclosingScrollArea();
    if (!area || !area->widget() || range.end() > buffer_.length()) return false;
    const auto line = layout_->lineBounds(range.location);
    if (!line) return false;
    const QRectF inView = line->translated(textOrigin());
    const double top = mapTo(area->viewport(), inView.topLeft().toPoint()).y();
    const double visible = area->viewport()->height();
    if (top >= 0 && top + inView.height() <= visible) return true;
    scrollAreaTo(area, area->verticalScrollBar()->value() + top - 0.2 * visible);
    return true;
}

std::optional<EditorView::ScrollAnchor> MarkdownTextView::scrollAnchor() const {
    QScrollArea* area = enclosingScrollArea();
    if (!area || !area->widget()) return std::nullopt;
    // The first line whose bottom is not above the visible top.
    const double visibleTop = mapFrom(area->viewport(), QPoint(0, 0)).y() - textOrigin().y();
    const Range lines = layout_->textRangeIn(visibleTop, visibleTop + 1);
    const auto line = layout_->lineBounds(lines.location);
    if (!line) return std::nullopt;
    return ScrollAnchor{lines.location, visibleTop - line->top()};
}

void MarkdownTextView::restoreScrollAnchor(const ScrollAnchor& anchor) {
    QScrollArea* area = enclosingScrollArea();
    const auto line = layout_->lineBounds(std::min(anchor.location, buffer_.length()));
    if (!area || !area->widget() || !line) return;
    const double visibleTop = mapFrom(area->viewport(), QPoint(0, 0)).y() - textOrigin().y();
    const double shift = line->top() + anchor.offset - visibleTop;
    if (std::abs(shift) > 0.5) scrollAreaTo(area, area->verticalScrollBar()->value() + shift);
}

// ---- Wide tables ----

void MarkdownTextView::requestWideTableOverlayUpdate() {
    overlays_->requestUpdate();
}

}  // namespace tessaline
