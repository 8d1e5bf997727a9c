// The root feature's values: the new state, its fields in order, and what equality counts and what it does
// not.
#include "RootModelFixture.hpp"

using namespace rootmodel;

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
                                               "firstSync",
                                               "refusedPulls",
                                               "syncDiskFull",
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
                                               "followingPages",
                                               "refusedWritesRetryArmed",
                                               "endedAtOpen",
                                               "writingAtQuit",
                                               "storeFailure",
                                               "storeFile",
                                               "storeSetAsideFailed"};
    std::vector<std::string> names;
    feature::forEachField<State>([&](const char* name, std::size_t, auto) { names.emplace_back(name); });
    EXPECT_EQ(feature::fieldCount<State>(), 70u);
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
