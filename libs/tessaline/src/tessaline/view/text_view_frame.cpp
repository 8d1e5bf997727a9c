// The text view's frame: its height follows the laid-out text (plus room below it while it scrolls
// itself), reveals scroll the nearest enclosing QScrollArea with a margin, and wide tables get their
// sideways-scrolling overlays.
#include "tessaline/render/clamped_scroll_view.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

// How far from the visible edge a revealed line comes to stand.
constexpr double kRevealMargin = 24;
// How many nested layouts above a view as tall as its content take its new height before a reveal.
constexpr int kLayoutLevels = 8;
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
    syncContainer();
    updateContentHeight(std::nullopt);
}

void MarkdownTextView::setOverscroll(const OverscrollPolicy& policy) {
    overscroll_ = policy;
    activeBottomOverscroll_ = -1;
    updateContentHeight(std::nullopt);
}

double MarkdownTextView::lineHeight() const {
    const QFontMetricsF metrics(qFont(baseFont_));
    return metrics.ascent() + metrics.descent() + metrics.leading();
}

double MarkdownTextView::measureBaseContentHeight(const ContentMeasure& m) {
    const double minimum = std::ceil(std::max(m.lineHeight, 0.0) + 2 * m.verticalInset);
    if (m.lastFragments.empty() && !m.endCaret) return minimum;
    // The lowest edge of the last three paragraphs; a drawing that reaches well below its paragraph counts.
    double f = 0;
    for (const auto& fragment : m.lastFragments) {
        const double bottom =
            fragment.surfaceBottom > fragment.bottom + 8 ? fragment.surfaceBottom : fragment.bottom;
        f = std::max(f, bottom);
    }
    const double r = m.endCaret ? m.endCaret->second : 0;
    const double q = m.endCaret ? m.endCaret->first : 0;
    double g = std::max(r, f);
    // The empty line after a final line feed, with the spacing of the paragraph that feed ends.
    if (r > 0 && m.endsWithLineFeed && !m.lastFragments.empty()) {
        const auto& kept = m.lastFragments.front();
        const double p = kept.top + (kept.lines > 1 ? kept.lastLineBottom : 0);
        const double l = m.lastParagraphSpacing;
        const double s = std::max(q - p > 0 ? l - (q - p) : l, 0.0);
        const double e = std::ceil(m.lineHeight) + m.lineHeightExtraSpacing + q + s;
        g = std::abs(g - r) <= 0.5 ? e : std::max(g, e);
    }
    return std::max(minimum, std::ceil(g + 2 * m.verticalInset));
}

MarkdownTextView::ContentMeasure MarkdownTextView::contentMeasure(const MarkdownLayout& layout) const {
    const auto& c = coordinator_->configuration().markdown;
    ContentMeasure m;
    m.lineHeight = lineHeight();
    m.lineHeightExtraSpacing = c.paragraph.lineHeightExtraSpacing;
    m.verticalInset = c.textInsets.vertical;
    // Only the last three paragraphs are laid out for it: a long text may still be laid out in slices.
    const std::size_t count = layout.paragraphCount();
    for (std::size_t k = std::min<std::size_t>(count, 3); k > 0; --k) (void)layout.paragraph(count - k);
    for (std::size_t k = 0; k < 3 && k < count; ++k) {
        const auto& p = layout.placed(count - 1 - k);
        ContentMeasure::Fragment fragment;
        fragment.top = p.top;
        fragment.bottom = p.top + p.height;
        fragment.surfaceBottom = p.top + (p.layout ? p.layout->boundingRect().bottom() : p.height);
        fragment.lines = int(std::max<std::size_t>(p.lineTops.size(), 1));
        if (!p.lineTops.empty()) fragment.lastLineBottom = p.lineTops.back() + p.lineHeights.back();
        m.lastFragments.push_back(fragment);
    }
    const QString& text = buffer_.text();
    if (count > 0) {
        const QRectF caret = layout.caretRect(text.size());
        m.endCaret = std::pair(caret.top(), caret.bottom());
    }
    m.endsWithLineFeed = text.endsWith(u'\n');
    if (m.endsWithLineFeed) {
        const std::size_t last = layout.paragraphAt(text.size() - 1);
        if (last < count) m.lastParagraphSpacing = layout.placed(last).style.paragraphSpacing;
    }
    return m;
}

double MarkdownTextView::measureBaseContentHeight(const MarkdownLayout& layout) const {
    return measureBaseContentHeight(contentMeasure(layout));
}

// At another width only the height of the text is known, from its paragraphs broken again there.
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

double MarkdownTextView::frameOverscroll(double base) const {
    if (fitsContent() || !enclosingScrollArea()) return 0;
    return bottomOverscroll(overscroll_, base + headerHeight(), visibleHeight(), lineHeight());
}

QScrollArea* MarkdownTextView::enclosingScrollArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

