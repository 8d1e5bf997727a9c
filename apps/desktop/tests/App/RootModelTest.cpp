// The root feature's values: the new state, its fields in order, what equality counts and what it does not,
// which fields a change reports, the action cases in order with their case paths, the page and sheet cases,
// and a session that never prints its id.
#include "App/AppFeature.hpp"
#include "App/RootCasePaths.hpp"
#include "App/RootLists.hpp"

#include "feature/case_path.hpp"
#include "feature/fields.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using State = AppFeature::State;
using Action = AppFeature::Action;
using feature::fieldIndex;

QUuid id(int n) {
    return QUuid(QString("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar('0')));
}

Meeting meeting(int n, double startedAt) {
    Meeting m;
    m.id = id(n);
    m.title = "Meeting " + std::to_string(n);
    m.startedAt = feature::Date{startedAt};
    m.teamID = Team::placeholderID();
    return m;
}

Folder folder(int n, const QUuid& team, std::string name) {
    return Folder{id(n), team, std::move(name), 0x2F3E9E};
}

MeetingFeature::State meetingPage(int n) {
    return MeetingFeature::State(meeting(n, 0));
}
AccountFeature::State accountPage() {
    return AccountFeature::State(Person{id(7), "Ana", "ana@example.com", 0}, Session{"s", "d"}, {}, false);
}
PermissionsFeature::State permissionsPage() {
    return PermissionsFeature::State(PermissionsFeature::Context::settings);
}
RecordingFeature::State recordingOf(int n) {
    return RecordingFeature::State(id(n), feature::Date{0}, Team::placeholderID());
}
NameColorFeature::State sheetNamed(std::string name) {
    return NameColorFeature::State(NameColorFeature::Kind::team(), std::move(name));
}
InvitationFeature::State invitationSheet() {
    return InvitationFeature::State(Invitation{}, Session{"s", "d"});
}

template <class Root>
std::vector<std::string> caseNames(const Root*) {
    std::vector<std::string> names;
    RootCasePaths::forEach<Root>([&](auto path) { names.push_back(path.name()); });
    return names;
}

}  // namespace

TEST(RootModel, NewStateHoldsTheInitialValues) {
    State s;
    EXPECT_EQ(s.storageStatus, AppFeature::StorageStatus::idle());
    EXPECT_EQ(s.accountStatus, AppFeature::AccountStatus::loading);
    EXPECT_EQ(s.remoteStatus, client_core::RemoteStatus::Available);
    EXPECT_TRUE(s.isAppActive);
    EXPECT_TRUE(s.markerEnabled);
    EXPECT_EQ(s.sidebarSelection, SidebarItem::home());
    EXPECT_EQ(s.countsDate.seconds, 0);
    EXPECT_EQ(s.noticeTime, DateComponents::hm(9, 0));
    EXPECT_FALSE(s.noticeTime.year || s.noticeTime.month || s.noticeTime.day);
    EXPECT_EQ(s.teamsVersion, 0);
    EXPECT_EQ(s.windowRequests, 0);
    EXPECT_TRUE(s.path.empty());
    EXPECT_TRUE(s.path.ids().empty());
    EXPECT_TRUE(s.meetings.empty() && s.folders.empty() && s.reminders.empty() && s.invitations.empty());
    EXPECT_FALSE(s.recording || s.destination || s.signIn || s.naming || s.permissions);
    EXPECT_FALSE(s.session || s.account || s.endNotice || s.reminderClockSince || s.lastMeCheck);
    EXPECT_EQ(s.updates, UpdatesFeature::State{});
    EXPECT_EQ(s.remindersUI, RemindersFeature::State{});
    EXPECT_EQ(s.notices, NoticesFeature::State{});
    EXPECT_EQ(s.menuBar, MenuBarFeature::State{});

    // Exactly the placeholder personal team.
    ASSERT_EQ(s.teams.size(), 1u);
    const Team& personal = s.teams[0];
    EXPECT_EQ(personal.id, QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));
    EXPECT_TRUE(personal.isPersonal);
    EXPECT_EQ(personal.color, 0x5F6372u);
    EXPECT_EQ(personal.myRole, Role::owner);
    EXPECT_TRUE(personal.members.empty() && personal.pending.empty());

    // Two new states are equal, whatever else each new state carries.
    EXPECT_EQ(State{}, State{});
}

