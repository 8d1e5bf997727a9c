// A host's header strip at the top of the editor's document, in a clip whose height the controller drives:
// the header's own height while expanded, the collapsed height otherwise. Changes animate over 0.32 s, ease
// in and out; they snap during a live resize, while the editor is not shown, and shortly after a document
// switch.
#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace tessaline {

class NativeTextViewContainer;

class ScrollingHeaderController : public QObject {
  public:
    using Clock = std::chrono::steady_clock;

    ScrollingHeaderController();
    ~ScrollingHeaderController() override;

    // The header becomes the clip's child: it is the controller's until uninstall deletes both.
    void install(QWidget* header, bool expanded, NativeTextViewContainer* container, double collapsedHeight);
    void uninstall(NativeTextViewContainer* container);
    void setExpanded(bool expanded, NativeTextViewContainer* container, double collapsedHeight);
    void clipFrameDidChange(NativeTextViewContainer* container);
    void hostFrameDidChange(NativeTextViewContainer* container);
    void animateHeight(double target, NativeTextViewContainer* container);
    void animationDidFinish(int token, NativeTextViewContainer* container);

    // The wrapper's document switch: height changes snap until now + 0.2 s.
    void snapForDocumentSwitch() { snapHeightChangesUntil = now_() + std::chrono::milliseconds(200); }
    // The header height as the controller drives it.
    double currentHeight() const;
    // The header's own (fitting) height for the clip's width.
    double fittingHeight() const;
    bool animating() const { return animationToken != settledToken; }

    // Test hooks: the clock and the live-resize state.
    void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }
    QVariantAnimation* animation() const { return animation_; }

    QPointer<QWidget> clipView;
    QPointer<QWidget> hostingView;
    bool constantActive = false;  // the constant decides the height; else the header's own height does
    double constant = 0;
    std::optional<bool> lastExpanded;
    int animationToken = 0;
    double animationDuration = 0.32;
    std::optional<Clock::time_point> snapHeightChangesUntil;
    int settledToken = 0;
    std::optional<double> animationTargetHeight;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyHeight(NativeTextViewContainer* container);
    void relayout(NativeTextViewContainer* container);
    bool shouldSnap(NativeTextViewContainer* container) const;

    QPointer<NativeTextViewContainer> container_;
    QVariantAnimation* animation_ = nullptr;
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
    std::function<bool()> liveResize_ = [] { return false; };
};

}  // namespace tessaline
