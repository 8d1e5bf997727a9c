// The document of the editor's scroll view: the text view, shifted right to centre a reading column and down
// below an optional header strip that spans the full width and scrolls away with the text. The container
// sizes its own height (at least the visible area while scrolling; header plus text when it fits its
// content) and hands drags over itself or the header to the text view.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tessaline {

// What the container and its scroll view read of a text view that manages its own frame: the measured
// height of its laid-out text and the room below it, and the work they hand it.
class ManagedTextFrame {
  public:
    virtual ~ManagedTextFrame() = default;
    virtual double baseContentHeight() const = 0;
    virtual double activeBottomOverscroll() const = 0;
    // Measures again with a full layout (the scroll offset lies past the measured end).
    virtual void remeasureFully() = 0;
    // A table width change deferred during a live resize runs now.
    virtual void flushPendingTableWidthChange() = 0;
    // Sizes the container and centres the reading column in it.
    virtual void updateColumnLayout(double containerWidth) = 0;
    virtual std::optional<double> readingWidth() const = 0;
    // The container took this view: it gives the container its settings and sizes itself in it.
    virtual void attachedToContainer() = 0;
    // The header above it changed height: the room below the text follows.
    virtual void headerHeightDidChange() = 0;
};

class NativeTextViewContainer : public QWidget {
  public:
    struct Settings {
        std::optional<double> readingWidth;
        double horizontalInset = 0;
        bool fitsContent = false;
    };

    explicit NativeTextViewContainer(QWidget* parent = nullptr);
    ~NativeTextViewContainer() override;

    // (containerWidth − readingWidth − 2 × inset) / 2, floored, not below 0.
    static double columnOrigin(double containerWidth, double readingWidth, double horizontalInset);
    // Header plus text in fits-content mode; otherwise at least the visible area.
    static double wantedHeight(bool fitsContent, double clipHeight, double headerHeight, double textHeight);

    void setTextView(QWidget* textView);
    QWidget* textView() const { return textView_; }
    // The text view's managed frame, when it has one.
    ManagedTextFrame* managedFrame() const { return dynamic_cast<ManagedTextFrame*>(textView_.data()); }
    // The text's share of the content: the text view's measured height and overscroll rounded up to a whole
    // point (its frame height without a managed frame), never below 0.
    double textPartHeight() const;
    void setSettings(const Settings& settings);
    const Settings& settings() const { return settings_; }

    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height);
    double columnOriginX() const { return columnOriginX_; }
    void setColumnOriginX(double x) { columnOriginX_ = x; }
    QWidget* headerClip() const { return headerClip_; }
    void setHeaderClip(QWidget* clip) { headerClip_ = clip; }
    bool isRestacking() const { return isRestacking_; }

    void restack(bool updateTextWidth);
    void applyColumnOrigin();
    // Files dragged over the header go to the text view while it takes file drops, even over header
    // controls that take drops themselves (a title field); clicks still reach the header.
    void installHeaderDropCatcher(QWidget* headerClip);
    void detachHeader();
    // Accepts drags exactly when the text view takes file drops.
    void updateDragRegistration();
    // The visible height of the enclosing scroll area, 0 without one.
    double clipHeight() const;
    // For tests: runs `during` inside a restack.
    void whileRestacking(const std::function<void()>& during);

    // The scroll area sizes the container by its wanted height for the clip's width.
    bool hasHeightForWidth() const override { return textView_ != nullptr; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class HeaderDropCatcher;
    friend class HeaderDropCatcher;
    std::unique_ptr<HeaderDropCatcher> headerDropCatcher_;
    QPointer<QWidget> textView_;
    double headerHeight_ = 0;
    bool isRestacking_ = false;
    double columnOriginX_ = 0;
    QPointer<QWidget> headerClip_;
    Settings settings_;
    std::function<void(double)> columnLayout_;
};

}  // namespace tessaline