TEST(RootModel, SixtyOneFieldsInDeclarationOrder) {
    const std::vector<std::string> expected = {"meetings",
                                               "hoveredMeetingID",
                                               "path",
                                               "storageStatus",
                                               "unsavedMeetings",
                                               "remoteStatus",
                                               "session",
                                               "account",
                                               "accountStatus",
                                               "isAccountMenuOpen",
                                               "isConfirmingSignOut",
                                               "isAppActive",
                                               "calls",
                                               "alertedCallPIDs",
                                               "endNotice",
                                               "pendingSignInCode",
                                               "pendingInviteToken",
                                               "meetingsStarted",
                                               "loadOwnedByMeChain",
                                               "teams",
                                               "folders",
                                               "reminders",
                                               "suggestions",
                                               "lists",
                                               "listSuggestions",
                                               "moveSuggestions",
                                               "quotes",
                                               "countsDate",
                                               "sidebarSelection",
                                               "collapsedSections",
                                               "collapsedTeams",
                                               "teamMenuOpen",
                                               "peopleLoaded",
                                               "folderTeamID",
                                               "invitations",
                                               "folderPendingDeletion",
                                               "meetingPendingDeletion",
                                               "resumingMeeting",
                                               "searchQuery",
                                               "teamsVersion",
                                               "lastMeCheck",
                                               "deviceUpdated",
                                               "wipesAfterStop",
                                               "isWipingLocalData",
                                               "recording",
                                               "showsRecording",
                                               "windowRequests",
                                               "markerEnabled",
                                               "destination",
                                               "signIn",
                                               "naming",
                                               "permissions",
                                               "updates",
                                               "remindersUI",
                                               "noticeTime",
                                               "notices",
                                               "menuBar",
                                               "reminderClockSince",
                                               "snoozes",
                                               "heldEdits",
                                               "writingAtQuit",
                                               "storeFailure",
                                               "storeFile"};
    std::vector<std::string> names;
    feature::forEachField<State>([&](const char* name, std::size_t, auto) { names.emplace_back(name); });
    EXPECT_EQ(feature::fieldCount<State>(), 63u);
    EXPECT_EQ(names, expected);
}

// Two states built from a new one by two changes: equal or not.
TEST(RootModel, StateEqualityCountsOrderOnlyWhereTheFieldIsOrdered) {
    using Change = std::function<void(State&)>;
    struct Row {
        const char* what;
        Change left;
        Change right;
        bool equal;
    };
    const Meeting a = meeting(1, 100), b = meeting(2, 200);
    const Change nothing = [](State&) {};
    const std::vector<Row> rows = {
        {"meetings in another order",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{b, a};
         },
         false},
        {"the same meetings in the same order",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         true},
        {"collapsed teams inserted in another order",
         [](State& s) {
             s.collapsedTeams = {id(1), id(2)};
         },
         [](State& s) {
             s.collapsedTeams.insert(id(2));
             s.collapsedTeams.insert(id(1));
         },
         true},
        {"snoozes entered in another order",
         [](State& s) {
             s.snoozes[id(1)] = feature::Date{10};
             s.snoozes[id(2)] = feature::Date{20};
         },
         [](State& s) {
             s.snoozes[id(2)] = feature::Date{20};
             s.snoozes[id(1)] = feature::Date{10};
         },
         true},
        {"a snooze at another instant", [](State& s) { s.snoozes[id(1)] = feature::Date{10}; },
         [](State& s) { s.snoozes[id(1)] = feature::Date{11}; }, false},
        {"alerted calls in another order",
         [](State& s) {
             s.alertedCallPIDs = {7, 3};
         },
         [](State& s) {
             s.alertedCallPIDs = {3, 7};
         },
         true},
        {"unsaved meetings with another failure",
         [](State& s) { s.unsavedMeetings.emplace(id(1), StorageFailure(StorageFailure::Case::diskFull)); },
         [](State& s) { s.unsavedMeetings.emplace(id(1), StorageFailure::unexpected("full")); }, false},
        {"the same end notice",
         [](State& s) { s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::disconnected); },
         [](State& s) { s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::disconnected); },
         true},
        {"an end notice against none",
         [](State& s) { s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::disconnected); },
         nothing, false},
        {"the same team menu at another place",
         [](State& s) {
             s.teamMenuOpen = TeamMenu{id(1), TeamMenu::Place::sidebar};
         },
         [](State& s) {
             s.teamMenuOpen = TeamMenu{id(1), TeamMenu::Place::screen};
         },
         false},
        {"two pages, the same states", [&](State& s) { s.path.push(AppPath::MeetingPage{meetingPage(1)}); },
         [&](State& s) { s.path.push(AppPath::MeetingPage{meetingPage(1)}); }, true},
        {"a page of another case", [](State& s) { s.path.push(AppPath::MeetingPage{meetingPage(1)}); },
         [](State& s) { s.path.push(AppPath::PermissionsPage{permissionsPage()}); }, false},
        {"the same recording presented twice", [](State& s) { s.recording = recordingOf(1); },
         [](State& s) { s.recording = recordingOf(1); }, true},
        {"a presented sign-in against none", [](State& s) { s.signIn = SignInFeature::State{}; }, nothing,
         false},
        {"another ready version", [](State& s) { s.updates.readyVersion = QStringLiteral("2.0"); }, nothing,
         false},
        {"a notice time one minute later", [](State& s) { s.noticeTime = DateComponents::hm(9, 1); }, nothing,
         false},
    };
    for (const auto& row : rows) {
        State left, right;
        row.left(left);
        row.right(right);
        EXPECT_EQ(left == right, row.equal) << row.what;
    }
}

