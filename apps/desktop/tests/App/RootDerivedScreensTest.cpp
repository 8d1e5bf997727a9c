// The meeting screens the root builds and keeps in step, the reminders screen's lent data and the root's part
// of the reminder figures, the reducer's list steps and the collection rules.
#include "App/RootEffects.hpp"
#include "RootDerivedFixtures.hpp"

#include <feature/dependencies.hpp>

#include <gtest/gtest.h>

using namespace rootfix;

namespace {

feature::StackElementId pushMeeting(RootState& state, const Meeting& m) {
    return state.path.push(AppPath::MeetingPage{MeetingFeature::State(m)});
}

Suggestion suggestion(unsigned n, std::optional<unsigned> meetingN = std::nullopt) {
    Suggestion s;
    s.id = id(n);
    s.title = "Suggestion " + std::to_string(n);
    if (meetingN) s.sourceMeetingID = id(*meetingN);
    return s;
}

Suggestion proposing(unsigned n, std::string list, std::optional<unsigned> listN = std::nullopt) {
    Suggestion s = suggestion(n);
    s.proposedList = std::move(list);
    if (listN) s.listID = id(*listN);
    return s;
}

Reminder reminder(unsigned n, double position = 0, std::optional<unsigned> listN = std::nullopt,
                  bool completed = false) {
    Reminder r;
    r.id = id(n);
    r.title = "Reminder " + std::to_string(n);
    r.position = position;
    if (listN) r.listID = id(*listN);
    if (completed) r.completedAt = feature::Date{10};
    return r;
}

ReminderListModel list(unsigned n, std::string name, double position) {
    ReminderListModel l;
    l.id = id(n);
    l.name = std::move(name);
    l.position = position;
    return l;
}

std::vector<QUuid> listIDs(const feature::IdentifiedArray<ReminderListModel>& lists) {
    return lists.ids();
}

}  // namespace

TEST(RootDerivedScreens, MeetingScreenFromThePlacement) {
    RootState state;
    state.account = account(person(7), {});
    state.teams = feature::IdentifiedArray<Team>{team(1, "Personal", Role::owner, true), team(2, "Design"),
                                                 team(3, "Ops", Role::owner)};
    state.folders = feature::IdentifiedArray<Folder>{folder(21, 2, "Specs"), folder(31, 3, "Runbooks"),
                                                     folder(22, 2, "Archive")};
    state.suggestions =
        feature::IdentifiedArray<Suggestion>{suggestion(60, 5), suggestion(61, 5), suggestion(62)};

    Meeting unknownTeam = meeting(5, 9);
    const auto lost = meetingScreen(state, unknownTeam);
    EXPECT_EQ(lost.teamName, "Personal");
    EXPECT_TRUE(lost.folders.empty());
    EXPECT_EQ(lost.otherTeams.size(), 3u);
    EXPECT_EQ(lost.pendingSuggestions, 2);
    EXPECT_FALSE(lost.isRecording);

    Meeting filed = meeting(6, 2, 99);  // a folder `folders` does not hold
    filed.lastEditedBy = "Ana";
    filed.lastEditedByID = id(7);
    auto screen = meetingScreen(state, filed);
    EXPECT_EQ(screen.teamName, "Design");
    EXPECT_EQ(screen.folders, (std::vector<Folder>{folder(21, 2, "Specs"), folder(22, 2, "Archive")}));
    EXPECT_FALSE(screen.folderID.has_value());
    EXPECT_EQ(screen.meeting.folderID, id(99));
    EXPECT_FALSE(screen.editedBy.has_value());  // the signed-in person edited last
    EXPECT_TRUE(screen.canManage);
    ASSERT_EQ(screen.otherTeams.size(), 2u);
    EXPECT_EQ(screen.otherTeams[0].name, "Ops");
    EXPECT_EQ(screen.otherTeams[1].name, "Personal");

    Meeting recorded = meeting(8, 2, 21);
    recorded.recordedBy = Meeting::Recorder{id(8), "Bo", 0};
    recorded.lastEditedBy = "Bo";
    recorded.lastEditedByID = id(8);
    state.recording = recordingOf(id(77));  // of another meeting
    screen = meetingScreen(state, recorded);
    EXPECT_TRUE(screen.otherTeams.empty());
    EXPECT_EQ(screen.folderID, id(21));
    EXPECT_EQ(screen.editedBy, "Bo");
    EXPECT_FALSE(screen.canManage);
    EXPECT_TRUE(screen.isRecording);

    // Placement reaches an open screen without touching its edits.
    screen.meeting.title = "Typed";
    Meeting moved = recorded;
    moved.teamID = id(3);
    moved.folderID = id(31);
    moved.title = "Stored";
    applyPlacement(state, moved, screen);
    EXPECT_EQ(screen.meeting.title, "Typed");
    EXPECT_EQ(screen.meeting.teamID, id(3));
    EXPECT_EQ(screen.teamName, "Ops");
    EXPECT_EQ(screen.folderID, id(31));
    EXPECT_TRUE(screen.canManage);
}

TEST(RootDerivedScreens, OpenScreensAndTheStoredCopy) {
    RootState state;
    Meeting stored = meeting(1, 2);
    stored.notesVersion = 5;
    state.meetings = feature::IdentifiedArray<Meeting>{stored, meeting(2, 3)};
    EXPECT_FALSE(pathShowsAnyTeam(state, {id(2)}));
    state.path.push(AppPath::AccountPage{AccountFeature::State(person(7), Session{}, {}, false)});
    EXPECT_FALSE(pathShowsAnyTeam(state, {id(2), id(3)}));  // account pages are not looked at

    Meeting lower = stored;
    lower.title = "Lower";
    Meeting upper = stored;
    upper.title = "Upper";
    pushMeeting(state, lower);
    pushMeeting(state, upper);
    EXPECT_EQ(currentMeeting(state, id(1))->title, "Lower");
    EXPECT_EQ(currentMeeting(state, id(2))->title, "Meeting 2");
    EXPECT_FALSE(currentMeeting(state, id(9)).has_value());
    EXPECT_TRUE(pathShowsAnyTeam(state, {id(2)}));
    EXPECT_FALSE(pathShowsAnyTeam(state, {}));

    Meeting edited = stored;
    edited.title = "Edited";
    edited.notes = "new notes";
    edited.notesVersion = 3;
    edited.teamID = id(4);
    storeEditedMeeting(state, edited);
    const Meeting& now = *state.meetings.find(id(1));
    EXPECT_EQ(now.title, "Edited");
    EXPECT_EQ(now.notes, "new notes");
    EXPECT_EQ(now.notesVersion, 5);
    EXPECT_EQ(now.teamID, id(2));

    const auto before = state.meetings;
    Meeting gone = meeting(9, 2);
    gone.title = "Gone";
    storeEditedMeeting(state, gone);
    EXPECT_EQ(state.meetings, before);
}

TEST(RootDerivedScreens, SuggestionCountsReachTheScreens) {
    RootState state;
    const auto first = pushMeeting(state, meeting(1, 2));
    state.path.push(AppPath::AccountPage{AccountFeature::State(person(7), Session{}, {}, false)});
    const auto second = pushMeeting(state, meeting(2, 2));

    state.suggestions =
        feature::IdentifiedArray<Suggestion>{suggestion(60, 2), suggestion(61, 2), suggestion(62, 1)};
    refreshPendingSuggestions(state);
    EXPECT_EQ(meetingScreenAt(state, first)->pendingSuggestions, 1);
    EXPECT_EQ(meetingScreenAt(state, second)->pendingSuggestions, 2);
    const auto settled = state.path;
    refreshPendingSuggestions(state);
    EXPECT_EQ(state.path, settled);
}

