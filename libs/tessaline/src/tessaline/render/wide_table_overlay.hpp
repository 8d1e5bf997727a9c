// Wide tables scroll sideways: a scroll area laid exactly over each table whose picture is wider than the
// column, showing the picture at its natural width, while the note itself only scrolls vertically. Each
// table keeps its horizontal offset across restyles and edits, keyed by the table's source id.
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessaline {

// A scroll bar with no track: only a thin rounded knob.
class SubtleScroller : public QScrollBar {
  public:
    explicit SubtleScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    // The bar drawn for a knob rectangle: 2 points in from each end, at most 5 points tall, centred; empty
    // when the knob is 1 point or less either way.
    static QRectF knobBar(const QRectF& knob);
    QRectF knobRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class WideTableOverlays;
class WideTableOverlay;

// The picture a wide-table overlay scrolls; a click on it puts the caret at the table's start.
class WideTableImageView : public QWidget {
  public:
    explicit WideTableImageView(WideTableOverlay* owner);
    void setPicture(Picture picture);
    const Picture& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QPointer<WideTableOverlay> ownerOverlay_;
    Picture picture_;
};

class WideTableOverlay : public QScrollArea {
  public:
    WideTableOverlay(std::int64_t sourceID, Picture picture, WideTableOverlays* owner,
                     qsizetype anchorTextLocation, QWidget* parent);

    std::int64_t sourceID() const { return sourceID_; }
    qsizetype anchorTextLocation() const { return anchorTextLocation_; }
    void setAnchorTextLocation(qsizetype location) { anchorTextLocation_ = location; }
    double leftContentInset() const { return leftContentInset_; }
    void setLeftContentInset(double inset) { leftContentInset_ = inset; }
    // The inset the content is shown with; moved only by more than half a point.
    double appliedContentInset() const { return appliedInset_; }
    void applyContentInset(double inset);
    WideTableImageView* tableImageView() const { return imageView_; }
    WideTableOverlays* owner() const { return owner_; }
    // The overlay is on its way out: it no longer reports to its owner.
    void detach() { owner_ = nullptr; }
    double horizontalOffset() const { return horizontalScrollBar()->value(); }
    void scrollTo(double x);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void resizeContent();

    std::int64_t sourceID_;
    qsizetype anchorTextLocation_;
    WideTableOverlays* owner_;
    double leftContentInset_ = 0;
    double appliedInset_ = 0;
    QWidget* content_;
    WideTableImageView* imageView_;
};

// What the placing pass reads of the text view that owns the overlays.
struct WideTableHost {
    QWidget* textView = nullptr;
    const AttributeStore* store = nullptr;  // its length is the text's
    // The laid-out rectangle of a range, in text-container coordinates; empty before layout.
    std::function<QRectF(Range)> boundingRect;
    std::function<void()> ensureLayout;
    // The text container's origin in the text view, and its width.
    std::function<QPointF()> containerOrigin;
    std::function<double()> containerWidth;
    std::function<std::optional<double>()> readingWidth;
    std::function<void(qsizetype)> setCaret;
    // The owner reports every change of the text and its attributes (textReset, textEdited, restyled), so
    // a pass searches the store only where it changed; otherwise each pass searches all of it.
    bool reportsChanges = false;
};

class WideTableOverlays {
  public:
    explicit WideTableOverlays(WideTableHost host);
    ~WideTableOverlays();
    WideTableOverlays(const WideTableOverlays&) = delete;
    WideTableOverlays& operator=(const WideTableOverlays&) = delete;

    // Asks for a pass: deferred and coalesced while overlays exist, unless `immediately`; `force` vouches
    // that layout is current.
    void requestUpdate(bool immediately = false, bool force = false);
    // The placing pass; `ranges` are the tables' when known, else found from the source ids in the store.
    void update(bool layoutIsCurrent, std::optional<std::vector<Range>> ranges = std::nullopt);
    // The reading column moved sideways by `distance`.
    void shift(double distance);
    // Changes, for a host that reports them: a new text (searched whole at the next pass), an edit of
    // `oldLength` units at `start` that became `newLength`, new attributes over ranges.
    void textReset();
    void textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength);
    void restyled(const std::vector<Range>& ranges);
    void removeAll();

    const std::map<std::int64_t, WideTableOverlay*>& overlays() const { return overlays_; }
    const std::map<std::int64_t, double>& savedOffsets() const { return offsets_; }
    bool pending() const { return pending_; }
    int passCount() const { return passes_; }
    const WideTableHost& host() const { return host_; }

  private:
    friend class WideTableOverlay;
    QWidget* hostView() const;
    void remove(std::map<std::int64_t, WideTableOverlay*>::iterator it);
    // The ranges that carry a table's source id in `range` (merged where one id goes on), in text order.
    std::vector<Range> tablesIn(Range range) const;
    // The tables' ranges now: the last ones kept where nothing changed, the changed stretches searched.
    std::vector<Range> currentTables();

    WideTableHost host_;
    std::map<std::int64_t, WideTableOverlay*> overlays_;
    std::map<std::int64_t, double> offsets_;
    bool pending_ = false;
    int passes_ = 0;
    // For a host that reports changes: the tables found so far and what changed since.
    std::vector<Range> tables_;
    std::vector<Range> changed_;
    bool searchAll_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessaline
