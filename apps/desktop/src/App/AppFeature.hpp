// The root feature: the whole application's state as one value, every action that can reach it, the page
// stack and the sheet slot, and the small status values the root keeps. Only the root's reduce step
// writes the state, one action at a time on the main thread; effects send actions.
//
// The session's states (`accountStatus`, and `isWipingLocalData` beside it), the action behind each move:
//
//   loading ──AccountLoaded without a session, or a refused refresh (MeFinished) of one without a cached
//             account──▶ signed out
//   loading ──AccountLoaded with a session and its cached account, or MeFinished then AccountAdopted──▶ ready
//   signed out ──AccountAdopted (a known person) or the name sheet's end (Naming, a new account)──▶ ready
//   ready ──RemoteStatusChanged (SessionEnded, Disconnected), a refused refresh, or a page's or sheet's
//           SessionEnded──▶ session ended
//   session ended ──MeFinished (the server takes the session again) or AccountAdopted (signed in
//           again)──▶ ready
//   ready | session ended ──SignOutConfirmed or the account page's SignOutRequested, then SignedOut──▶
//           signed out
//   ready | session ended ──RemoteStatusChanged (AccountDeleted) or AccountDeleted──▶ wiping (once a running
//           recording has stopped) ──LocalDataWiped──▶ signed out
//
// What each guarantees:
// - loading: nothing is shown of an account; a sign-in link waits (`pendingSignInCode`) until it is known.
// - signed out: no session and no account; the sign-in sheet is offered; the store keeps the last
//   person's notes (a sign-out leaves them; the next account that is another person's wipes them).
// - ready: `session` and `account` are set and the store has adopted the account; the session's loads and
//   observers run, invitations are previewed and presented, and the sync engine holds the session.
// - session ended: the account and every local note stay readable and editable; the server refuses the
//   session, so nothing syncs; the window offers to sign in again.
// - wiping: the local data is being deleted; it ends signed out with the account's data forgotten.
#pragma once

#include "Account/SignInFeature.hpp"
#include "AccountRecords.hpp"
#include "App/AppDependencies.hpp"
#include "App/AppDestination.hpp"
#include "App/AppPath.hpp"
#include "App/RootSession.hpp"
#include "Meetings/MeetingFeature.hpp"
#include "MenuBar/MenuBarFeature.hpp"
#include "MenuBar/NoticesFeature.hpp"
#include "Permissions/NameFeature.hpp"
#include "Permissions/PermissionsFeature.hpp"
#include "Recording/RecordingFeature.hpp"
#include "Reminders/RemindersFeature.hpp"
#include "Shared/CallInput.hpp"
#include "Shared/DateComponents.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Shared/StorageFailure.hpp"
#include "Shared/SyncValues.hpp"
#include "Shared/Workspace.hpp"
#include "StoreRecords.hpp"
#include "Sync/AccountModels.hpp"
#include "SyncRecords.hpp"
#include "Updates/UpdatesFeature.hpp"

#include "feature/cases.hpp"
#include "feature/date.hpp"
#include "feature/effect.hpp"
#include "feature/fields.hpp"
#include "feature/identified_array.hpp"
#include "feature/names.hpp"
#include "feature/navigation.hpp"
#include "feature/store.hpp"

#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

using Session = client_core::Session;
using AccountError = client_core::AccountError;

// What the user asked for by answering a notice or by a shortcut of the menu-bar panel; the root sends it
// to itself so that both lead to one set of steps.
struct NoticeResponse {
    enum class Kind {
        openReminder,
        completeReminder,
        snoozeReminder,
        openSuggestions,
        openNote,
        record,
        open
    };
    Kind kind = Kind::open;
    // The reminder of the three reminder cases, the meeting of `openNote`, the meeting of `openSuggestions`
    // when one is given; absent otherwise.
    std::optional<QUuid> id;
    NoticesFeature::Snooze snooze = NoticesFeature::Snooze::minutes15;  // of `snoozeReminder`

