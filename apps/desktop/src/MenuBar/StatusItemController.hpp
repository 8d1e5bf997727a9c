// The application's presence in the tray: it owns the status item, the main panel hanging from it (the
// menu-bar panel view) and the notice panel, and keeps them in step with the state the root side gives it
// (the menu bar's, the notices' and the tray's reading of the root state). It draws the icon
// for the icon state, shows and hides the panels, asks for the main window when the root counts a request, a
// stop waits for confirmation or a recording begins, shows the recording marker, keeps `isAppActive` in step
// and turns outside clicks, Escape and icon clicks into the menu bar's actions. Window work runs on the turn after the
// state change that asked for it. Without a tray host the main window's menu opens the same panel. The panels
// hang from the icon's rectangle (XEmbed), else from the point the host gave with the click
// (StatusNotifierItem), else from the top right corner of the screen.
#pragma once

#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/PanelViews.hpp"
#include "MenuBar/StatusItem.hpp"
#include "MenuBar/StatusItemMenus.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NoticeStackView;
class QMenu;
class QPropertyAnimation;
class QParallelAnimationGroup;

// A frameless panel above other windows; it paints nothing itself (its content draws the card).
class AnchoredPanel : public QWidget {
  public:
    explicit AnchoredPanel(bool takesFocus, QWidget* parent = nullptr);
    // Escape pressed in the panel; the key goes no further.
    std::function<void()> escape;
    // The panel lost activation to something outside it and its popups.
    std::function<void()> deactivated;
    std::function<void(bool)> hovered;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

using NoticesViewStore = feature::ViewStore<NoticesFeature::State, NoticesFeature::Action>;

// What the tray reads of the root state.
struct TrayState {
    int iconState = 0;
    // Counts the root's requests for the main window.
    std::int64_t windowRequests = 0;
    bool isConfirmingStop = false;
    bool isRecording = false;
    // Where the recording's timer counts from, while one runs.
    std::optional<feature::Date> recordingSince;
    bool showsMarker = false;
    bool isAppActive = false;
    friend bool operator==(const TrayState&, const TrayState&) = default;
};

// What the controller reads and where its actions go, given by the root side.
struct StatusItemInputs {
    // The main panel's inputs: the menu bar's store and the recording's among them.
    PanelInputs panel;
    NoticesViewStore notices;
    // The tray's reading of the root state now; none without a state.
    std::function<std::optional<TrayState>()> tray;
    // Calls back after every batch, as long as the observation is held.
    std::function<feature::Observation(std::function<void()>)> observe;
    // The application became active (true) or resigned (false).
    std::function<void(bool)> activityChanged;
    // A notice's meeting: its title and length, none when it is not known.
    std::function<std::optional<NoticeMeeting>(const QUuid&)> meeting;
    // The list menu's entries now.
    std::function<std::vector<ListMenuEntry>()> listEntries;
};

class StatusItemController : public QObject {
  public:
    // What the controller asks of the desktop; tests give their own.
    struct Platform {
        std::function<void()> openMainWindow;
        // A window other than the panels and their popups has focus.
        std::function<bool()> isAppActive;
        std::function<QPoint()> cursor;
        // The available area of the screen at a point; with none, of the primary screen.
        std::function<QRect(std::optional<QPoint>)> availableGeometry;
        // Runs a menu at a point until it closes.
        std::function<void(QMenu&, QPoint)> execMenu;
        // Shows the running recording's marker (true) or hides it.
        std::function<void(bool)> marker;
        std::function<bool()> reduceMotion;
        // The clock the icon's tooltip counts a recording by; unset, the system's.
        std::function<feature::Date()> now;

        // The live desktop around the main window, with the host's marker of the running recording.
        static Platform live(QWidget* mainWindow, std::function<void(bool)> marker);
    };

    StatusItemController(StatusItemInputs inputs, std::unique_ptr<StatusItem> item, Platform platform,
                         PanelEnvironment environment, QObject* parent = nullptr);
    ~StatusItemController() override;

    AnchoredPanel* panel() const { return panel_; }
    AnchoredPanel* noticePanel() const { return noticePanel_; }
    MenuBarPanelView* panelView() const;
    std::int64_t noticeGeneration() const { return noticeGeneration_; }
    qreal scrollLimit() const { return scrollLimit_; }
    int iconState() const { return iconState_; }
    StatusItem& item() { return *item_; }

    // Opens the panel under `anchor` (the main window's menu when no tray host shows the icon), or closes it
    // when it is open.
    void toggleFrom(const QRect& anchor);
    bool isHosted() const { return item_->isHosted(); }
    // A tray host appeared or went, with whether one shows the icon now.
    std::function<void(bool)> hostChanged;
    void showListMenu();
    void showSnoozeMenu(const std::string& noticeID);
    // Re-places the main panel (or the notice panel) under the icon; the frame, none without a screen.
    std::optional<QRect> place(AnchoredPanel* panel, bool apply);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Glue {
        std::int64_t windowRequests = 0;
        bool isConfirmingStop = false;
        bool isRecording = false;
        bool showsMarker = false;
        bool operator==(const Glue&) const = default;
    };
    struct Snapshot {
        int iconState = 0;
        Glue glue;
        bool isOpen = false;
        bool showsNotices = false;
        bool operator==(const Snapshot&) const = default;
    };

    void observed();
    void renderIcon(int state);
    // The bar's scheme again (the portal, the bar's colour); the icon is drawn again when it changed.
    void followBar();
    void apply(const Glue& glue);
    void updatePanel(bool isOpen);
    void updateNoticePanel(bool visible);
    NoticeStackView* noticeStack() const;
    NoticeStackView* makeNoticeStack(bool reduceMotion);
    void renderNotices(const NoticesFeature::State& notices);
    void syncActivity();
    void iconClicked();
    void closeForOutside();
    bool isInsidePanel(const QWidget* window) const;
    QRect anchor() const;
    // The icon's tooltip and status: what is happening, recording and for how long.
    void renderActivity();

    const MenuBarViewStore& menuBar() const { return inputs_.panel.menuBar; }

    StatusItemInputs inputs_;
    std::unique_ptr<StatusItem> item_;
    Platform platform_;
    PanelEnvironment environment_;
    feature::Observation observation_;
    std::optional<Snapshot> posted_;
    NoticesFeature::State renderedNotices_;
    std::optional<Glue> glue_;
    int iconState_ = -1;
    std::optional<feature::Date> recordingSince_;
    QTimer* activityClock_;
    MenuBarIcon::BarScheme barScheme_;
    qreal scrollLimit_ = 420;
    AnchoredPanel* panel_;
    AnchoredPanel* noticePanel_;
    QPointer<QParallelAnimationGroup> noticeAnimation_;
    std::int64_t noticeGeneration_ = 0;
    std::optional<QRect> openAnchor_;  // set while the panel hangs from something other than the icon
    std::optional<QPoint> activationPoint_;  // where the host last said the icon was clicked
    QElapsedTimer sinceDeactivationClose_;
};