NativeTextViewContainer* MarkdownTextView::managingContainer() const {
    auto* container = dynamic_cast<NativeTextViewContainer*>(parentWidget());
    return container && container->textView() == this ? container : nullptr;
}

void MarkdownTextView::syncContainer() {
    NativeTextViewContainer* container = managingContainer();
    if (!container) return;
    const auto& c = coordinator_->configuration().markdown;
    NativeTextViewContainer::Settings settings{c.readingWidth, c.textInsets.horizontal, fitsContent()};
    const auto& now = container->settings();
    if (now.readingWidth != settings.readingWidth || now.horizontalInset != settings.horizontalInset ||
        now.fitsContent != settings.fitsContent)
        container->setSettings(settings);
    // The editor's own scroll view shows the scrollers and keeps the safe area the configuration asks for.
    if (auto* clamped = dynamic_cast<ClampedScrollView*>(enclosingScrollArea());
        clamped && container->parentWidget() == clamped->viewport()) {
        if (clamped->fitsContent() != fitsContent()) clamped->setFitsContent(fitsContent());
        clamped->setScrollers(c.scrollers, c.heightBehavior);
        clamped->setSafeAreaInsets(c.safeAreaInsets);
    }
    applyManagedFrameSize(width());
}

void MarkdownTextView::attachedToContainer() {
    syncContainer();
    updateContentHeight(std::nullopt);
}

void MarkdownTextView::headerHeightDidChange() {
    updateBottomOverscroll();
    applyManagedFrameSize(width());
}

std::optional<double> MarkdownTextView::readingWidth() const {
    return coordinator_->configuration().markdown.readingWidth;
}