    static NoticeResponse openReminder(const QUuid& reminder) { return {Kind::openReminder, reminder, {}}; }
    static NoticeResponse completeReminder(const QUuid& reminder) {
        return {Kind::completeReminder, reminder, {}};
    }
    static NoticeResponse snoozeReminder(const QUuid& reminder, NoticesFeature::Snooze snooze) {
        return {Kind::snoozeReminder, reminder, snooze};
    }
    static NoticeResponse openSuggestions(std::optional<QUuid> meeting) {
        return {Kind::openSuggestions, meeting, {}};
    }
    static NoticeResponse openNote(const QUuid& meeting) { return {Kind::openNote, meeting, {}}; }
    static NoticeResponse record() { return {Kind::record, {}, {}}; }
    static NoticeResponse open() { return {Kind::open, {}, {}}; }

    // The same case and, for the cases that carry them, the same identifier and snooze choice.
    friend bool operator==(const NoticeResponse& a, const NoticeResponse& b);
};
std::string describe(const NoticeResponse& response);
FEATURE_NAMES(NoticeResponse::Kind, openReminder, completeReminder, snoozeReminder, openSuggestions, openNote,
              record, open)

// The feature value holds the 23 dependency handles the reduce step and its effects read.
struct AppFeature : AppDependencies {
    using CancelID = AppCancelID;
    using Path = AppPath;
    using Destination = AppDestination;
    template <class T>
    using AccountResult = std::variant<T, AccountError>;

    // Whether the local store has delivered the meetings. Once it has left `idle` it never comes back to
    // `idle` or `loading`.
    struct StorageStatus {
        enum class Kind { unavailable, idle, loading, ready };
        Kind kind = Kind::idle;
        std::optional<StorageFailure> failure;  // of `unavailable`

        static StorageStatus unavailable(StorageFailure failure) { return {Kind::unavailable, failure}; }
        static StorageStatus idle() { return {Kind::idle, {}}; }
        static StorageStatus loading() { return {Kind::loading, {}}; }
        static StorageStatus ready() { return {Kind::ready, {}}; }

        // The same case; two `unavailable` also need equal failures.
        friend bool operator==(const StorageStatus& a, const StorageStatus& b) {
            return a.kind == b.kind && (a.kind != Kind::unavailable || a.failure == b.failure);
        }
    };

    // What the store refused of a meeting and the root keeps for it: a closed screen's edits, the end of a
    // recording as it stopped, with the last failure.
    struct HeldEdit {
        std::optional<Meeting> notes;
        std::optional<MeetingFeature::EnhancedEdit> enhanced;
        StorageFailure failure{StorageFailure::Case::unexpected};
        std::optional<Meeting> ended;
        bool empty() const { return !notes && !enhanced && !ended; }
        friend bool operator==(const HeldEdit& a, const HeldEdit& b) {
            return a.notes == b.notes && a.enhanced == b.enhanced && a.failure == b.failure &&
                   a.ended == b.ended;
        }
    };

    // Whether someone is signed in on this computer and whether the server still takes the session.
    enum class AccountStatus { loading, signedOut, ready, sessionEnded };
    // unknown until the session's first meetings load answers; awaited when it found none, until the sync
    // reports its first pass; ended after that, or when the store held meetings.
    enum class FirstSync { unknown, awaited, ended };

    // The one alert about a deletion or an invitation that failed, or a session another device ended; also
    // a note the store refused while its page was not shown, and a damaged store file set aside.
    struct EndNotice {
        enum class Kind {
            noteNotDeleted,
            disconnected,
            accountDeleted,
            invitationGone,
            invitationUnavailable,
            folderNotDeleted,
            noteNotSaved,
            damagedStoreKept,
            storeSetAside
        };
        Kind kind = Kind::disconnected;
        MeetingFeature::DeleteProblem problem = MeetingFeature::DeleteProblem::failed;  // of `noteNotDeleted`
        // The note's title (`noteNotSaved`), the kept file's path (`damagedStoreKept`, `storeSetAside`).
        std::string detail;
        bool diskFull = false;  // of `noteNotSaved`