TEST(RootModel, ValueEqualityByCaseAndPayload) {
    using Status = AppFeature::StorageStatus;
    using Notice = AppFeature::EndNotice;
    using Problem = MeetingFeature::DeleteProblem;
    using Home = State::HomeRowPlace;
    using Row = State::RowPlace;
    const Folder f = folder(5, id(9), "Plans");
    Folder renamed = f;
    renamed.name = "Plans 2";
    const Session session{"secret", "device"};
    const AppFeature::AccountAdoption absent{session, Account{}, false, std::nullopt};
    AppFeature::AccountAdoption empty = absent;
    empty.reloadedMeetings = std::vector<Meeting>{};

    struct Case {
        const char* what;
        bool equal;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"unavailable unexpected a, b",
         Status::unavailable(StorageFailure::unexpected("a")) ==
             Status::unavailable(StorageFailure::unexpected("b")),
         false},
        {"unavailable unexpected m, m",
         Status::unavailable(StorageFailure::unexpected("m")) ==
             Status::unavailable(StorageFailure::unexpected("m")),
         true},
        {"unavailable disk full twice",
         Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)) ==
             Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)),
         true},
        {"unavailable unexpected m, disk full",
         Status::unavailable(StorageFailure::unexpected("m")) ==
             Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)),
         false},
        {"idle, idle", Status::idle() == Status::idle(), true},
        {"idle, loading", Status::idle() == Status::loading(), false},
        {"ready, unavailable", Status::ready() == Status::unavailable(StorageFailure::unexpected("")), false},
        {"note not deleted recording, refused",
         Notice::noteNotDeleted(Problem::recording) == Notice::noteNotDeleted(Problem::refused), false},
        {"note not deleted recording, recording",
         Notice::noteNotDeleted(Problem::recording) == Notice::noteNotDeleted(Problem::recording), true},
        {"note not deleted, disconnected",
         Notice::noteNotDeleted(Problem::failed) == Notice::of(Notice::Kind::disconnected), false},
        {"open suggestions without a meeting twice",
         NoticeResponse::openSuggestions(std::nullopt) == NoticeResponse::openSuggestions(std::nullopt),
         true},
        {"open suggestions without and with a meeting",
         NoticeResponse::openSuggestions(std::nullopt) == NoticeResponse::openSuggestions(id(1)), false},
        {"snooze the same reminder for another time",
         NoticeResponse::snoozeReminder(id(1), NoticesFeature::Snooze::hour) ==
             NoticeResponse::snoozeReminder(id(1), NoticesFeature::Snooze::tomorrow),
         false},
        {"open note, open reminder of one id",
         NoticeResponse::openNote(id(1)) == NoticeResponse::openReminder(id(1)), false},
        {"record, record", NoticeResponse::record() == NoticeResponse::record(), true},
        {"adoptions without reloaded meetings", absent == absent, true},
        {"adoption without against with no reloaded meetings", absent == empty, false},
        {"team folder of another team name", Home::teamFolder("A", f) == Home::teamFolder("B", f), false},
        {"team folder of a renamed folder", Home::teamFolder("A", f) == Home::teamFolder("A", renamed),
         false},
        {"team folder, same team and folder", Home::teamFolder("A", f) == Home::teamFolder("A", f), true},
        {"personal, only you", Home::personal() == Home::onlyYou(), false},
        {"row folder, renamed folder", Row::inFolder(f) == Row::inFolder(renamed), false},
        {"row only you twice", Row::onlyYou() == Row::onlyYou(), true},
        {"sessions with another device", session == Session{"secret", "other"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.equal, c.expected) << c.what;
}

