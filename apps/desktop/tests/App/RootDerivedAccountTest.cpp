// The new-note menu and the presentation flags, the account's application to the teams, the selection and
// the stack, and the taking of unsaved note edits before screens close.
#include "RootDerivedFixtures.hpp"

#include <feature/dependencies.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace rootfix;

namespace {

feature::StackElementId pushMeeting(RootState& state, const Meeting& m) {
    return state.path.push(AppPath::MeetingPage{MeetingFeature::State(m)});
}

std::vector<std::string> memberNames(const Team& t) {
    std::vector<std::string> out;
    for (const auto& m : t.members) out.push_back(m.name);
    return out;
}

Member member(unsigned n, std::string name, bool isMe = false) {
    return Member{id(n), std::move(name), name + "@example.com", Role::member, 0, isMe};
}

}  // namespace

TEST(RootDerivedAccount, NewNoteMenuPersonalFirstFoldersInFolderOrder) {
    RootState state;
    state.teams = {};
    EXPECT_TRUE(newNoteMenuTeams(state).empty());

    state.teams = feature::IdentifiedArray<Team>{team(2, "Alpha"), team(1, "Zz mine", Role::owner, true),
                                                 team(3, "Empty")};
    state.folders =
        feature::IdentifiedArray<Folder>{folder(12, 2, "Folder 10"), folder(11, 2, "Folder 2"),
                                         folder(14, 2, "Same"), folder(13, 2, "Same"), folder(15, 1, "Mine")};
    const auto menu = newNoteMenuTeams(state);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].id, id(1));
    EXPECT_EQ(menu[0].folders, (std::vector<Folder>{folder(15, 1, "Mine")}));
    EXPECT_EQ(menu[1].name, "Alpha");
    EXPECT_EQ(menu[1].folders, (std::vector<Folder>{folder(11, 2, "Folder 2"), folder(12, 2, "Folder 10"),
                                                    folder(13, 2, "Same"), folder(14, 2, "Same")}));
    EXPECT_EQ(menu[2].name, "Empty");
    EXPECT_TRUE(menu[2].folders.empty());

    // The name orders read the locale of the current dependencies.
    state.teams = feature::IdentifiedArray<Team>{team(2, "Zürich"), team(3, "Örebro")};
    state.folders = {};
    const auto namesIn = [&](const char* locale) {
        return feature::withDependencies(
            [&](feature::DependencyValues& d) { d.locale = feature::Locale{locale}; },
            [&] {
                std::vector<std::string> names;
                for (const auto& t : newNoteMenuTeams(state)) names.push_back(t.name);
                return names;
            });
    };
    EXPECT_EQ(namesIn("sv_SE"), (std::vector<std::string>{"Zürich", "Örebro"}));
    EXPECT_EQ(namesIn("de_DE"), (std::vector<std::string>{"Örebro", "Zürich"}));
}

TEST(RootDerivedAccount, RecordingMarkerNeedsRecordingInactiveAndEnabled) {
    struct Case {
        bool recording, active, enabled, shown;
    };
    const std::vector<Case> cases = {{true, false, true, true},
                                     {true, true, true, false},
                                     {true, false, false, false},
                                     {false, false, true, false}};
    for (const auto& c : cases) {
        RootState state;
        if (c.recording) state.recording = recordingOf(id(77));
        state.isAppActive = c.active;
        state.markerEnabled = c.enabled;
        EXPECT_EQ(showsRecordingMarker(state), c.shown) << c.recording << c.active << c.enabled;
    }
}