        static EndNotice noteNotDeleted(MeetingFeature::DeleteProblem problem) {
            return {Kind::noteNotDeleted, problem, {}, false};
        }
        static EndNotice of(Kind kind) { return {kind, MeetingFeature::DeleteProblem::failed, {}, false}; }
        static EndNotice noteNotSaved(std::string title, bool diskFull) {
            return {Kind::noteNotSaved, MeetingFeature::DeleteProblem::failed, std::move(title), diskFull};
        }
        static EndNotice damagedStoreKept(std::string path) {
            return {Kind::damagedStoreKept, MeetingFeature::DeleteProblem::failed, std::move(path), false};
        }
        static EndNotice storeSetAside(std::string path) {
            return {Kind::storeSetAside, MeetingFeature::DeleteProblem::failed, std::move(path), false};
        }

        // The alert's title and message, as localisation keys looked up in the current locale.
        std::string title() const;
        std::string message() const;

        friend bool operator==(const EndNotice& a, const EndNotice& b) {
            return a.kind == b.kind && (a.kind != Kind::noteNotDeleted || a.problem == b.problem) &&
                   a.detail == b.detail && a.diskFull == b.diskFull;
        }
    };

    // A signed-in account that the local store has taken.
    struct AccountAdoption {
        Session session;
        Account account;
        bool created = false;  // the sign-in that led here created the account
        // Present when the store held another person's data and was wiped for this account: the meetings
        // read after the wipe (empty when that read failed).
        std::optional<std::vector<Meeting>> reloadedMeetings;

        FEATURE_FIELDS(AccountAdoption, session, account, created, reloadedMeetings)
    };

    struct State {
        // Made, copied, moved, destroyed and compared in AppState.cpp, once: inline, every file that passes
        // the state along would compile the copies of its 60 fields and of every child state again.
        State();
        State(const State&);
        State(State&&) noexcept;
        State& operator=(const State&);
        State& operator=(State&&) noexcept;
        ~State();

        // Where a home-page row says its note is filed.
        struct HomeRowPlace {
            enum class Kind { teamFolder, personal, onlyYou };
            Kind kind = Kind::personal;
            std::string team;  // of `teamFolder`: the name of the folder's team
            Folder folder;     // of `teamFolder`

            static HomeRowPlace teamFolder(std::string team, Folder folder) {
                return {Kind::teamFolder, std::move(team), std::move(folder)};
            }
            static HomeRowPlace personal() { return {Kind::personal, {}, {}}; }
            static HomeRowPlace onlyYou() { return {Kind::onlyYou, {}, {}}; }

            friend bool operator==(const HomeRowPlace& a, const HomeRowPlace& b) {
                return a.kind == b.kind &&
                       (a.kind != Kind::teamFolder || (a.team == b.team && a.folder == b.folder));
            }
        };
        // Where a row of the other pages says its note is filed.
        struct RowPlace {
            enum class Kind { folder, onlyYou };
            Kind kind = Kind::onlyYou;
            Folder folder;  // of `folder`

            static RowPlace inFolder(Folder folder) { return {Kind::folder, std::move(folder)}; }
            static RowPlace onlyYou() { return {Kind::onlyYou, {}}; }

            friend bool operator==(const RowPlace& a, const RowPlace& b) {
                return a.kind == b.kind && (a.kind != Kind::folder || a.folder == b.folder);
            }
        };

        // The local copies of the signed-in person's data, the session and account with their statuses,
        // the window's navigation and sheets, and the bookkeeping of the root's long-running work. Maps and
        // sets compare by content; identified collections element by element in order.
        feature::IdentifiedArray<Meeting> meetings;
        std::optional<QUuid> hoveredMeetingID;
        feature::StackState<Path::State> path;
        StorageStatus storageStatus;
        std::map<QUuid, StorageFailure> unsavedMeetings;
        // The store could not be opened at launch: the window shows that, and the file's path, instead of
        // anything else.
        std::optional<StorageFailure> storeFailure;
        std::string storeFile;
        // Setting that file aside failed: the page says so and the file stays where it was.
        bool storeSetAsideFailed = false;
        client_core::RemoteStatus remoteStatus = client_core::RemoteStatus::Available;
        std::optional<Session> session;
        std::optional<Account> account;
        AccountStatus accountStatus = AccountStatus::loading;
        bool isAccountMenuOpen = false;
        bool isConfirmingSignOut = false;
        bool isAppActive = true;
        std::vector<CallInput> calls;
        std::set<std::int32_t> alertedCallPIDs;
        std::optional<EndNotice> endNotice;
        std::optional<std::string> pendingSignInCode;
        std::optional<std::string> pendingInviteToken;
        bool meetingsStarted = false;
        bool loadOwnedByMeChain = false;
        // Whether the sync's first pass is awaited: the session's first load found no meetings here and the
        // sync has not reported since. Meanwhile the home page says it is loading, not that there are none.
        FirstSync firstSync = FirstSync::unknown;
        // The lists whose last pull the server's answer refused (an error status, over its bound,
        // unreadable): the pages that show them say so rather than that they are loading or empty.
        std::set<client_core::PulledList> refusedPulls;
        // What the sync pulled could not all be stored for a full disk: the home page says so, since its
        // list is short, until the sync stores again.
        bool syncDiskFull = false;
        feature::IdentifiedArray<Team> teams{Team::personal(Team::placeholderID())};
        feature::IdentifiedArray<Folder> folders;
        feature::IdentifiedArray<Reminder> reminders;
        feature::IdentifiedArray<Suggestion> suggestions;
        feature::IdentifiedArray<ReminderListModel> lists;
        feature::IdentifiedArray<ListSuggestion> listSuggestions;
        feature::IdentifiedArray<MoveSuggestion> moveSuggestions;
        std::map<QUuid, std::vector<TranscriptEntry>> quotes;
        feature::Date countsDate{0};
        SidebarItem sidebarSelection = SidebarItem::home();
        std::set<SidebarSection> collapsedSections;
        std::set<QUuid> collapsedTeams;
        std::optional<TeamMenu> teamMenuOpen;
        std::set<QUuid> peopleLoaded;
        std::optional<QUuid> folderTeamID;
        feature::IdentifiedArray<Invitation> invitations;
        std::optional<QUuid> folderPendingDeletion;
        std::optional<QUuid> meetingPendingDeletion;
        std::optional<Meeting> resumingMeeting;
        std::string searchQuery;
        std::int64_t teamsVersion = 0;
        std::optional<feature::Date> lastMeCheck;
        bool deviceUpdated = false;
        bool wipesAfterStop = false;
        bool isWipingLocalData = false;
        feature::Presented<RecordingFeature::State> recording;
        bool showsRecording = false;
        std::int64_t windowRequests = 0;
        bool markerEnabled = true;
        feature::Presented<Destination::State> destination;
        feature::Presented<SignInFeature::State> signIn;
        feature::Presented<NameFeature::State> naming;
        feature::Presented<PermissionsFeature::State> permissions;
        UpdatesFeature::State updates;
        RemindersFeature::State remindersUI;
        DateComponents noticeTime = ReminderPreferencesClient::defaultNoticeTime();
        NoticesFeature::State notices;
        MenuBarFeature::State menuBar;
        std::optional<feature::Date> reminderClockSince;
        std::map<QUuid, feature::Date> snoozes;
        // Edits of closed meeting screens and recordings' ends that the store refused, kept until they are
        // written again (a retry, or the quit) or a screen of the meeting takes the edits.
        std::map<QUuid, HeldEdit> heldEdits;
        // The meeting pages shown now, by their path element, with the meeting each one follows: a page that
        // goes after its element left the path stops following through the root.
        std::map<feature::StackElementId, QUuid> followingPages;
        // A retry of the refused writes waits: armed while `unsavedMeetings` is not empty.
        bool refusedWritesRetryArmed = false;
        // The recordings this launch found cut short by the end of a previous run (the store ended them
        // where their audio ends); their pages say so.
        std::set<QUuid> endedAtOpen;
        // The meetings whose edits the quit is writing; empty once they are written.
        std::vector<QUuid> writingAtQuit;