TEST(RootModel, PagesAndSheetsAreEqualOnlyInTheSameCase) {
    using Sheet = AppDestination::State;
    // Equal child states in different cases.
    EXPECT_NE(AppPath::State(AppPath::MeetingPage{meetingPage(1)}),
              AppPath::State(AppPath::AccountPage{accountPage()}));
    EXPECT_EQ(AppPath::State(AppPath::PermissionsPage{permissionsPage()}),
              AppPath::State(AppPath::PermissionsPage{permissionsPage()}));
    const NameColorFeature::State sheet = sheetNamed("Plans");
    EXPECT_NE(Sheet(AppDestination::CreateTeamSheet{sheet}), Sheet(AppDestination::CreateFolderSheet{sheet}));
    EXPECT_EQ(Sheet(AppDestination::EditFolderSheet{sheet}), Sheet(AppDestination::EditFolderSheet{sheet}));
    NameColorFeature::State other = sheet;
    other.name = "Ideas";
    EXPECT_NE(Sheet(AppDestination::EditFolderSheet{sheet}), Sheet(AppDestination::EditFolderSheet{other}));
    EXPECT_EQ(Sheet(AppDestination::InvitationSheet{invitationSheet()}),
              Sheet(AppDestination::InvitationSheet{invitationSheet()}));

    // A case path reads only its own case.
    const Sheet createTeam = AppDestination::CreateTeamSheet{sheet};
    EXPECT_EQ((feature::CasePath<Sheet, AppDestination::CreateFolderSheet>::extract(createTeam)), nullptr);
    const Sheet edit = feature::CasePath<Sheet, AppDestination::EditFolderSheet>::embed({sheet});
    auto* read = feature::CasePath<Sheet, AppDestination::EditFolderSheet>::extract(edit);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->state, sheet);
    const AppPath::State page = AppPath::MeetingPage{meetingPage(1)};
    EXPECT_EQ((feature::CasePath<AppPath::State, AppPath::AccountPage>::extract(page)), nullptr);

    EXPECT_EQ(
        caseNames(static_cast<AppPath::State*>(nullptr)),
        (std::vector<std::string>{"MeetingPage", "TeamSettingsPage", "AccountPage", "PermissionsPage"}));
    EXPECT_EQ(caseNames(static_cast<AppPath::Action*>(nullptr)),
              (std::vector<std::string>{"MeetingAction", "TeamSettingsAction", "AccountAction",
                                        "PermissionsAction"}));
    EXPECT_EQ(caseNames(static_cast<Sheet*>(nullptr)),
              (std::vector<std::string>{"CreateTeamSheet", "CreateFolderSheet", "EditFolderSheet",
                                        "InvitationSheet"}));
    EXPECT_EQ(caseNames(static_cast<AppDestination::Action*>(nullptr)),
              (std::vector<std::string>{"CreateTeamAction", "CreateFolderAction", "EditFolderAction",
                                        "InvitationAction"}));
}