TEST(RootDerivedAccount, CanStartNoteSevenConditions) {
    const auto ready = [] {
        RootState state;
        state.account = account(person(7), {});
        return state;
    };
    EXPECT_TRUE(canStartNote(ready()));
    struct Case {
        const char* title;
        std::function<void(RootState&)> change;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"recording", [](RootState& s) { s.recording = recordingOf(id(77)); }, false},
        {"resuming", [](RootState& s) { s.resumingMeeting = meeting(1, 1); }, false},
        {"signed out", [](RootState& s) { s.account.reset(); }, false},
        {"sign-in sheet", [](RootState& s) { s.signIn = SignInFeature::State{}; }, false},
        {"naming sheet", [](RootState& s) { s.naming = NameFeature::State(Session{}, "Ana", 0); }, false},
        {"permissions sheet",
         [](RootState& s) {
             s.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
         },
         false},
        {"wiping", [](RootState& s) { s.isWipingLocalData = true; }, false},
        {"a destination sheet",
         [](RootState& s) {
             s.destination = AppFeature::Destination::State{AppDestination::CreateTeamSheet{
                 NameColorFeature::State(NameColorFeature::Kind::team(), "")}};
         },
         true},
        {"storage unavailable",
         [](RootState& s) {
             s.storageStatus =
                 AppFeature::StorageStatus::unavailable(StorageFailure{StorageFailure::Case::unexpected});
         },
         true},
    };
    for (const auto& c : cases) {
        RootState state = ready();
        c.change(state);
        EXPECT_EQ(canStartNote(state), c.allowed) << c.title;
    }
}

TEST(RootDerivedAccount, ApplyingTheSameAccountTwiceChangesNothing) {
    RootState state;
    Team shared = team(2, "Design");
    shared.members = {member(50, "Bo")};  // an account never carries members in
    const Account a = account(person(7, "Ana"), {team(1, "Personal", Role::owner, true), shared});
    EXPECT_TRUE(applyAccount(state, a).empty());
    ASSERT_EQ(state.teams.size(), 2u);
    EXPECT_EQ(memberNames(state.teams[1]), std::vector<std::string>{"Ana"});  // a new team: the own entry
    EXPECT_TRUE(state.teams[1].members[0].isMe);
    EXPECT_EQ(state.teams[1].members[0].role, Role::member);

    state.sidebarSelection = SidebarItem::team(id(2));
    pushMeeting(state, meeting(1, 2));
    const RootState before = state;
    EXPECT_TRUE(applyAccount(state, a).empty());
    EXPECT_EQ(state.teams, before.teams);
    EXPECT_EQ(state.sidebarSelection, before.sidebarSelection);
    EXPECT_EQ(state.path, before.path);
}

TEST(RootDerivedAccount, OwnEntryRenewedWhereTheOldOneStood) {
    RootState state;
    Team known = team(2, "Design");
    known.members = {member(50, "Bo"), member(7, "Ana Old", true), member(51, "Cy")};
    known.pending = {PendingInvite{"inv-1", "dee@example.com", feature::Date{5}}};
    Team noMe = team(3, "Ops");
    noMe.members = {member(52, "Di")};
    state.teams = feature::IdentifiedArray<Team>{known, noMe};

    Team fromAccount = team(2, "Design renamed", Role::owner);
    fromAccount.pending = {};
    applyAccount(state, account(person(7, "Ana New"), {fromAccount, team(3, "Ops")}));
    const Team& design = *state.teams.find(id(2));
    EXPECT_EQ(design.name, "Design renamed");
    EXPECT_EQ(memberNames(design), (std::vector<std::string>{"Bo", "Ana New", "Cy"}));
    EXPECT_EQ(design.members[1].role, Role::owner);
    EXPECT_EQ(design.members[1].color, 0x2E7D66u);
    EXPECT_EQ(design.pending, known.pending);  // the state's, not the account's
    EXPECT_EQ(memberNames(*state.teams.find(id(3))), (std::vector<std::string>{"Ana New", "Di"}));
}