        FEATURE_FIELDS_OUTLINED(State, meetings, hoveredMeetingID, path, storageStatus, unsavedMeetings,
                                remoteStatus, session, account, accountStatus, isAccountMenuOpen,
                                isConfirmingSignOut, isAppActive, calls, alertedCallPIDs, endNotice,
                                pendingSignInCode, pendingInviteToken, meetingsStarted, loadOwnedByMeChain,
                                firstSync, refusedPulls, syncDiskFull, teams, folders, reminders, suggestions,
                                lists, listSuggestions, moveSuggestions, quotes, countsDate, sidebarSelection,
                                collapsedSections, collapsedTeams, teamMenuOpen, peopleLoaded, folderTeamID,
                                invitations, folderPendingDeletion, meetingPendingDeletion, resumingMeeting,
                                searchQuery, teamsVersion, lastMeCheck, deviceUpdated, wipesAfterStop,
                                isWipingLocalData, recording, showsRecording, windowRequests, markerEnabled,
                                destination, signIn, naming, permissions, updates, remindersUI, noticeTime,
                                notices, menuBar, reminderClockSince, snoozes, heldEdits, followingPages,
                                refusedWritesRetryArmed, endedAtOpen, writingAtQuit, storeFailure, storeFile,
                                storeSetAsideFailed)
    };

    // MARK: actions
    // Intents of views and the system, results of the root's effects and the core's events, and the
    // children's actions. Actions are values and are never compared.

