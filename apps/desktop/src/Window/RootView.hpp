// The whole content of the main window: from the root state alone it picks the name step, the permissions
// step, sign-in, the loading spinner or the signed-in layout (sidebar, page stack, recording view or pill),
// and it hosts every sheet and alert the root presents. It keeps nothing of its own between renders beyond
// the widgets it shows; what the user does reaches the root store as actions.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootAlerts.hpp"

#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class RecordingPill;
class StorageBanner;
class QStackedWidget;

namespace pelmoset {
class MainWindow;
}

// What fills the window, in the order the root state is asked.
enum class RootContent { nameStep, permissions, signIn, loading, signedIn, storeUnavailable };
RootContent rootContent(const AppFeature::State& state);

// The root page of the signed-in stack, by the sidebar's selection; a team or folder no longer held
// shows home.
enum class RootPage { suggestions, reminders, team, folder, home, search };
RootPage rootPage(const AppFeature::State& state);

// The recording replaces the page area while it is presented and shown; otherwise the pill stands in.
bool showsRecordingView(const AppFeature::State& state);
bool showsRecordingPill(const AppFeature::State& state);
// The failed save of the meeting the window shows (its recording page, or its page on top of the stack).
std::optional<StorageFailure> shownStorageFailure(const AppFeature::State& state);

// Every view the root shows, by the place it takes.
enum class RootSlot {
    nameStep,
    permissionsStep,
    signIn,
    sidebar,
    recording,
    suggestionsPage,
    remindersPage,
    teamPage,
    folderPage,
    homePage,
    searchPage,
    meetingPage,
    teamSettingsPage,
    accountPage,
    permissionsPage,
    createTeamSheet,
    createFolderSheet,
    editFolderSheet,
    listSheet,
    invitationSheet,
    signInSheet,
    storeUnavailable,
};
// The slot's view for the state at hand; a slot the state gives no view for is reported as an issue.
QWidget* makeRootSlot(RootSlot slot, const RootViewStore& store);
// The objectName the slot's view carries.
QString rootSlotName(RootSlot slot);

class RootView : public QWidget {
  public:
    // The sheets, each a window-modal dialog open while its presented state exists.
    enum class Sheet { createTeam, createFolder, editFolder, list, invitation, signIn };
    static constexpr std::size_t sheetCount = 6;

    explicit RootView(RootViewStore store, QWidget* parent = nullptr);

    // The dialog of this sheet while it is open.
    QDialog* sheet(Sheet which) const;
    const RootAlerts& alerts() const { return *alerts_; }
    // The part of the window the keyboard belongs in: the full-window step, or beside the sidebar the
    // recording's page or the page in front.
    QWidget* shownPage() const;
    QWidget* sidebar() const { return sidebarHolder_; }

  private:
    void render(feature::qt::Reader<AppFeature::State>& read);
    void renderSignedIn(feature::qt::Reader<AppFeature::State>& read);
    void renderPages(const feature::StackState<AppPath::State>& path);
    void renderSheets(feature::qt::Reader<AppFeature::State>& read);
    void showSlot(QWidget* holder, std::optional<RootSlot>& shown, RootSlot slot);
    void observeApplication();

    RootViewStore store_;
    QStackedWidget* content_;
    std::array<QWidget*, 6> holders_{};
    std::array<std::optional<RootSlot>, 6> shown_{};
    bool shownSetAsideFailed_ = false;  // of the store-unavailable page shown
    QWidget* sidebarHolder_;
    std::optional<RootSlot> sidebarShown_;
    QStackedWidget* area_;
    StorageBanner* storageBanner_;  // over the page area
    QWidget* recordingHolder_;
    std::optional<RootSlot> recordingShown_;
    QStackedWidget* pages_;
    std::optional<std::pair<RootPage, QUuid>> rootPageShown_;
    std::vector<std::pair<feature::StackElementId, std::size_t>> pushed_;
    // For each pushed page, the control that had the keyboard as it opened: it takes the keyboard back when
    // the page goes.
    std::vector<QPointer<QWidget>> openers_;
    QWidget* pill_;
    RecordingPill* pillCapsule_;
    std::array<QPointer<QDialog>, sheetCount> sheets_;
    RootAlerts* alerts_;
    Qt::ApplicationState lastState_;
    // Asks the keyboard's keeper to look at the page shown again, after the render that changed it.
    std::function<void()> keepKeyboard_;
};

// The window's commands and URL handler on the root store: "New note" follows `canStartNote`.
void connectWindow(pelmoset::MainWindow& window, const RootViewStore& store);

// Tells the store that the application quits, once every editor has handed over what it took in: the
// store then holds every key typed when it takes the edits to write.
void sendWillTerminate(const RootViewStore& store);