TEST(RootModel, AnActionOfAnotherCaseChangesNoPageOrSheet) {
    const NameColorFeature::State form = sheetNamed("Plans");
    AppDestination::State sheet = AppDestination::CreateFolderSheet{form};
    const AppDestination::State before = sheet;
    auto effect =
        AppDestination{}.reduce(sheet, AppDestination::EditFolderAction{NameColorFeature::Action{}});
    EXPECT_TRUE(effect.isNone());
    EXPECT_EQ(sheet, before);

    AppPath::State page = AppPath::AccountPage{accountPage()};
    const AppPath::State pageBefore = page;
    EXPECT_TRUE(AppPath{}.reduce(page, AppPath::MeetingAction{MeetingFeature::Action{}}).isNone());
    EXPECT_EQ(page, pageBefore);
}

TEST(RootModel, CaseScopeFollowsThePagesAndTheSheetsCase) {
    AppPath::State page = AppPath::AccountPage{accountPage()};
    std::vector<AppPath::Action> sent;
    feature::ViewStore<AppPath::State, AppPath::Action> pageStore(
        [&] { return &page; }, [&](AppPath::Action a) { sent.push_back(std::move(a)); },
        [](auto) { return feature::Observation(); });
    auto scoped = AppPath::scope(pageStore);
    ASSERT_TRUE(std::holds_alternative<AppPath::AccountStore>(scoped));
    EXPECT_NE(std::get<AppPath::AccountStore>(scoped).store.state(), nullptr);
    std::get<AppPath::AccountStore>(scoped).store.send(AccountFeature::Action{});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppPath::AccountAction>(sent[0]));

    AppDestination::State sheet = AppDestination::InvitationSheet{invitationSheet()};
    feature::ViewStore<AppDestination::State, AppDestination::Action> sheetStore(
        [&] { return &sheet; }, [](AppDestination::Action) {}, [](auto) { return feature::Observation(); });
    EXPECT_TRUE(std::holds_alternative<AppDestination::InvitationStore>(AppDestination::scope(sheetStore)));
    sheet = AppDestination::EditFolderSheet{sheetNamed("")};
    EXPECT_TRUE(std::holds_alternative<AppDestination::EditFolderStore>(AppDestination::scope(sheetStore)));
}

TEST(RootModel, NinetyActionCasesInOrderEachWithItsCasePath) {
    const std::vector<std::string> expected = {
        // with a payload
        "CallInputsChanged", "NoticeResponseAction", "Notices", "MenuBar", "MeetingsLoaded",
        "RemindersLoaded", "ListSaved", "ListSuggestionAccepted", "RemindersChanged", "FoldersLoaded",
        "MeetingsLoadFailed", "MeetingSaveFailed", "RecordingBegun", "RemoteStatusChanged",
        "TranscriptReplaced", "EnhancedNotesChanged", "MeetingTitleChanged", "MeetingRetitled",
        "NotesChanged", "NotesRefreshed", "NotesConflicted", "EnhancedConflicted", "MeetingDeleted",
        "MeetingDeleteFailed", "MeetingDeleteTapped", "MeetingResumed", "MeetingResumeFailed",
        "NewNoteStarted", "RemindersScreen", "HomeCardTapped", "ReviewSuggestions", "QuotesLoaded",
        "MeetingTapped", "MeetingHovered", "MeetingHoverEnded", "SidebarItemSelected",
        "SidebarSectionToggled", "TeamBlockToggled", "TeamMenuToggled", "TeamCreated", "CreateFolderTapped",
        "FolderCreated", "FolderEditTapped", "FolderUpdated", "FolderDeleteTapped", "FolderDeleted",
        "FolderPeopleLoaded", "TeamSettingsTapped", "InvitationTapped", "SearchQueryChanged",
        "DestinationAction", "PathAction", "Recording", "AccountLoaded", "MeFinished", "AccountAdopted",
        "UrlOpened", "InvitationPreviewed", "SignIn", "Naming", "Permissions", "Updates",
        // without
        "Task", "AppBecameActive", "AppResignedActive", "SystemWillSleep", "SystemDidWake",
        "ReminderClockFired", "FoldersChanged", "WillTerminate", "QuitWritten", "MeetingDeleteConfirmed",
        "MeetingDeleteCancelled", "NewNoteTapped", "NewReminderTapped", "RecordingPillTapped",
        "TeamMenuDismissed", "CreateTeamTapped", "FolderDeleteConfirmed", "FolderDeleteCancelled",
        "AccountMenuToggled", "AccountTapped", "PermissionsTapped", "SignOutTapped", "SignOutConfirmed",
        "SignOutCancelled", "EndNoticeDismissed", "AccountDeleted", "LocalDataWiped", "SignedOut",
        "BannerSignInTapped"};
    ASSERT_EQ(std::variant_size_v<Action::Cases>, 91u);

    // Each case path, in order, embeds its case and extracts it back; it finds nothing in an action of the
    // case before it. The checks run on what the walk recorded, so the walk stays small per case.
    struct Seen {
        std::string name;
        std::size_t index;
        bool extracted;
        bool extractedFromPrevious;
        std::string actionName;
        bool empty;
    };
    std::vector<Seen> seen;
    Action previous = AppFeature::BannerSignInTapped{};
    RootCasePaths::forEach<Action>([&]<class Case>(feature::CasePath<Action, Case> path) {
        const Action action = path.embed(Case{});
        seen.push_back({path.name(), action.index(), path.extract(action) != nullptr,
                        path.extract(previous) != nullptr, feature::caseNameOf(action),
                        std::is_empty_v<Case>});
        previous = action;
    });
    std::vector<std::string> visited;
    std::size_t empty = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& c = seen[i];
        visited.push_back(c.name);
        EXPECT_EQ(c.index, i) << c.name;
        EXPECT_TRUE(c.extracted) << c.name;
        EXPECT_FALSE(c.extractedFromPrevious) << c.name;
        // Named by its case, then by the child's case where it carries one.
        EXPECT_EQ(c.actionName.rfind(c.name, 0), 0u) << c.actionName;
        if (c.empty) ++empty;
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(empty, 29u);
}