    // The calls in progress now, one per meeting-application process; empty when there is none.
    struct CallInputsChanged {
        std::vector<CallInput> calls;
    };
    struct NoticeResponseAction {
        NoticeResponse response;
    };
    struct Notices {
        NoticesFeature::Action action;
    };
    struct MenuBar {
        MenuBarFeature::Action action;
    };
    // The meetings read: every meeting the store holds, or after a sync's report only those of `changed` it
    // still holds (the rest of `changed` is gone); the folders read with them (absent when not read);
    // whether the load began the account chain; the meetings the sender knows may have changed or vanished.
    struct MeetingsLoaded {
        std::vector<Meeting> meetings;
        std::optional<std::vector<Folder>> folders;
        bool fromMeChain = false;
        std::vector<QUuid> changed;
        // Read after the sync reported a pass.
        bool fromSync = false;
        // Only the newest meetings, the first screenful of the list: the whole list follows.
        bool firstScreenful = false;
    };
    struct RemindersLoaded {
        std::vector<Reminder> reminders;
        std::vector<Suggestion> suggestions;
        std::vector<ReminderListModel> lists;
        std::vector<ListSuggestion> listSuggestions;
        std::vector<MoveSuggestion> moveSuggestions;
    };
    struct ListSaved {
        ReminderListModel list;
    };
    struct ListSuggestionAccepted {
        ReminderListModel list;
        QUuid from;  // the accepted list suggestion
    };
    struct RemindersChanged {
        std::vector<QUuid> ids;
    };
    struct FoldersLoaded {
        std::vector<Folder> folders;
    };
    struct MeetingsLoadFailed {
        StorageFailure failure{StorageFailure::Case::unexpected};
        bool fromMeChain = false;
    };
    struct MeetingSaveFailed {
        QUuid meeting;
        StorageFailure failure{StorageFailure::Case::unexpected};
        // The refused edit of a page already closed, which the root then holds.
        std::optional<Meeting> notes;
        std::optional<MeetingFeature::EnhancedEdit> enhanced;
    };
    // The store refused a stopped recording's end, which the root then holds.
    struct MeetingEndSaveFailed {
        Meeting ended;
        StorageFailure failure{StorageFailure::Case::unexpected};
    };
    // Every write the store refused is tried again: the store may take writes again.
    struct RefusedWritesRetried {};
    // A retry of a meeting's held writes ended: what of them was written, and the failure of the rest.
    struct HeldWritesRewritten {
        QUuid meeting;
        HeldEdit written;
        std::optional<StorageFailure> failure;
    };
    // The meeting the store has just begun, and the team it was begun in.
    struct RecordingBegun {
        QUuid meeting;
        QUuid team;
    };
    struct RemoteStatusChanged {
        client_core::RemoteStatus status = client_core::RemoteStatus::Available;
    };
    struct PullRefused {
        client_core::PulledList list = client_core::PulledList::Meetings;
        bool refused = false;
        // Not the server's refusal: what the pulls brought could not all be stored for a full disk.
        bool diskFull = false;
    };
    struct TranscriptReplaced {
        QUuid meeting;
    };
    struct EnhancedNotesChanged {
        QUuid meeting;
    };
    struct MeetingTitleChanged {
        QUuid meeting;
    };
    struct MeetingRetitled {
        QUuid meeting;
        std::string title;
    };
    struct NotesChanged {
        QUuid meeting;
    };
    struct NotesRefreshed {
        QUuid meeting;
        client_core::NotesCopy notes;
    };
    struct NotesConflicted {
        NotesConflict conflict;
    };
    struct EnhancedConflicted {
        EnhancedConflict conflict;
    };
    struct MeetingDeleted {
        QUuid meeting;
    };
    struct MeetingDeleteFailed {
        QUuid meeting;
        AccountError error = AccountError::unreachable();
    };
    struct MeetingDeleteTapped {
        QUuid meeting;
    };
    struct MeetingResumed {
        QUuid meeting;
        client_core::Resumption resumption;
    };
    struct MeetingResumeFailed {
        QUuid meeting;
        client_core::ResumeError error = client_core::ResumeError::Failed;
    };
    struct NewNoteStarted {
        NotePlace place;
    };
    struct RemindersScreen {
        RemindersFeature::Action action;
    };
    struct HomeCardTapped {
        ReminderList list;
    };
    struct ReviewSuggestions {
        std::optional<QUuid> meeting;
    };
    // For suggestions, by suggestion id, the transcript lines they quote.
    struct QuotesLoaded {
        std::map<QUuid, std::vector<TranscriptEntry>> quotes;
    };
    struct MeetingTapped {
        QUuid meeting;
    };
    struct MeetingHovered {
        QUuid meeting;
    };
    struct MeetingHoverEnded {
        QUuid meeting;
    };
    struct SidebarItemSelected {
        SidebarItem item;
    };
    struct SidebarSectionToggled {
        SidebarSection section = SidebarSection::reminders;
    };
    struct TeamBlockToggled {
        QUuid team;
    };
    struct TeamMenuToggled {
        TeamMenu menu;
    };
    struct TeamCreated {
        AccountResult<Team> result;
    };
    struct CreateFolderTapped {
        QUuid team;
    };
    struct FolderCreated {
        AccountResult<Folder> result;
    };
    struct FolderEditTapped {
        QUuid folder;
    };
    struct FolderUpdated {
        AccountResult<Folder> result;
    };
    struct FolderDeleteTapped {
        QUuid folder;
    };
    struct FolderDeleted {
        AccountResult<QUuid> result;
    };
    struct FolderPeopleLoaded {
        QUuid team;
        AccountResult<client_core::TeamPeople> result;
    };
    struct TeamSettingsTapped {
        QUuid team;
    };
    struct InvitationTapped {
        QUuid invitation;
    };
    struct SearchQueryChanged {
        std::string query;
    };
    struct DestinationAction {
        feature::PresentationAction<Destination::Action> action;
    };
    // A page's action by its stack id, a push, or a pop from an id.
    struct PathAction {
        feature::StackAction<Path::State, Path::Action> action;
    };
    struct Recording {
        feature::PresentationAction<RecordingFeature::Action> action;
    };
    // What this computer kept from its last run: the stored session, the account cached in the store and
    // the stored teams.
    struct AccountLoaded {
        std::optional<Session> session;
        std::optional<client_core::LocalAccount> account;
        std::vector<Team> teams;
        // The store could not be opened (and where its file is), or its damaged file was set aside and a
        // new one made.
        std::optional<StorageFailure> storeFailure;
        std::string storeFile;
        std::optional<std::string> keptDamagedFile;
        // The meetings the store's open ended because a previous run left them recording.
        std::vector<QUuid> endedAtOpen;
    };
    // The store's unreadable file was renamed aside under `kept` (none: it could not be) for a new store.
    struct StoreSetAside {
        std::optional<std::string> kept;
    };
    // The store's integrity check, left for after the launch's first list, set its damaged file aside
    // under this path and made a new one.
    struct DamagedStoreKept {
        std::string path;
    };
    // One account refresh, and the teams version it was started under.
    struct MeFinished {
        AccountResult<Account> result;
        std::int64_t teamsVersion = 0;
    };
    struct AccountAdopted {
        AccountAdoption adoption;
    };
    // An opened pelmoset link, as written.
    struct UrlOpened {
        std::string link;
    };
    struct InvitationPreviewed {
        AccountResult<Invitation> result;
    };
    struct SignIn {
        feature::PresentationAction<SignInFeature::Action> action;
    };
    struct Naming {
        feature::PresentationAction<NameFeature::Action> action;
    };
    struct Permissions {
        feature::PresentationAction<PermissionsFeature::Action> action;
    };
    struct Updates {
        UpdatesFeature::Action action;
    };

