// The sidebar's values: the highlight while a recording covers the page, the reminder rows and their counts,
// where a dropped list moves, the team blocks, the team menu and the badge letter.
#include "RootDerivedFixtures.hpp"
#include "App/RootTeamPage.hpp"
#include "App/RootSidebar.hpp"
#include "Design/SidebarGlyphs.hpp"

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using SidebarModel::ListMove;

ReminderListModel list(unsigned n, double position, std::string name = "L") {
    return {id(n), std::move(name), ListColor::jacinto, position, 7};
}

TEST(SidebarModel, ListDropsMoveToTheTargetsPlace) {
    const std::vector<ReminderListModel> visible = {list(1, 0), list(2, 1), list(3, 2)};
    struct Case {
        unsigned dragged, target;
        std::optional<ListMove> move;
    };
    const std::vector<Case> cases = {
        {1, 3, ListMove{0, 3}}, {3, 1, ListMove{2, 0}}, {2, 2, ListMove{1, 1}},
        {1, 2, ListMove{0, 2}}, {9, 1, std::nullopt},   {1, 9, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SidebarModel::listMove(visible, id(c.dragged), id(c.target)), c.move);
    // Taken by position, not by the order held; equal positions keep their order.
    const std::vector<ReminderListModel> shuffled = {list(3, 2), list(1, 0), list(4, 0), list(2, 1)};
    EXPECT_EQ(SidebarModel::listMove(shuffled, id(3), id(1)), (ListMove{3, 0}));
    EXPECT_EQ(SidebarModel::listMove(shuffled, id(4), id(2)), (ListMove{1, 3}));
}

TEST(SidebarModel, HighlightHidesWhileTheRecordingCoversThePage) {
    RootState s;
    s.sidebarSelection = SidebarItem::folder(id(5));
    EXPECT_TRUE(RootSidebar::isHighlighted(s, SidebarItem::folder(id(5))));
    EXPECT_FALSE(RootSidebar::isHighlighted(s, SidebarItem::folder(id(6))));
    s.recording = recordingOf(id(40));
    EXPECT_TRUE(RootSidebar::isHighlighted(s, SidebarItem::folder(id(5))));  // presented, not shown
    s.showsRecording = true;
    EXPECT_FALSE(RootSidebar::isHighlighted(s, SidebarItem::folder(id(5))));
}

TEST(SidebarModel, ReminderRowsCountOpenRemindersAndShowSuggestionsWhileAnyWait) {
    RootState s;
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& row : RootSidebar::builtInRows(s)) out.push_back(row.list.key());
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"today", "scheduled", "all"}));
    s.moveSuggestions = feature::IdentifiedArray<MoveSuggestion>({MoveSuggestion{id(1), id(2), id(3)}});
    const auto rows = RootSidebar::builtInRows(s);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[3].isPill);
    EXPECT_EQ(rows[3].count, 0);

    s.lists = feature::IdentifiedArray<ReminderListModel>({list(10, 0, "Home"), list(11, 1, "Work")});
    Reminder open, done, other;
    open.id = id(20);
    open.listID = id(10);
    done.id = id(21);
    done.listID = id(10);
    done.completedAt = feature::Date{5};
    other.id = id(22);
    other.listID = id(11);
    other.completedAt = feature::Date{5};
    s.reminders = feature::IdentifiedArray<Reminder>({open, done, other});
    s.remindersUI.dropTarget = id(11);
    const auto lists = RootSidebar::listRows(s);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].count, 1);  // the stored 7 is never shown
    EXPECT_EQ(lists[1].count, 0);
    EXPECT_FALSE(lists[0].isDropTarget);
    EXPECT_TRUE(lists[1].isDropTarget);
    EXPECT_EQ(SidebarModel::countText(0), "");
    EXPECT_EQ(SidebarModel::countText(1234), "1234");
}

TEST(SidebarModel, TeamBlocksOrderFoldersAndCounts) {
    RootState s;
    s.account = account(person(9), {});
    s.teams = feature::IdentifiedArray<Team>(
        {team(3, "Beta"), team(2, "Acme", Role::owner), team(1, "Personal", Role::owner, true), team(4, "Acme")});
    s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design"), folder(21, 2, "Ops"), folder(22, 7, "Lost")});
    s.meetings = feature::IdentifiedArray<Meeting>({meeting(30, 2, 20), meeting(31, 2, 20)});
    s.collapsedTeams = {id(3)};
    s.teamMenuOpen = TeamMenu{id(2), TeamMenu::Place::sidebar};
    const auto blocks = RootSidebar::teamBlocks(s);
    std::vector<QUuid> order;
    for (const auto& b : blocks) order.push_back(b.team.id);
    EXPECT_EQ(order, ids({1, 2, 4, 3}));  // personal first, equal names by id
    ASSERT_EQ(blocks[1].folders.size(), 2u);
    EXPECT_EQ(blocks[1].folders[0].count, std::optional<std::int64_t>(2));
    EXPECT_EQ(blocks[1].folders[1].count, std::nullopt);  // no meeting: no count at all
    EXPECT_TRUE(blocks[1].isMenuOpen);
    EXPECT_TRUE(blocks[3].isCollapsed);
    s.teamMenuOpen = TeamMenu{id(2), TeamMenu::Place::screen};
    EXPECT_FALSE(RootSidebar::teamBlocks(s)[1].isMenuOpen);
}

TEST(SidebarModel, TeamMenuAndBadge) {
    const auto personal = teamMenuEntries(team(1, "Personal", Role::owner, true));
    ASSERT_EQ(personal.size(), 1u);
    EXPECT_EQ(personal[0].identifier, "sidebarNewFolder.00000000-0000-0000-0000-000000000001");
    const auto shared = teamMenuEntries(team(2, "Acme"));
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[1].title, "Team settings");
    EXPECT_EQ(shared[1].identifier, "teamSettingsOpen.00000000-0000-0000-0000-000000000002");
    EXPECT_TRUE(std::holds_alternative<AppFeature::TeamSettingsTapped>(teamMenuAction(shared[1], id(2))));

    EXPECT_EQ(SidebarGlyphs::teamBadgeLetter(""), QString());
    EXPECT_EQ(SidebarGlyphs::teamBadgeLetter("\u00E9mile"), QStringLiteral("\u00C9"));
    EXPECT_EQ(SidebarGlyphs::teamBadgeLetter("3D"), QStringLiteral("3"));
    EXPECT_EQ(SidebarGlyphs::teamBadgeLetter("\U0001D4B6x"), QString::fromUtf8("\U0001D4B6"));
}

}  // namespace