TEST(RootDerivedScreens, RemindersScreenBorrowsAndGivesBackEmpty) {
    RootState state;
    EXPECT_EQ(personalTeamID(state), Team::placeholderID());
    state.account = account(person(7), {team(2, "Design")});
    EXPECT_EQ(remindersScreen(state).personalTeamID, Team::placeholderID());  // no personal team
    state.account = account(person(7), {team(2, "Design"), team(1, "Personal", Role::owner, true)});
    state.reminders = feature::IdentifiedArray<Reminder>{reminder(40), reminder(41)};
    state.lists = feature::IdentifiedArray<ReminderListModel>{list(30, "Home", 1)};
    state.suggestions = feature::IdentifiedArray<Suggestion>{suggestion(60)};
    state.remindersUI.list = ReminderList::of(ReminderList::Kind::all);

    auto screen = remindersScreen(state);
    EXPECT_EQ(screen.list, ReminderList::of(ReminderList::Kind::all));  // home: the stored list
    EXPECT_EQ(screen.reminders, state.reminders);
    EXPECT_EQ(screen.lists, state.lists);
    EXPECT_EQ(screen.suggestions, state.suggestions);
    EXPECT_EQ(screen.personalTeamID, id(1));
    state.sidebarSelection = SidebarItem::remindersOf(ReminderList::userList(id(30)));
    EXPECT_EQ(remindersScreen(state).list, ReminderList::userList(id(30)));

    screen.reminders.append(reminder(42));
    screen.timeText = "9:30";
    screen.toast = ReminderToast{ReminderToast::Completed{"Reminder 40", id(40)}};
    const auto rootReminders = state.reminders;
    setRemindersScreen(state, screen);
    EXPECT_EQ(state.reminders, rootReminders);
    EXPECT_TRUE(state.remindersUI.reminders.empty());
    EXPECT_TRUE(state.remindersUI.lists.empty());
    EXPECT_TRUE(state.remindersUI.suggestions.empty());
    EXPECT_EQ(state.remindersUI.list, ReminderList::of(ReminderList::Kind::today));
    EXPECT_EQ(state.remindersUI.personalTeamID, Team::placeholderID());
    EXPECT_EQ(state.remindersUI.timeText, "9:30");
    EXPECT_EQ(state.remindersUI.toast, screen.toast);
    EXPECT_EQ(remindersScreen(state).reminders, rootReminders);
}

TEST(RootDerivedScreens, AcceptedListFilesSuggestionsByNameKey) {
    RootState state;
    state.lists = feature::IdentifiedArray<ReminderListModel>{list(30, "Errands", 1), list(31, "Work", 2)};
    state.listSuggestions =
        feature::IdentifiedArray<ListSuggestion>{ListSuggestion{id(50), "Home  Office", {}, 3}};
    state.suggestions = feature::IdentifiedArray<Suggestion>{
        proposing(60, "home office"), proposing(61, "HOME OFFICE "), proposing(62, "Home"),
        proposing(63, "Home Office", 31), suggestion(64)};

    // Accepted under another name, at the position of an existing list: it comes after that list.
    adoptAcceptedList(state, list(32, "My office", 1), id(50));
    EXPECT_TRUE(state.listSuggestions.empty());
    EXPECT_EQ(listIDs(state.lists), ids({30, 32, 31}));
    const auto filed = [&](unsigned n) { return state.suggestions.find(id(n)); };
    EXPECT_EQ(filed(60)->listID, id(32));
    EXPECT_FALSE(filed(60)->proposedList.has_value());
    EXPECT_EQ(filed(61)->listID, id(32));
    EXPECT_FALSE(filed(62)->listID.has_value());
    EXPECT_EQ(filed(62)->proposedList, "Home");
    EXPECT_EQ(filed(63)->listID, id(31));  // already filed: untouched
    EXPECT_EQ(filed(63)->proposedList, "Home Office");
    EXPECT_FALSE(filed(64)->listID.has_value());

    // A list already held is replaced in place and the lists re-sorted; an unknown suggestion id falls back
    // to the list's own name and removes nothing.
    state.listSuggestions = feature::IdentifiedArray<ListSuggestion>{ListSuggestion{id(51), "Other", {}, 0}};
    state.suggestions.append(proposing(65, "errands"));
    adoptAcceptedList(state, list(30, "Errands", 5), id(59));
    EXPECT_EQ(listIDs(state.lists), ids({32, 31, 30}));
    EXPECT_EQ(state.listSuggestions.size(), 1u);
    EXPECT_EQ(filed(65)->listID, id(30));
}