TEST(RootModel, ChangeSetsNameOnlyTheFieldsThatChangedByTheirTest) {
    using Change = std::function<void(State&)>;
    struct Row {
        const char* what;
        Change prepare;  // on both sides
        Change write;    // on the after side only
        std::vector<std::size_t> changed;
    };
    const Meeting a = meeting(1, 100), b = meeting(2, 200);
    const Change nothing = [](State&) {};
    const auto at = [](auto member) { return fieldIndex<State>(member); };
    const std::vector<Row> rows = {
        {"the text it holds",
         [](State& s) { s.searchQuery = "plans"; },
         [](State& s) { s.searchQuery = "plans"; },
         {}},
        {"false over false", nothing, [](State& s) { s.isAccountMenuOpen = false; }, {}},
        {"true over false",
         nothing,
         [](State& s) { s.isAccountMenuOpen = true; },
         {at(&State::isAccountMenuOpen)}},
        {"equal meetings, made again",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         {}},
        {"one meeting retitled",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) { s.meetings.modify(a.id, [](Meeting& m) { m.title = "Retitled"; }); },
         {at(&State::meetings)}},
        {"meetings reordered",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{b, a};
         },
         {at(&State::meetings)}},
        {"a set with the same members in another order",
         [](State& s) {
             s.collapsedTeams = {id(1), id(2)};
         },
         [](State& s) {
             s.collapsedTeams.clear();
             s.collapsedTeams.insert(id(2));
             s.collapsedTeams.insert(id(1));
         },
         {}},
        {"a page's state changed in place",
         [](State& s) {
             s.path.push(AppPath::MeetingPage{meetingPage(1)});
             s.path.push(AppPath::AccountPage{accountPage()});
         },
         [](State& s) {
             auto* page = s.path.get(s.path.ids().front());
             std::get<AppPath::MeetingPage>(*page).state.isRecording = true;
         },
         {}},
        {"a page pushed",
         nothing,
         [](State& s) { s.path.push(AppPath::PermissionsPage{permissionsPage()}); },
         {at(&State::path)}},
        {"a page popped",
         [](State& s) { s.path.push(AppPath::PermissionsPage{permissionsPage()}); },
         [](State& s) { s.path.popFrom(s.path.ids().front()); },
         {at(&State::path)}},
        {"an equal recording presented anew",
         [](State& s) { s.recording = recordingOf(1); },
         [](State& s) { s.recording = recordingOf(1); },
         {at(&State::recording)}},
        {"an equal sheet presented anew",
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         {at(&State::destination)}},
        {"a presented sheet changed in place",
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         [](State& s) { std::get<AppDestination::CreateTeamSheet>(*s.destination).state.name = "Team"; },
         {}},
        {"the update state made again",
         [](State& s) { s.updates.readyVersion = QStringLiteral("2.0"); },
         [](State& s) {
             s.updates = UpdatesFeature::State{};
             s.updates.readyVersion = QStringLiteral("2.0");
         },
         {}},
        {"another ready version",
         nothing,
         [](State& s) { s.updates.readyVersion = QStringLiteral("2.1"); },
         {at(&State::updates)}},
        {"two fields at once",
         nothing,
         [](State& s) {
             ++s.windowRequests;
             s.showsRecording = true;
         },
         {at(&State::showsRecording), at(&State::windowRequests)}},
    };
    for (const auto& row : rows) {
        State before;
        row.prepare(before);
        State after = before;
        row.write(after);
        feature::FieldSet expected;
        for (auto i : row.changed) expected.set(i);
        EXPECT_EQ(feature::changes(before, after), expected) << row.what;
    }
}

