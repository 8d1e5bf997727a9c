// The scroll view that holds the preview: its offset stays inside the real content (header, text, active
// overscroll), it can restore a requested offset over the next few layouts, and in fits-content mode it
// does not scroll but reports its content height.
#pragma once

#include "tessaline/render/editor_configuration.hpp"

#include <QBasicTimer>
#include <QScrollArea>

#include <chrono>
#include <functional>
#include <optional>

namespace tessaline {

namespace ClampedScroll {

// header + the text part rounded up to a whole point, never below 0.
double contentHeight(double headerHeight, double baseContentHeight, double activeBottomOverscroll);
// The offset pinned to [-topInset, max(-topInset, content - clip)].
double clampedOffset(double y, double topInset, double contentHeight, double clipHeight);

using Clock = std::chrono::steady_clock;

// An offset that the coming layouts try to reach: 8 layouts with a visible clip, at most one second.
class PendingRestore {
  public:
    void schedule(double y, Clock::time_point now);
    void clear();
    bool pending() const { return y_.has_value(); }
    // One layout: the offset to scroll to, or nothing (no restore, expired, or no clip height yet).
    std::optional<double> beginLayout(double clipHeight, Clock::time_point now);
    // After scrolling and clamping: clears itself once within 1 point of the target or out of layouts.
    void endLayout(double reachedY);
    int layoutsLeft() const { return layouts_; }

  private:
    std::optional<double> y_;
    int layouts_ = 0;
    std::optional<Clock::time_point> deadline_;
};

}  // namespace ClampedScroll

class ClampedScrollView : public QScrollArea {
  public:
    explicit ClampedScrollView(QWidget* parent = nullptr);

    void setFitsContent(bool fits);
    bool fitsContent() const { return fitsContent_; }
    // Where the content height comes from for a document that is not a text view container; without it
    // the widget's height counts.
    void setContentHeightSource(std::function<double()> source) { contentHeight_ = std::move(source); }
    // The scrollers the configuration asks for: a vertical one only while scrolling, autohiding ones
    // shown as needed.
    void setScrollers(const ScrollersPolicy& scrollers, HeightBehavior behavior);
    // The safe-area insets as margins around the visible area.
    void setSafeAreaInsets(const SafeAreaInsets& insets);
    const SafeAreaInsets& safeAreaInsets() const { return safeArea_; }
    // The header, the text's measured height and its active overscroll for a text view container; the
    // document's own height otherwise.
    double contentHeight() const;
    void clampScrollOffset();

    // Live resize: width changes that keep coming (the window edge is being dragged; X11 tells no start
    // or end, so a quiet spell of `kLiveResizeSettleMs` ends it). The offset from before it comes back
    // at its end, clamped to the new content.
    static constexpr int kLiveResizeSettleMs = 150;
    bool isLiveResizeActive() const { return liveResize_.isActive(); }
    // The resize has ended and the text column has not yet taken the new width.
    bool isAwaitingPostLiveResizeWidthUpdate() const { return awaitingWidthUpdate_; }
    void clearAwaitingPostLiveResizeWidthUpdate() { awaitingWidthUpdate_ = false; }
    bool needsPostLiveResizeWidthUpdate() const;
    // Runs when a live resize ends, before the offset comes back (the text view's deferred table work).
    std::function<void()> onLiveResizeEnd;
    void scheduleScrollRestore(double y);
    // A scroll of the editor's own wins over a pending restore.
    void cancelScrollRestore() { restore_.clear(); }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    bool fitsContent_ = false;
    SafeAreaInsets safeArea_;
    double topInset_ = 0;
    std::function<double()> contentHeight_;
    ClampedScroll::PendingRestore restore_;
    QBasicTimer liveResize_;
    bool awaitingWidthUpdate_ = false;
    std::optional<double> scrollYBeforeLiveResize_;
    void endLiveResize();
};

}  // namespace tessaline