TEST(RootDerivedScreens, ReminderFiguresOfTheRoot) {
    RootState state;
    state.lists = feature::IdentifiedArray<ReminderListModel>{list(30, "Home", 1), list(31, "Gone", 2)};
    state.reminders = feature::IdentifiedArray<Reminder>{reminder(40, 1, 30), reminder(41, 2, 30),
                                                         reminder(42, 3, 30, true), reminder(43, 4)};
    state.remindersUI.toast = ReminderToast{ReminderToast::Deleted{reminder(41, 2, 30)}};
    std::vector<QUuid> shown;
    for (const auto& r : shownReminders(state)) shown.push_back(r.id);
    EXPECT_EQ(shown, ids({40, 42, 43}));
    EXPECT_EQ(reminderCounts(state).open, 2);  // the deleted one is gone at once
    {
        RootState onlyDeleted = state;
        onlyDeleted.reminders = feature::IdentifiedArray<Reminder>{reminder(41, 2, 30)};
        EXPECT_EQ(reminderCounts(onlyDeleted).open, 0);
        EXPECT_TRUE(hasOpenReminders(onlyDeleted));  // the undo toast is not consulted
    }

    auto counts = listCounts(state);
    EXPECT_EQ(counts.value(ReminderList::of(ReminderList::Kind::all)), 2);
    EXPECT_EQ(counts.value(ReminderList::userList(id(30))), 2);  // still counts in its list
    EXPECT_EQ(counts.value(ReminderList::userList(id(31))), 0);
    EXPECT_FALSE(counts.contains(ReminderList::of(ReminderList::Kind::suggestions)));
    EXPECT_EQ(counts.size(), 5);

    state.remindersUI.toast = ReminderToast{ReminderToast::ListDeleted{list(31, "Gone", 2)}};
    EXPECT_EQ(shownLists(state).size(), 1u);
    counts = listCounts(state);
    EXPECT_FALSE(counts.contains(ReminderList::userList(id(31))));

    EXPECT_EQ(menuBarIconState(state), 0);
    state.recording = recordingOf(id(77));
    EXPECT_EQ(menuBarIconState(state), 2);  // a recording wins whatever the reminders

    state.menuBar.list = ReminderList::of(ReminderList::Kind::suggestions);
    EXPECT_TRUE(panelGroups(state).empty());
    state.reminders = feature::IdentifiedArray<Reminder>{reminder(44, 1, 31, true)};
    state.menuBar.list = ReminderList::userList(id(31));
    EXPECT_TRUE(panelGroups(state).empty());  // only completed ones
}