    struct Task {};
    struct AppBecameActive {};
    struct AppResignedActive {};
    struct SystemWillSleep {};
    struct SystemDidWake {};
    struct ReminderClockFired {};
    struct FoldersChanged {};
    struct WillTerminate {};
    // The quit's writes of the pending edits have ended.
    struct QuitWritten {};
    struct MeetingDeleteConfirmed {};
    struct MeetingDeleteCancelled {};
    struct NewNoteTapped {};
    struct NewReminderTapped {};
    struct RecordingPillTapped {};
    struct TeamMenuDismissed {};
    struct CreateTeamTapped {};
    struct FolderDeleteConfirmed {};
    struct FolderDeleteCancelled {};
    struct AccountMenuToggled {};
    struct AccountTapped {};
    struct PermissionsTapped {};
    struct SignOutTapped {};
    struct SignOutConfirmed {};
    struct SignOutCancelled {};
    struct EndNoticeDismissed {};
    // The person deleted the account from the account page.
    struct AccountDeleted {};
    // The local wipe has finished, whether or not it succeeded.
    struct LocalDataWiped {};
    // The session has been let go.
    struct SignedOut {};
    struct BannerSignInTapped {};
    // The page of a store that cannot be opened: set its file aside and start again from the server.
    struct StoreSetAsideTapped {};

