// Where meetings are filed and which pages list them, computed from collections that need not agree:
// meetings naming folders and teams the state does not hold.
#include "RootDerivedFixtures.hpp"

#include <gtest/gtest.h>

using namespace rootfix;
using Home = RootState::HomeRowPlace;
using Row = RootState::RowPlace;

namespace {

constexpr unsigned kPersonal = 1, kShared = 2, kOwned = 3, kUnknownTeam = 9;
constexpr unsigned kSharedFolder = 20, kOwnedFolder = 30, kOrphanFolder = 90, kMissingFolder = 99;

RootState placementState() {
    RootState state;
    state.teams = feature::IdentifiedArray<Team>{team(kPersonal, "Personal", Role::owner, true),
                                                 team(kShared, "Design"), team(kOwned, "Ops", Role::owner)};
    state.folders = feature::IdentifiedArray<Folder>{folder(kSharedFolder, kShared, "Specs"),
                                                     folder(kOwnedFolder, kOwned, "Runbooks"),
                                                     folder(kOrphanFolder, kUnknownTeam, "Lost")};
    return state;
}

}  // namespace

TEST(RootDerivedPlacement, RowPlacesOfEveryKindOfFiling) {
    const RootState state = placementState();
    const Folder owned = *state.folders.find(id(kOwnedFolder));
    const Folder orphan = *state.folders.find(id(kOrphanFolder));
    struct Case {
        const char* title;
        Meeting meeting;
        std::optional<Home> home;
        std::optional<Row> row;
    };
    const std::vector<Case> cases = {
        {"unknown folder, personal team", meeting(1, kPersonal, kMissingFolder), Home::personal(),
         std::nullopt},
        {"unknown folder, shared team", meeting(2, kShared, kMissingFolder), Home::onlyYou(), Row::onlyYou()},
        {"unknown folder, unknown team", meeting(3, kUnknownTeam, kMissingFolder), std::nullopt,
         std::nullopt},
        {"known folder of an unknown team", meeting(4, kShared, kOrphanFolder), Home::onlyYou(),
         Row::inFolder(orphan)},
        {"folder of another team than the meeting's", meeting(5, kShared, kOwnedFolder),
         Home::teamFolder("Ops", owned), Row::inFolder(owned)},
        {"unknown team, no folder", meeting(6, kUnknownTeam), std::nullopt, std::nullopt},
        {"unfiled, personal team", meeting(7, kPersonal), Home::personal(), std::nullopt},
        {"unfiled, shared team", meeting(8, kShared), Home::onlyYou(), Row::onlyYou()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(homeRowPlace(state, c.meeting), c.home) << c.title;
        EXPECT_EQ(rowPlace(state, c.meeting), c.row) << c.title;
    }
}

TEST(RootDerivedPlacement, FolderListsCountsAndUnknownTeams) {
    RootState state = placementState();
    state.meetings = feature::IdentifiedArray<Meeting>{
        meeting(1, kShared, kMissingFolder), meeting(2, kShared, kOrphanFolder), meeting(3, kUnknownTeam),
        meeting(4, kShared, kSharedFolder),  meeting(5, kOwned, kSharedFolder),  meeting(6, kPersonal)};
    EXPECT_TRUE(meetingsInFolder(state, id(kMissingFolder)).empty());
    EXPECT_EQ(ids(meetingsInFolder(state, id(kSharedFolder))),
              ids({4, 5}));  // list order, team not looked at
    EXPECT_EQ(ids(meetingsInFolder(state, id(kOrphanFolder))), ids({2}));
    const std::map<QUuid, std::int64_t> counts{{id(kSharedFolder), 2}, {id(kOrphanFolder), 1}};
    EXPECT_EQ(meetingCountsByFolder(state), counts);  // no entry for unknown or empty folders
    EXPECT_EQ(meetingIDsWithUnknownTeam(state), ids({3}));

    EXPECT_EQ(teamOfFolder(state, id(kOwnedFolder))->id, id(kOwned));
    EXPECT_FALSE(teamOfFolder(state, id(kOrphanFolder)).has_value());
    EXPECT_FALSE(teamOfFolder(state, id(kMissingFolder)).has_value());
    EXPECT_TRUE(ownsFolderTeam(state, *state.folders.find(id(kOwnedFolder))));
    EXPECT_FALSE(ownsFolderTeam(state, *state.folders.find(id(kSharedFolder))));
    EXPECT_FALSE(ownsFolderTeam(state, *state.folders.find(id(kOrphanFolder))));
}

TEST(RootDerivedPlacement, TeamPagesListNewestFirstKeepingTies) {
    RootState state = placementState();
    state.meetings = feature::IdentifiedArray<Meeting>{
        meeting(1, kShared, std::nullopt, 100), meeting(2, kShared, kOwnedFolder, 300),
        meeting(3, kOwned, std::nullopt, 200), meeting(4, kShared, std::nullopt, 100)};
    EXPECT_EQ(ids(meetingsInTeam(state, id(kShared))), ids({2, 1, 4}));
    EXPECT_TRUE(meetingsInTeam(state, id(kUnknownTeam)).empty());
}

TEST(RootDerivedPlacement, RecorderStandsInForTheSignedInPerson) {
    RootState state;
    const Meeting own = meeting(1, kPersonal);
    const Meeting::Recorder you = recorder(state, own);
    EXPECT_FALSE(you.id.has_value());
    EXPECT_EQ(you.name, "You");
    EXPECT_EQ(you.color, 0x5F6372u);

    state.account = account(person(7, "Ana"), {});
    EXPECT_EQ(recorder(state, own), (Meeting::Recorder{id(7), "Ana", 0x2E7D66}));
    Meeting theirs = own;
    theirs.recordedBy = Meeting::Recorder{id(8), "Bo", 0x123456};
    EXPECT_EQ(recorder(state, theirs), *theirs.recordedBy);
}

TEST(RootDerivedPlacement, SearchTrimsAndFoldsKeepingListOrder) {
    RootState state;
    Meeting spaced = meeting(1, kPersonal);
    spaced.title = "Weekly   sync";
    Meeting budget = meeting(2, kPersonal);
    budget.title = "Q3 BUDGET review";
    Meeting inNotes = meeting(3, kPersonal);
    inNotes.title = "Planning";
    inNotes.notes = "- the Budget is due Friday";
    state.meetings = feature::IdentifiedArray<Meeting>{spaced, budget, inNotes};
    struct Case {
        const char* query;
        std::vector<QUuid> found;
    };
    const std::vector<Case> cases = {
        {"   ", {}},  // spaces only: nothing, though a title holds spaces
        {"", {}},        {"  budget ", ids({2, 3})}, {"\tPLANNING\t", ids({3})}, {"weekly   SYNC", ids({1})},
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        state.searchQuery = c.query;
        EXPECT_EQ(ids(searchResults(state)), c.found) << "'" << c.query << "'";
    }
}

TEST(RootDerivedPlacement, PlacementTeamsInPlainNameOrder) {
    RootState state;
    state.teams = feature::IdentifiedArray<Team>{team(5, "alpha"), team(1, "Personal", Role::owner, true),
                                                 team(4, "Zeta"), team(3, "Same"), team(2, "Same")};
    state.folders =
        feature::IdentifiedArray<Folder>{folder(41, 4, "b"), folder(50, 5, "x"), folder(40, 4, "a")};
    const auto offered = placementTeams(state, id(99));  // no such team: nothing is skipped
    std::vector<std::string> names;
    for (const auto& t : offered) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Personal", "Same", "Same", "Zeta", "alpha"}));
    EXPECT_EQ(offered[1].id, id(2));  // equal names by identifier
    EXPECT_TRUE(offered[0].folders.empty());
    EXPECT_EQ(offered[3].folders, (std::vector<Folder>{folder(41, 4, "b"), folder(40, 4, "a")}));  // as held

    const auto withoutZeta = placementTeams(state, id(4));
    EXPECT_EQ(withoutZeta.size(), 4u);
    for (const auto& t : withoutZeta) EXPECT_NE(t.id, id(4));
}

TEST(RootDerivedPlacement, NewNotePlaceFollowsTheSidebar) {
    RootState state = placementState();
    state.account = account(person(7), {team(kPersonal, "Personal", Role::owner, true)});
    const NotePlace personal{id(kPersonal), std::nullopt};
    struct Case {
        const char* title;
        SidebarItem selection;
        NotePlace place;
    };
    const std::vector<Case> cases = {
        {"known team", SidebarItem::team(id(kShared)), NotePlace{id(kShared), std::nullopt}},
        {"unknown team", SidebarItem::team(id(kUnknownTeam)), personal},
        {"known folder", SidebarItem::folder(id(kOwnedFolder)), NotePlace{id(kOwned), id(kOwnedFolder)}},
        {"folder whose team is gone", SidebarItem::folder(id(kOrphanFolder)), personal},
        {"unknown folder", SidebarItem::folder(id(kMissingFolder)), personal},
        {"home", SidebarItem::home(), personal},
        {"search", SidebarItem::search(), personal},
        {"reminders", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all)), personal},
    };
    for (const auto& c : cases) {
        state.sidebarSelection = c.selection;
        EXPECT_EQ(newNotePlace(state), c.place) << c.title;
    }
    state.account.reset();
    state.sidebarSelection = SidebarItem::home();
    EXPECT_EQ(newNotePlace(state), (NotePlace{Team::placeholderID(), std::nullopt}));
}