// The figures are kept between calls and reckoned again whenever one of their inputs changed: the reminders
// (changed in place, added, removed), the suggestions, the undo toast, the date and the calendar's zone.
TEST(RootDerivedScreens, ReminderFiguresFollowEveryChangeOfTheirInputs) {
    feature::Calendar::Options utc;
    utc.timeZone = "UTC";
    feature::Calendar::Options tokyo;
    tokyo.timeZone = "Asia/Tokyo";
    // 2026-12-28 20:00 UTC, the 29th 05:00 in Tokyo.
    const feature::Date evening{1'798'488'000};
    const auto figures = [](const RootState& state, const feature::Calendar::Options& zone) {
        return feature::withDependencies(
            [&](feature::DependencyValues& d) { d.calendar = feature::Calendar(zone); },
            [&] {
                const ReminderCounts c = reminderCounts(state);
                return std::vector<std::int64_t>{c.open,
                                                 c.today,
                                                 c.overdue,
                                                 c.scheduled,
                                                 c.suggestions,
                                                 menuBarIconState(state),
                                                 openRemindersInList(state, id(30))};
            });
    };
    Reminder dueToday = reminder(40, 1, 30);
    dueToday.dueDate = DateComponents::ymd(2026, 12, 28);
    Reminder dueTomorrow = reminder(41, 2);
    dueTomorrow.dueDate = DateComponents::ymd(2026, 12, 29);
    RootState state;
    state.countsDate = evening;
    state.reminders = feature::IdentifiedArray<Reminder>{dueToday, dueTomorrow};
    using Figures = std::vector<std::int64_t>;  // open, today, overdue, scheduled, suggestions, icon, in list
    EXPECT_EQ(figures(state, utc), (Figures{2, 1, 0, 2, 0, 0, 1}));
    EXPECT_EQ(figures(state, utc), (Figures{2, 1, 0, 2, 0, 0, 1}));
    // In Tokyo it is already the 29th: the 28th is overdue and the 29th is today.
    EXPECT_EQ(figures(state, tokyo), (Figures{2, 2, 1, 2, 0, 1, 1}));

    state.reminders.modify(id(40), [](Reminder& r) { r.completedAt = feature::Date{10}; });
    EXPECT_EQ(figures(state, tokyo), (Figures{1, 1, 0, 1, 0, 0, 0}));
    state.reminders.append(reminder(42, 3, 30));
    EXPECT_EQ(figures(state, tokyo), (Figures{2, 1, 0, 1, 0, 0, 1}));
    state.remindersUI.toast = ReminderToast{ReminderToast::Deleted{dueTomorrow}};
    EXPECT_EQ(figures(state, tokyo), (Figures{1, 0, 0, 0, 0, 0, 1}));  // the list still counts its own
    state.remindersUI.toast.reset();
    state.suggestions = feature::IdentifiedArray<Suggestion>{suggestion(60, 70)};
    EXPECT_EQ(figures(state, tokyo), (Figures{2, 1, 0, 1, 1, 0, 1}));
    state.countsDate = feature::Date{evening.seconds + 2 * 86'400};
    EXPECT_EQ(figures(state, tokyo), (Figures{2, 1, 1, 1, 1, 1, 1}));
    state.reminders.remove(id(41));
    EXPECT_EQ(figures(state, tokyo), (Figures{1, 0, 0, 0, 1, 0, 1}));
    state.recording = recordingOf(id(77));
    EXPECT_EQ(figures(state, tokyo)[5], 2);
}

TEST(RootDerivedScreens, RecentMeetingsAndOpenWork) {
    RootState state;
    for (unsigned n = 1; n <= 3; ++n) state.meetings.append(meeting(n, 1, std::nullopt, n * 10.0));
    EXPECT_EQ(ids(recentMeetings(state)), ids({3, 2, 1}));
    state.meetings.append(meeting(4, 1, std::nullopt, 5));
    state.meetings.append(meeting(5, 1, std::nullopt, 40));
    EXPECT_EQ(ids(recentMeetings(state)), ids({5, 3, 2, 1}));
    state.meetings.append(meeting(6, 1, std::nullopt, 40));
    state.meetings.append(meeting(7, 1, std::nullopt, 30));
    EXPECT_EQ(ids(recentMeetings(state)), ids({5, 6, 3, 7})) << "meetings of one start in the list's order";

    EXPECT_FALSE(hasSuggestions(state));
    EXPECT_FALSE(hasOpenReminders(state));
    state.moveSuggestions = feature::IdentifiedArray<MoveSuggestion>{MoveSuggestion{id(70), id(40), id(30)}};
    EXPECT_TRUE(hasSuggestions(state));
    state.reminders = feature::IdentifiedArray<Reminder>{reminder(40, 1, std::nullopt, true)};
    EXPECT_FALSE(hasOpenReminders(state));
    state.suggestions = feature::IdentifiedArray<Suggestion>{suggestion(60)};
    EXPECT_TRUE(hasOpenReminders(state));
    state.suggestions = {};
    state.reminders.append(reminder(41));
    EXPECT_TRUE(hasOpenReminders(state));
}

TEST(RootDerivedScreens, ReducerListSteps) {
    RootState state;
    const auto notice = [](std::string noticeID, BarNotice::Kind kind) {
        return BarNotice{std::move(noticeID), kind};
    };
    state.notices.stack = {notice("call.10", BarNotice::CallStarted{"Zoom", 10}),
                           notice("reminder.x", BarNotice::Reminder{id(40), "t", "b", feature::Date{0}}),
                           notice("call.11", BarNotice::CallStarted{"Zoom", 11}),
                           notice("stopped", BarNotice::Stopped{})};
    state.calls = {CallInput{11, "us.zoom.xos", "Zoom", {}}};
    EXPECT_EQ(callNoticesToWithdraw(state), std::vector<std::string>{"call.10"});
    state.calls = {};
    EXPECT_EQ(callNoticesToWithdraw(state), (std::vector<std::string>{"call.10", "call.11"}));

    state.meetings = feature::IdentifiedArray<Meeting>{meeting(1, 1)};
    const auto a = pushMeeting(state, meeting(2, 1));
    pushMeeting(state, meeting(1, 1));
    const auto c = pushMeeting(state, meeting(2, 1));
    EXPECT_EQ(retitleMeeting(state, id(2), "New title"), (std::vector<feature::StackElementId>{a, c}));
    EXPECT_EQ(state.meetings.find(id(1))->title, "Meeting 1");  // not loaded: the list is unchanged
    EXPECT_EQ(state.meetings.size(), 1u);
    retitleMeeting(state, id(1), "Loaded");
    EXPECT_EQ(state.meetings.find(id(1))->title, "Loaded");

    EXPECT_EQ(placeMenuBarReminder(state, reminder(40)).position, 1);
    EXPECT_EQ(placeMenuBarReminder(state, reminder(40)).teamID, Team::placeholderID());
    state.reminders = feature::IdentifiedArray<Reminder>{reminder(41, 0.5), reminder(42, 3), reminder(43, 2)};
    EXPECT_EQ(placeMenuBarReminder(state, reminder(40)).position, 4);

    state.suggestions = feature::IdentifiedArray<Suggestion>{suggestion(60), suggestion(61), suggestion(62)};
    state.quotes[id(61)] = {};
    EXPECT_FALSE(suggestionsNeedingQuotes(state).has_value());
    state.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions));
    EXPECT_EQ(suggestionsNeedingQuotes(state)->ids(), ids({60, 62}));
    state.quotes[id(60)] = {};
    state.quotes[id(62)] = {};
    EXPECT_TRUE(suggestionsNeedingQuotes(state)->empty());
}

