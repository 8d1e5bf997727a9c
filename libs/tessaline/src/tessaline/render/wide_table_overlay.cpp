#include "tessaline/render/wide_table_overlay.hpp"

#include "tessaline/render/pictures.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <set>

namespace tessaline {

// ---- SubtleScroller ----

SubtleScroller::SubtleScroller(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (orientation == Qt::Horizontal) setFixedHeight(11);
}

QRectF SubtleScroller::knobBar(const QRectF& knob) {
    if (!(knob.width() > 1 && knob.height() > 1)) return {};
    const double dy = std::max((knob.height() - 5) * 0.5, 0.0);
    return knob.adjusted(2, dy, -2, -dy);
}

QRectF SubtleScroller::knobRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void SubtleScroller::paintEvent(QPaintEvent*) {
    const QRectF bar = knobBar(knobRect());
    if (bar.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f * 0.3f);
    QPainterPath path;
    path.addRoundedRect(bar, bar.height() * 0.5, bar.height() * 0.5);
    painter.fillPath(path, colour);
}

// ---- WideTableImageView ----

WideTableImageView::WideTableImageView(WideTableOverlay* owner) : ownerOverlay_(owner) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void WideTableImageView::setPicture(Picture picture) {
    picture_ = std::move(picture);
    if (picture_) resize(int(std::ceil(picture_->width)), int(std::ceil(picture_->height)));
    update();
}

void WideTableImageView::paintEvent(QPaintEvent*) {
    if (!picture_) return;
    QPainter painter(this);
    drawPicture(painter, picture_, QRectF(0, 0, picture_->width, picture_->height), palette());
}

void WideTableImageView::mousePressEvent(QMouseEvent* event) {
    WideTableOverlay* overlay = ownerOverlay_.data();
    WideTableOverlays* owner = overlay ? overlay->owner() : nullptr;
    if (owner && owner->host().textView && owner->host().store && owner->host().setCaret) {
        const qsizetype anchor = overlay->anchorTextLocation();
        if (anchor >= 0 && anchor <= owner->host().store->length()) {
            if (owner->host().textView->window()) owner->host().textView->setFocus(Qt::MouseFocusReason);
            owner->host().setCaret(anchor);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// ---- WideTableOverlay ----

WideTableOverlay::WideTableOverlay(std::int64_t sourceID, Picture picture, WideTableOverlays* owner,
                                   qsizetype anchorTextLocation, QWidget* parent)
    : QScrollArea(parent),
      sourceID_(sourceID),
      anchorTextLocation_(anchorTextLocation),
      owner_(owner),
      content_(new QWidget),
      imageView_(new WideTableImageView(this)) {
    setObjectName(QStringLiteral("wideTableOverlay"));
    setHorizontalScrollBar(new SubtleScroller(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    setAutoFillBackground(false);
    imageView_->setParent(content_);
    imageView_->setPicture(std::move(picture));
    setWidget(content_);
    resizeContent();
}

void WideTableOverlay::resizeContent() {
    const QSize image = imageView_->size();
    imageView_->move(int(std::round(appliedInset_)), 0);
    content_->resize(int(std::round(appliedInset_)) + image.width(), image.height());
}

void WideTableOverlay::applyContentInset(double inset) {
    if (std::abs(appliedInset_ - inset) <= 0.5) return;
    appliedInset_ = inset;
    resizeContent();
}

void WideTableOverlay::scrollTo(double x) {
    // The range may not be known yet when the overlay has not been laid out.
    const int room = std::max(content_->width() - width(), 0);
    if (horizontalScrollBar()->maximum() < room) horizontalScrollBar()->setRange(0, room);
    horizontalScrollBar()->setValue(int(std::round(x)));
}

void WideTableOverlay::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint delta = pixels.isNull() ? event->angleDelta() : pixels;
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        QScrollArea::wheelEvent(event);
        event->accept();
        return;
    }
    event->ignore();  // the note scrolls
}

void WideTableOverlay::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    if (verticalScrollBar()->value() != 0) verticalScrollBar()->setValue(0);  // the table stays level
    if (owner_) owner_->offsets_[sourceID_] = horizontalScrollBar()->value();
}

// ---- The placing pass ----

WideTableOverlays::WideTableOverlays(WideTableHost host) : host_(std::move(host)) {}

WideTableOverlays::~WideTableOverlays() {
    *alive_ = false;
    for (auto& [id, overlay] : overlays_) delete overlay;
}

QWidget* WideTableOverlays::hostView() const {
    const bool reading = host_.readingWidth && host_.readingWidth().has_value();
    if (!reading || !host_.textView->parentWidget()) return host_.textView;
    return host_.textView->parentWidget();
}

void WideTableOverlays::requestUpdate(bool immediately, bool force) {
    if (!immediately && !overlays_.empty()) {
        if (pending_) return;
        pending_ = true;
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, host_.textView, [this, alive] {
            if (alive.expired() || !pending_) return;
            pending_ = false;
            update(false);
        });
        return;
    }
    pending_ = false;
    update(force);
}

void WideTableOverlays::remove(std::map<std::int64_t, WideTableOverlay*>::iterator it) {
    WideTableOverlay* overlay = it->second;
    overlays_.erase(it);
    overlay->detach();
    overlay->hide();
    overlay->deleteLater();  // it may be handling the click that led here
}

void WideTableOverlays::removeAll() {
    while (!overlays_.empty()) remove(overlays_.begin());
}

void WideTableOverlays::update(bool layoutIsCurrent, std::optional<std::vector<Range>> ranges) {
    ++passes_;
    if (!host_.textView || !host_.store || !host_.boundingRect || !host_.containerWidth ||
        !host_.containerOrigin) {
        removeAll();
        return;
    }
    const double containerWidth = host_.containerWidth();
    if (!std::isfinite(containerWidth) || containerWidth <= 0) return;
    const AttributeStore& store = *host_.store;
    QWidget* host = hostView();
    const std::optional<double> reading = host_.readingWidth ? host_.readingWidth() : std::nullopt;

    if (!ranges) {
        std::vector<Range> found = currentTables();
        if (found.empty()) {
            removeAll();
            return;
        }
        ranges = std::move(found);
    }
    if (!layoutIsCurrent && host_.ensureLayout) host_.ensureLayout();

    std::set<std::int64_t> seen;
    for (const Range range : *ranges) {
        if (range.location < 0 || range.location == kNotFound || range.length <= 0 ||
            range.end() > store.length())
            continue;
        const TextAttributes& at = store.attributesAt(range.location);
        const auto idIt = at.find(AttributeKey::ScrollableBlockSourceID);
        const auto* id = idIt == at.end() ? nullptr : std::get_if<std::int64_t>(&idIt->second);
        if (!id) continue;
        const auto picIt = at.find(AttributeKey::LatexRenderedImage);
        const Picture* picture = picIt == at.end() ? nullptr : std::get_if<Picture>(&picIt->second);
        if (!picture || !*picture) continue;
        seen.insert(*id);
        const QRectF rect = host_.boundingRect(range);
        if (rect.isEmpty()) continue;
        double height = (*picture)->height;
        if (const auto h = at.find(AttributeKey::ScrollableBlockTotalHeight); h != at.end()) {
            if (const auto* v = std::get_if<double>(&h->second)) height = *v;
        }
        const QPointF inView = host_.containerOrigin() + rect.topLeft();
        const QPointF inHost = host == host_.textView ? inView : host_.textView->mapTo(host, inView);
        QRectF frame;
        double inset = 0;
        if (!reading) {
            frame = QRectF(inView.x(), inHost.y(), containerWidth, height);
        } else {
            frame = QRectF(0, inHost.y(), host->width(), height);
            inset = std::max(inHost.x(), 0.0);
        }
        const QRect pixels(int(std::round(frame.x())), int(std::round(frame.y())),
                           int(std::round(frame.width())), int(std::round(frame.height())));
        if (const auto existing = overlays_.find(*id); existing != overlays_.end()) {
            WideTableOverlay* overlay = existing->second;
            if (overlay->geometry() != pixels) overlay->setGeometry(pixels);
            overlay->setLeftContentInset(inset);
            overlay->applyContentInset(inset);
            if (overlay->tableImageView()->picture() != *picture)
                overlay->tableImageView()->setPicture(*picture);
            overlay->setAnchorTextLocation(range.location);
            continue;
        }
        auto* overlay = new WideTableOverlay(*id, *picture, this, range.location, host);
        overlay->setGeometry(pixels);
        overlay->setLeftContentInset(inset);
        overlay->applyContentInset(inset);
        overlay->show();
        overlays_[*id] = overlay;
        if (const auto saved = offsets_.find(*id); saved != offsets_.end() && saved->second > 0)
            overlay->scrollTo(saved->second);
    }
    for (auto it = overlays_.begin(); it != overlays_.end();) {
        const auto next = std::next(it);
        if (!seen.count(it->first)) remove(it);
        it = next;
    }
}

std::vector<Range> WideTableOverlays::tablesIn(Range range) const {
    const AttributeStore& store = *host_.store;
    std::vector<Range> found;
    std::optional<std::int64_t> last;
    store.forEachRun(range, [&](Range run, std::uint32_t, const TextAttributes& attributes) {
        const auto it = attributes.find(AttributeKey::ScrollableBlockSourceID);
        const std::int64_t* id = it == attributes.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
        if (id && last == *id && !found.empty() && found.back().end() == run.location) {
            found.back().length += run.length;
        } else if (id) {
            found.push_back(run);
        }
        last = id ? std::optional(*id) : std::nullopt;
    });
    return found;
}

namespace {

std::optional<std::int64_t> sourceIDAt(const AttributeStore& store, qsizetype at) {
    if (at < 0 || at >= store.length()) return std::nullopt;
    const TextAttributes& a = store.attributesAt(at);
    const auto it = a.find(AttributeKey::ScrollableBlockSourceID);
    const std::int64_t* id = it == a.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    return id ? std::optional(*id) : std::nullopt;
}

}  // namespace

std::vector<Range> WideTableOverlays::currentTables() {
    const AttributeStore& store = *host_.store;
    if (!host_.reportsChanges || searchAll_) {
        tables_ = tablesIn({0, store.length()});
        changed_.clear();
        searchAll_ = false;
        return tables_;
    }
    if (changed_.empty()) return tables_;
    // Each changed stretch widened to the whole of any table it meets, then searched again.
    std::vector<Range> stretches;
    for (Range r : changed_) {
        qsizetype from = std::clamp<qsizetype>(r.location, 0, store.length());
        qsizetype to = std::clamp<qsizetype>(r.end(), from, store.length());
        Range effective;
        for (auto id = sourceIDAt(store, from - 1); id && sourceIDAt(store, from - 1) == id;) {
            store.attributesAt(from - 1, &effective);
            from = effective.location;
        }
        for (auto id = sourceIDAt(store, to); id && sourceIDAt(store, to) == id;) {
            store.attributesAt(to, &effective);
            to = effective.end();
        }
        stretches.push_back({from, to - from});
    }
    changed_.clear();
    std::sort(stretches.begin(), stretches.end(), [](Range a, Range b) { return a.location < b.location; });
    std::vector<Range> merged;
    for (Range r : stretches) {
        if (!merged.empty() && r.location <= merged.back().end())
            merged.back().length = std::max(merged.back().end(), r.end()) - merged.back().location;
        else
            merged.push_back(r);
    }
    std::vector<Range> next;
    auto kept = tables_.begin();
    for (Range stretch : merged) {
        for (; kept != tables_.end() && kept->location < stretch.location; ++kept)
            if (kept->end() <= stretch.location) next.push_back(*kept);
        while (kept != tables_.end() && kept->location < stretch.end()) ++kept;
        for (Range found : tablesIn(stretch)) next.push_back(found);
    }
    for (; kept != tables_.end(); ++kept) next.push_back(*kept);
    tables_ = std::move(next);
    return tables_;
}

void WideTableOverlays::textReset() {
    searchAll_ = true;
    tables_.clear();
    changed_.clear();
}

void WideTableOverlays::textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength) {
    if (searchAll_) return;
    const qsizetype oldEnd = start + oldLength, delta = newLength - oldLength;
    // Tables after the edit move with the text; one the edit meets is searched again with it.
    auto move = [&](std::vector<Range>& ranges, bool dropMet) {
        std::vector<Range> out;
        out.reserve(ranges.size());
        for (Range r : ranges) {
            if (r.location >= oldEnd && !(r.location == start && oldLength == 0))
                out.push_back({r.location + delta, r.length});
            else if (r.end() <= start)
                out.push_back(r);
            else if (!dropMet)
                out.push_back({std::min(r.location, start),
                               std::max(r.end() + delta, start + newLength) - std::min(r.location, start)});
        }
        ranges = std::move(out);
    };
    move(tables_, true);
    move(changed_, false);
    changed_.push_back({start, newLength});
}

void WideTableOverlays::restyled(const std::vector<Range>& ranges) {
    if (searchAll_) return;
    changed_.insert(changed_.end(), ranges.begin(), ranges.end());
}

void WideTableOverlays::shift(double distance) {
    if (!host_.readingWidth || !host_.readingWidth() || overlays_.empty()) return;
    QWidget* host = host_.textView->parentWidget() ? host_.textView->parentWidget() : host_.textView;
    for (auto& [id, overlay] : overlays_) {
        QRect frame = overlay->geometry();
        frame.setX(0);
        frame.setWidth(host->width());
        overlay->setGeometry(frame);
        overlay->setLeftContentInset(std::max(overlay->leftContentInset() + distance, 0.0));
        overlay->applyContentInset(overlay->leftContentInset());
    }
}

}  // namespace tessaline