TEST(RootModel, ASessionPrintsWithoutItsId) {
    const Session session{"s3cr3t-session", "device-7"};
    EXPECT_EQ(describe(session), "Session(sessionId: <redacted>, deviceId: \"device-7\")");
    EXPECT_EQ(testing::PrintToString(session), describe(session));

    // Nested in a value and in a child state, and in a diff of two adoptions that differ by session id.
    const AppFeature::AccountAdoption adopted{session, Account{}, true, {}};
    AppFeature::AccountAdoption other = adopted;
    other.session.session_id = "another-s3cr3t";
    const std::string texts[] = {feature::show(adopted), feature::diff(adopted, other),
                                 feature::show(InvitationFeature::State(Invitation{}, session))};
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
        EXPECT_NE(text.find("device-7"), std::string::npos) << text;
    }
}

TEST(RootModel, ListsForTheReduceStep) {
    Member first{id(1), "Ana", "ana@example.com", Role::owner, 0, true};
    Member other{id(2), "Bo", "bo@example.com", Role::member, 0, false};
    Member second = first;
    second.id = id(3);
    EXPECT_EQ(RootLists::signedInMember({other}), std::nullopt);
    EXPECT_EQ(RootLists::signedInMember({other, first, second}), first);
    EXPECT_EQ(RootLists::signedInMember({}), std::nullopt);

    CallInput call;
    call.pid = 42;
    CallInput later = call;
    later.pid = 7;
    EXPECT_EQ(RootLists::callPIDs({call, later}), (std::vector<std::int32_t>{42, 7}));
    EXPECT_EQ(RootLists::meetingIDs({meeting(2, 0), meeting(1, 0)}), (std::vector<QUuid>{id(2), id(1)}));

    // The pages of one meeting, bottom first, past pages of another meeting and of another kind.
    feature::StackState<AppPath::State> path;
    const AppPath::MeetingPage page{meetingPage(1)};
    const AppPath::MeetingPage otherPage{meetingPage(2)};
    const auto bottom = path.push(AppPath::AccountPage{accountPage()});
    const auto firstPage = path.push(page);
    path.push(otherPage);
    const auto top = path.push(page);
    (void)bottom;
    EXPECT_EQ(RootLists::meetingPageIDs(path, id(1)), (std::vector<feature::StackElementId>{firstPage, top}));
    EXPECT_TRUE(RootLists::meetingPageIDs(path, id(9)).empty());

    EXPECT_TRUE(RootLists::resumeFailedSends({}).isNone());
    EXPECT_FALSE(RootLists::resumeFailedSends({firstPage, top}).isNone());

    feature::IdentifiedArray<Folder> folders{folder(1, id(8), "A"), folder(2, id(9), "B"),
                                             folder(3, id(8), "C")};
    auto kept = RootLists::filtered(folders, [](const Folder& f) { return f.teamID == id(8); });
    EXPECT_EQ(kept.ids(), (std::vector<QUuid>{id(1), id(3)}));
    EXPECT_NE(kept.find(id(3)), nullptr);
}
