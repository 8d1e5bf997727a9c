// The floating marker of a recording that runs in the background: a ribbon at the right edge of the primary
// screen's available area, the product mark and the running time; under the pointer it widens to the
// note's title, its folder and a stop button, which leads the widened ribbon so that it never lands under the
// pointer that widened it. A click shows the recording, a drag moves the ribbon up or
// down, and the place is remembered. One controller per process owns the window; the recording's state
// holds whether it is expanded and where it stands, changed only through the recording's actions.
//
// The window places itself, which only X11 allows: under native Wayland the marker is not shown.
#pragma once

#include "Shared/RecordingPreferencesClient.hpp"
#include "Recording/RecordingView.hpp"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class MarkerView;

class MarkerPanelController : public QObject {
    Q_OBJECT
  public:
    // The available area of the primary screen (the screen minus panels and docks), none without a screen.
    using VisibleFrame = std::function<std::optional<QRect>()>;

    static constexpr qreal kMinCollapsedWidth = 104;
    static constexpr qreal kExpandedWidth = 292;
    static constexpr qreal kCollapsedHeight = 42;
    static constexpr qreal kExpandedHeight = 56;
    static constexpr qreal kMargin = 12;  // the transparent room for the ribbon's shadow
    static constexpr double kDefaultY = 0.3;

    explicit MarkerPanelController(RecordingPreferencesClient preferences, VisibleFrame visibleFrame = {},
                                   QObject* parent = nullptr);
    ~MarkerPanelController() override;

    // The process's controller over the registered preferences and the primary screen; made on first use.
    static MarkerPanelController& shared();
    // The shared controller once something made it, else none.
    static MarkerPanelController* existing();
    static std::optional<QRect> primaryVisibleFrame();

    // Shows the marker of this recording; the same recording while shown changes nothing.
    void show(const RecordingViewStore& store);
    void hide();
    void screenParametersChanged();

    // The ribbon's rectangle on screen from the state's place and expansion (unclamped).
    std::optional<QRectF> ribbonFrame() const;
    // Moves the window around the ribbon; only a change of the expansion animates.
    void relayout(bool animated);
    // The collapsed ribbon's measured width; at least 104, ignored while expanded.
    void collapsedWidthChanged(qreal width);
    // One step of a drag: the pointer's vertical travel since the press (down positive) and its screen y.
    void drag(qreal translationHeight, qreal pointerY);
    void endDrag();
    bool isDragging() const { return dragStart_.has_value(); }

    // A fraction kept so the 42-point ribbon has 7 points of the area above and below it.
    static double clampY(double y, double height);

    QWidget* panel() const { return panel_; }

  private:
    struct DragStart {
        qreal pointerY;
        double y;
    };

    void place(bool animated);
    const RecordingFeature::State* state() const;
    void send(RecordingFeature::Action action) const;

    RecordingPreferencesClient preferences_;
    VisibleFrame visibleFrame_;
    QPointer<QWidget> panel_;
    bool quitting_ = false;  // the application is about to quit: no panel is made
    std::optional<RecordingViewStore> store_;
    QUuid shownMeeting_;
    QPointer<MarkerView> view_;
    qreal collapsedWidth_ = kMinCollapsedWidth;
    std::optional<DragStart> dragStart_;
};

// The ribbon's content: the badge, the time or the details, the stop button; it turns hovers, clicks and
// drags into the controller's steps and the recording's actions.
class MarkerView : public QWidget {
    Q_OBJECT
  public:
    MarkerView(RecordingViewStore store, MarkerPanelController& controller, QWidget* parent);

    // Shows the recording: a click without a drag, or the default accessibility action.
    void open();
    // "0:05" since the timer's start.
    QString timeText() const;
    // The width the collapsed ribbon's content needs.
    qreal measuredCollapsedWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render(const RecordingFeature::State& state, bool expandedChanged);
    void updateHover(std::optional<QPointF> pointer);
    void tick();

    RecordingViewStore store_;
    MarkerPanelController& controller_;
    QWidget* stop_;
    std::optional<QPointF> pressedAt_;
    bool isHovering_ = false;
    std::optional<bool> lastExpanded_;
};