TEST(RootDerivedAccount, LostTeamsCloseTheirScreens) {
    const Team personal = team(1, "Personal", Role::owner, true);
    const Team design = team(2, "Design");
    const Team ops = team(3, "Ops");
    struct Case {
        const char* title;
        std::vector<Team> before;
        SidebarItem selection;
        std::vector<Folder> folders;
        std::vector<unsigned> openTeams;  // the teams of the meeting screens on the stack
        bool closed;
        SidebarItem after;
    };
    const std::vector<Case> cases = {
        {"selected folder's team lost, no screen of it",
         {personal, design, ops},
         SidebarItem::folder(id(20)),
         {folder(20, 2, "Specs")},
         {3},
         true,
         SidebarItem::home()},
        {"open meeting of a lost team, another team selected",
         {personal, design, ops},
         SidebarItem::team(id(3)),
         {},
         {2},
         true,
         SidebarItem::team(id(3))},
        {"selection a folder no longer held: the open screens decide",
         {personal, design, ops},
         SidebarItem::folder(id(21)),
         {},
         {3},
         false,
         SidebarItem::folder(id(21))},
        {"first sign-in: only the selection resets",
         {},
         SidebarItem::team(id(2)),
         {},
         {},
         true,
         SidebarItem::home()},
        {"first sign-in, nothing selected", {}, SidebarItem::home(), {}, {2}, false, SidebarItem::home()},
    };
    for (const auto& c : cases) {
        RootState state;
        state.teams = feature::IdentifiedArray<Team>(c.before);
        state.sidebarSelection = c.selection;
        state.folders = feature::IdentifiedArray<Folder>(c.folders);
        for (unsigned n : c.openTeams) {
            Meeting m = meeting(100 + n, n);
            state.meetings.append(m);
            const auto at = pushMeeting(state, m);
            meetingScreenAt(state, at)->hasPendingEdit = true;
            meetingScreenAt(state, at)->meeting.title = "  Edited \n";
        }
        const auto taken = applyAccount(state, account(person(7), {personal, ops}));
        EXPECT_EQ(state.sidebarSelection, c.after) << c.title;
        EXPECT_EQ(state.path.empty(), c.closed || c.openTeams.empty()) << c.title;
        EXPECT_EQ(taken.meetings.size(), c.closed ? c.openTeams.size() : 0u) << c.title;
        if (c.closed && !c.openTeams.empty()) {
            EXPECT_EQ(taken.meetings[0].title, "Edited") << c.title;
        }
    }
}