double MarkdownTextView::headerHeight() const {
    if (const NativeTextViewContainer* container = managingContainer()) return container->headerHeight();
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
    // A new visible height changes the overscroll (and the least height of a managed frame).
    if (watched == watchedViewport_ && event->type() == QEvent::Resize && !fitsContent()) {
        if (managingContainer()) {
            updateBottomOverscroll();
            applyManagedFrameSize(width());
        } else {
            updateContentHeight(std::nullopt, QStringLiteral("?"));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MarkdownTextView::updateContentHeight() {
    updateContentHeight(std::nullopt, QStringLiteral("textDidChange"));
}

void MarkdownTextView::updateContentHeight(std::optional<double> width, const QString& reason) {
    watchScrollArea();
    if (reason == u'?') pendingFullLayoutMeasure_ = true;
    const double base = measureBaseContentHeight(*layout_);
    const double over = frameOverscroll(base);
    if (std::abs(base - baseContentHeight_) <= 0.5 && std::abs(over - activeBottomOverscroll_) <= 0.5) {
        pendingFullLayoutMeasure_ = false;
        return;
    }
    baseContentHeight_ = base;
    activeBottomOverscroll_ = over;
    if (managingContainer())
        applyManagedFrameSize(width.value_or(this->width()));
    else
        updateGeometry();
}

void MarkdownTextView::remeasureFully() {
    pendingFullLayoutMeasure_ = true;
    updateContentHeight(std::nullopt);
}

void MarkdownTextView::updateBottomOverscroll() {
    const double over = frameOverscroll(baseContentHeight_);
    if (std::abs(over - activeBottomOverscroll_) <= 0.5) return;
    activeBottomOverscroll_ = over;
    if (managingContainer())
        applyManagedFrameSize(width());
    else
        updateGeometry();
}

void MarkdownTextView::applyManagedFrameSize(double width) {
    NativeTextViewContainer* container = managingContainer();
    if (!container) return;
    QScrollArea* area = enclosingScrollArea();
    const double header = container->headerHeight();
    double h = std::max(std::ceil(baseContentHeight_ + activeBottomOverscroll_), 0.0);
    if (!fitsContent()) h = std::max(h, area ? std::max(visibleHeight() - header, 0.0) : 0.0);
    const auto& c = coordinator_->configuration().markdown;
    const double w = c.readingWidth ? *c.readingWidth + 2 * c.textInsets.horizontal : std::max(width, 0.0);
    if (std::abs(w - this->width()) <= 0.5 && std::abs(h - height()) <= 0.5) return;
    {
        const QScopedValueRollback<bool> applying(isApplyingManagedFrameSize_, true);
        resize(int(std::lround(w)), int(std::ceil(h)));
    }
    if (!container->isRestacking()) container->restack(false);
    if (fitsContent() && area) area->updateGeometry();
}

void MarkdownTextView::updateColumnLayout(double containerWidth) {
    NativeTextViewContainer* container = managingContainer();
    const auto& c = coordinator_->configuration().markdown;
    if (!container || !c.readingWidth) return;
    const double w = std::max(containerWidth, 0.0);
    if (container->width() != int(w)) container->resize(int(w), container->height());
    const double origin =
        std::floor(std::max((w - (*c.readingWidth + 2 * c.textInsets.horizontal)) * 0.5, 0.0));
    const double shift = origin - container->columnOriginX();
    if (shift != 0) {
        container->setColumnOriginX(origin);
        container->applyColumnOrigin();
    }
    overlays_->shift(shift);
    if (auto* clamped = dynamic_cast<ClampedScrollView*>(enclosingScrollArea());
        clamped && !clamped->isLiveResizeActive())
        clamped->clearAwaitingPostLiveResizeWidthUpdate();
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
    double base = measureBaseContentHeight(*layout_);
    if (std::abs(column - layout_->width()) > 0.5) {
        // What the last paragraphs and the caret add to the text's height does not depend on the width: it
        // is carried over to the height of the paragraphs broken again at the other width.
        const double extra = base - measureBaseContentHeight(layout_->height());
        base = measureBaseContentHeight(layout_->heightAt(column)) + extra;
    }
    return int(std::ceil(base + frameOverscroll(base)));
}

bool MarkdownTextView::isLiveResizeActive() const {
    if (const auto* clamped = dynamic_cast<const ClampedScrollView*>(enclosingScrollArea()))
        return clamped->isLiveResizeActive();
    return liveResize_.isActive();
}

void MarkdownTextView::resizeEvent(QResizeEvent*) {
    const double column = columnWidth(width());
    const bool newColumn = std::abs(column - layout_->width()) >= 0.5;
    // The lines follow the column at once; what else a new size asks for depends on who gave it.
    if (newColumn) layout_->setWidth(column);
    if (isApplyingManagedFrameSize_) {
        // The view sized itself; a new column still needs its tables and its height measured for it.
        if (newColumn) {
            pendingTableWidthChange_ = true;
            scheduleTableWidthChange();
        }
        overlays_->update(true);
        return;
    }
    if (!newColumn) {
        // A managed frame keeps its measured height whatever height it was given.
        if (managingContainer() && enclosingScrollArea()) {
            updateContentHeight(double(width()), QStringLiteral("setFrameSize"));
            applyManagedFrameSize(width());
        }
        overlays_->update(true);
        return;
    }
    pendingFullLayoutMeasure_ = true;
    updateContentHeight(double(width()), QStringLiteral("setFrameSize"));
    auto* clamped = dynamic_cast<ClampedScrollView*>(enclosingScrollArea());
    const bool followsLiveResize = coordinator_->configuration().markdown.rendersTablesDuringLiveResize;
    if (!clamped) liveResize_.start(kLiveResizeSettleMs, this);
    if (clamped && !followsLiveResize && clamped->isLiveResizeActive()) {
        pendingTableWidthChange_ = true;  // flushed when the resize ends
    } else if (clamped && (clamped->isLiveResizeActive() || clamped->isAwaitingPostLiveResizeWidthUpdate())) {
        pendingTableWidthChange_ = true;
        flushPendingTableWidthChange();
        if (!clamped->isLiveResizeActive()) clamped->clearAwaitingPostLiveResizeWidthUpdate();
    } else if (followsLiveResize || clamped) {
        pendingTableWidthChange_ = true;
        scheduleTableWidthChange();
    } else {
        pendingTableWidthChange_ = true;  // once the width settles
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
    pendingFullLayoutMeasure_ = true;
    updateContentHeight(double(width()), QStringLiteral("tableWidthChange"));
    overlays_->update(true);
}

// ---- Reveal ----

void MarkdownTextView::setBottomInset(double inset) {
    bottomInset_ = std::max(inset, 0.0);
}

double MarkdownTextView::uncoveredHeight(QScrollArea* area) const {
    return std::max(area->viewport()->height() - bottomInset_, 0.0);
}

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
    // A view as tall as its content has just grown by the line typed: the layouts above it take its new
    // height first, one level a pass, or the scroll range would stop short of the line.
    if (fitsContent())
        for (int pass = 0; pass < kLayoutLevels; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The floating controls stand over the area that shows the view.
    revealIn(area, widgetRect, bottomInset_);
    // A view as tall as its content scrolls with the page around its own scroll area.
    if (!fitsContent()) return;
    for (QWidget* w = area->parentWidget(); w; w = w->parentWidget()) {
        if (auto* outer = qobject_cast<QScrollArea*>(w); outer && outer->widget()) {
            revealIn(outer, widgetRect, 0);
            return;
        }
    }
}

void MarkdownTextView::revealIn(QScrollArea* area, const QRectF& widgetRect, double bottomInset) {
    const QPointF top = mapTo(area->viewport(), widgetRect.topLeft());
    const double bottom = top.y() + widgetRect.height();
    const double visible = std::max(area->viewport()->height() - bottomInset, 0.0);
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
    const double visible = uncoveredHeight(area);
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
