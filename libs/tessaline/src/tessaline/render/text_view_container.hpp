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
    void setSettings(const Settings& settings);
    const Settings& settings() const { return settings_; }
    // Replaces the column layout of the reading width (the text view's own, when it has one).
    void setColumnLayout(std::function<void(double containerWidth)> layout) {
        columnLayout_ = std::move(layout);
    }

    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height) { headerHeight_ = height; }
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

  protected:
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