    // The root's cases, each named once, in the list of the handler file that owns it. The variant is made
    // from these lists and so is the dispatch (AppFeature.cpp), which gives each case to its owner's `on`
    // overload (App/RootHandler.hpp).
    // The application's life (the launch task, activation, sleep, quitting), the account's loading and
    // adoption, the server's status: RootLaunch.cpp.
#define ROOT_LAUNCH_CASES                                                                           \
    Task, Updates, AppBecameActive, AppResignedActive, SystemWillSleep, WillTerminate, QuitWritten, \
        RemoteStatusChanged, PullRefused, AccountLoaded, StoreSetAsideTapped, StoreSetAside,        \
        DamagedStoreKept, MeFinished, AccountAdopted
    // Meetings, their notes, transcripts and deletion, new notes, the recording, search and hover, and the
    // meeting pages: RootMeetings.cpp.
#define ROOT_MEETINGS_CASES                                                                                  \
    MeetingsLoaded, MeetingsLoadFailed, MeetingSaveFailed, MeetingEndSaveFailed, HeldWritesRewritten,        \
        RefusedWritesRetried, RecordingBegun, TranscriptReplaced, EnhancedNotesChanged, MeetingTitleChanged, \
        MeetingRetitled, NotesChanged, NotesRefreshed, NotesConflicted, EnhancedConflicted, MeetingDeleted,  \
        MeetingDeleteFailed, MeetingDeleteTapped, MeetingDeleteConfirmed, MeetingDeleteCancelled,            \
        MeetingResumed, MeetingResumeFailed, NewNoteStarted, NewNoteTapped, QuotesLoaded, MeetingTapped,     \
        MeetingHovered, MeetingHoverEnded, SearchQueryChanged, Recording, RecordingPillTapped
    // The sidebar, teams, folders, invitations, naming, the presented destination, and the team settings
    // pages: RootWorkspace.cpp.
#define ROOT_WORKSPACE_CASES                                                                                 \
    SidebarItemSelected, SidebarSectionToggled, TeamBlockToggled, TeamMenuToggled, TeamMenuDismissed,        \
        TeamCreated, CreateTeamTapped, CreateFolderTapped, FolderCreated, FolderEditTapped, FolderUpdated,   \
        FolderDeleteTapped, FolderDeleteConfirmed, FolderDeleteCancelled, FolderDeleted, FolderPeopleLoaded, \
        FoldersLoaded, FoldersChanged, TeamSettingsTapped, InvitationTapped, Naming, DestinationAction
    // Reminders, lists and suggestions, the reminders screen, notices, the menu bar, calls:
    // RootReminders.cpp.
#define ROOT_REMINDERS_CASES                                                                               \
    RemindersLoaded, RemindersChanged, ListSaved, ListSuggestionAccepted, RemindersScreen, HomeCardTapped, \
        ReviewSuggestions, NewReminderTapped, ReminderClockFired, SystemDidWake, Notices,                  \
        NoticeResponseAction, MenuBar, CallInputsChanged
    // Sign-in and sign-out, the account menu and page, permissions, the end notices, links: RootSignIn.cpp.
#define ROOT_SIGN_IN_CASES                                                                      \
    UrlOpened, InvitationPreviewed, SignIn, Permissions, PermissionsTapped, AccountMenuToggled, \
        AccountTapped, SignOutTapped, SignOutConfirmed, SignOutCancelled, EndNoticeDismissed,   \
        AccountDeleted, LocalDataWiped, SignedOut, BannerSignInTapped
    // Then the page stack's actions, which the dispatch gives to the owners of the pages.
    FEATURE_CASES(Action, ROOT_LAUNCH_CASES, ROOT_MEETINGS_CASES, ROOT_WORKSPACE_CASES, ROOT_REMINDERS_CASES,
                  ROOT_SIGN_IN_CASES, PathAction);

    // The root's step: its children reduce their own cases first, then the root's handlers by area.
    feature::Effect<Action> reduce(State& state, const Action& action);
};

FEATURE_NAMES(AppFeature::AccountStatus, loading, signedOut, ready, sessionEnded)
FEATURE_NAMES(AppFeature::EndNotice::Kind, noteNotDeleted, disconnected, accountDeleted, invitationGone,
              invitationUnavailable, folderNotDeleted, noteNotSaved, damagedStoreKept, storeSetAside)

std::string describe(const AppFeature::StorageStatus& status);
std::string describe(AppFeature::AccountStatus status);
std::string describe(const AppFeature::EndNotice& notice);
std::string describe(const AppFeature::State::HomeRowPlace& place);
std::string describe(const AppFeature::State::RowPlace& place);

// The root's store is compiled once, in AppFeature.cpp: its action tree is large.
extern template class feature::detail::StoreCore<AppFeature>;
extern template class feature::Store<AppFeature>;