TEST(RootDerivedAccount, TakingUnsavedEditsFromScreens) {
    struct Screen {
        unsigned meeting;
        bool notesEdit;
        bool enhancedEdit;
        std::string title;
        std::int64_t version;
    };
    struct Case {
        const char* title;
        std::vector<Screen> screens;
        bool withAccountPage;
        std::vector<std::string> takenTitles;
        std::size_t enhancedEdits;
        std::vector<std::size_t> takenScreens;  // positions on the stack
        std::string storedTitle;                // of meeting 1 after the take
        std::int64_t storedVersion;
    };
    const std::vector<Case> cases = {
        {"empty path", {}, false, {}, 0, {}, "Meeting 1", 7},
        {"no meeting screens", {}, true, {}, 0, {}, "Meeting 1", 7},
        {"untouched screen", {{1, false, false, "x", 9}}, false, {}, 0, {}, "Meeting 1", 7},
        {"trimmed title",
         {{1, true, false, " \n Two  words \t\n", 5}},
         false,
         {"Two  words"},
         0,
         {0},
         "Two  words",
         7},
        {"blank title", {{1, true, false, " \n\t ", 9}}, false, {"New note"}, 0, {0}, "New note", 9},
        {"only an AI-note edit", {{1, false, true, "x", 9}}, true, {}, 1, {1}, "Meeting 1", 7},
        {"two screens of one meeting",
         {{1, true, false, "First", 8}, {1, true, true, "Second", 6}},
         false,
         {"First", "Second"},
         1,
         {0, 1},
         "Second",
         8},
        {"a meeting no longer held", {{5, true, false, "Gone", 1}}, false, {"Gone"}, 0, {0}, "Meeting 1", 7},
    };
    for (const auto& c : cases) {
        RootState state;
        Meeting stored = meeting(1, 1);
        stored.notesVersion = 7;
        state.meetings = feature::IdentifiedArray<Meeting>{stored};
        if (c.withAccountPage) {
            state.path.push(AppPath::AccountPage{AccountFeature::State(person(7), Session{}, {}, false)});
        }
        std::vector<feature::StackElementId> pushed;
        for (const auto& s : c.screens) {
            Meeting m = meeting(s.meeting, 1);
            m.title = s.title;
            m.notes = "notes of " + s.title;
            m.notesVersion = s.version;
            const auto at = pushMeeting(state, m);
            meetingScreenAt(state, at)->hasPendingEdit = s.notesEdit;
            meetingScreenAt(state, at)->hasPendingEnhancedEdit = s.enhancedEdit;
            meetingScreenAt(state, at)->enhancedBody = "AI body";
            pushed.push_back(at);
        }
        const auto all = state.path.ids();
        const auto taken = takeUnsavedNoteEdits(state);
        std::vector<std::string> titles;
        for (const auto& m : taken.meetings) titles.push_back(m.title);
        EXPECT_EQ(titles, c.takenTitles) << c.title;
        EXPECT_EQ(taken.enhancedEdits.size(), c.enhancedEdits) << c.title;
        std::vector<feature::StackElementId> expectedScreens;
        for (std::size_t at : c.takenScreens) expectedScreens.push_back(all[at]);
        EXPECT_EQ(taken.screens, expectedScreens) << c.title;
        EXPECT_EQ(state.meetings.find(id(1))->title, c.storedTitle) << c.title;
        EXPECT_EQ(state.meetings.find(id(1))->notesVersion, c.storedVersion) << c.title;
        EXPECT_EQ(state.meetings.size(), 1u) << c.title;
        for (std::size_t i = 0; i < pushed.size(); ++i) {
            const auto* screen = meetingScreenAt(state, pushed[i]);
            EXPECT_FALSE(screen->hasPendingEdit) << c.title;
            EXPECT_FALSE(screen->hasPendingEnhancedEdit) << c.title;
            EXPECT_EQ(screen->meeting.title, c.screens[i].title)
                << c.title;  // the screen keeps what was typed
        }
        if (c.enhancedEdits == 1) {
            EXPECT_EQ(taken.enhancedEdits[0], (MeetingFeature::EnhancedEdit{id(1), "AI body", 0})) << c.title;
        }
    }
}

TEST(RootDerivedAccount, DeletionRightsAndIsMe) {
    RootState state;
    state.teams = feature::IdentifiedArray<Team>{team(2, "Member of"), team(3, "Owner of", Role::owner)};
    const auto recorded = [](unsigned teamN) {
        Meeting m = meeting(teamN * 10, teamN);
        m.recordedBy = Meeting::Recorder{id(8), "Bo", 0};
        return m;
    };
    struct Case {
        const char* title;
        Meeting meeting;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"own recording, member team", meeting(1, 2), true},
        {"own recording, unknown team", meeting(2, 9), true},
        {"recorded by someone, member team", recorded(2), false},
        {"recorded by someone, owned team", recorded(3), true},
        {"recorded by someone, unknown team", recorded(9), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canDelete(state, c.meeting), c.allowed) << c.title;
        EXPECT_EQ(isDeletable(state, c.meeting), c.allowed) << c.title;
    }
    state.resumingMeeting = recorded(3);
    EXPECT_FALSE(isDeletable(state, recorded(3)));
    EXPECT_TRUE(isDeletable(state, meeting(1, 2)));
    state.resumingMeeting.reset();
    EXPECT_TRUE(isDeletable(state, recorded(3)));

    EXPECT_FALSE(isMe(state, id(7)));  // no account
    state.account = account(person(7), {});
    EXPECT_TRUE(isMe(state, id(7)));
    EXPECT_FALSE(isMe(state, id(8)));
    EXPECT_FALSE(isMe(state, std::nullopt));
}