TEST(RootDerivedScreens, CollectionRules) {
    RootState state;
    toggleSection(state, SidebarSection::meetings);
    EXPECT_EQ(state.collapsedSections, std::set<SidebarSection>{SidebarSection::meetings});
    toggleSection(state, SidebarSection::meetings);
    EXPECT_TRUE(state.collapsedSections.empty());

    state.collapsedTeams = {id(1), id(2)};
    toggleTeamBlock(state, id(1));
    EXPECT_EQ(state.collapsedTeams, std::set<QUuid>{id(2)});

    state.alertedCallPIDs = {10, 12};
    state.calls = {CallInput{10, "a", "A", {}}, CallInput{11, "b", "B", {}}};
    pruneAlertedCalls(state);
    EXPECT_EQ(state.alertedCallPIDs, std::set<std::int32_t>{10});
    state.calls = {};
    pruneAlertedCalls(state);
    EXPECT_TRUE(state.alertedCallPIDs.empty());

    const auto invitation = [](unsigned n, unsigned teamN, std::string inviter) {
        Invitation i;
        i.id = id(n);
        i.team = team(teamN, "T");
        i.inviterName = std::move(inviter);
        return i;
    };
    state.invitations = feature::IdentifiedArray<Invitation>{invitation(80, 1, "A"), invitation(81, 2, "A"),
                                                             invitation(82, 1, "B")};
    removeInvitations(state, id(1));
    EXPECT_EQ(state.invitations.ids(), ids({81}));


    state.moveSuggestions = feature::IdentifiedArray<MoveSuggestion>{
        MoveSuggestion{id(70), id(40), id(30)}, MoveSuggestion{id(71), id(40), id(31)},
        MoveSuggestion{id(72), id(41), id(30)}, MoveSuggestion{id(73), id(41), id(32)}};
    removeMoveSuggestions(state, id(39));
    EXPECT_EQ(state.moveSuggestions.size(), 4u);
    removeMoveSuggestions(state, id(30));
    EXPECT_EQ(state.moveSuggestions.ids(), ids({71, 73}));

    RootEffects::replaceFolders(state, {folder(25, 1, "Folder 10"), folder(26, 1, "Folder 2")});
    EXPECT_EQ(state.folders.ids(), ids({26, 25}));
    state.meetings = feature::IdentifiedArray<Meeting>{
        meeting(1, 1, std::nullopt, 10), meeting(2, 1, std::nullopt, 30), meeting(3, 1, std::nullopt, 10)};
    sortMeetingsNewestFirst(state);
    EXPECT_EQ(state.meetings.ids(), ids({2, 1, 3}));
    storeList(state, list(30, "Errands", 2));
    storeList(state, list(31, "First", -1));
    EXPECT_EQ(state.lists.ids(), ids({31, 30}));
}
