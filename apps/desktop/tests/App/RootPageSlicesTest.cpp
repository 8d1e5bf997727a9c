// The slices the root computes for the home page, the sidebar and its footer: what each page is shown of the
// root's state in the cases that decide it, and that a page hears of a change to what its slice is made of
// and of nothing else.
#include "App/RootHomePages.hpp"
#include "App/RootSidebar.hpp"
#include "ReducingRootStore.hpp"
#include "RootDerivedFixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rootfix;
using client_core::PulledList;
using State = AppFeature::State;

std::string names(const std::vector<PulledList>& lists) {
    std::string out;
    for (PulledList list : lists) out += (out.empty() ? "" : ",") + SyncNames::of(list);
    return out;
}

TEST(RootPageSlices, TheHomeBannersAndBodiesFollowTheSessionAndTheStore) {
    struct Case {
        const char* name;
        std::function<void(State&)> edit;
        std::string refusedBanners;
        bool reading, refused, sessionEnded;
    };
    const auto signedIn = [](State& s) { s.session = client_core::Session{"session", "device"}; };
    const std::vector<Case> cases{
        {"nothing refused", signedIn, "", false, false, false},
        {"both lists refused",
         [&](State& s) {
             signedIn(s);
             s.refusedPulls = {PulledList::Folders, PulledList::Meetings, PulledList::Reminders};
         },
         "meetings,folders", false, true, false},
        {"refused while signed out", [](State& s) { s.refusedPulls = {PulledList::Meetings}; }, "", false,
         false, false},
        {"refused after the session ended",
         [&](State& s) {
             signedIn(s);
             s.accountStatus = AppFeature::AccountStatus::sessionEnded;
             s.refusedPulls = {PulledList::Meetings};
         },
         "", false, true, true},
        {"refused with notes in the store",
         [&](State& s) {
             signedIn(s);
             s.refusedPulls = {PulledList::Meetings};
             s.meetings = feature::IdentifiedArray<Meeting>({meeting(30, 1)});
         },
         "meetings", false, false, false},
        {"the store still read",
         [&](State& s) {
             signedIn(s);
             s.refusedPulls = {PulledList::Meetings};
             s.storageStatus.kind = AppFeature::StorageStatus::Kind::loading;
         },
         "meetings", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        c.edit(s);
        const HomeSlice slice = RootHomePages::homeSlice(s);
        EXPECT_EQ(names(slice.refusedBanners), c.refusedBanners);
        EXPECT_EQ(slice.reading, c.reading);
        EXPECT_EQ(slice.refused, c.refused);
        EXPECT_EQ(slice.sessionEnded, c.sessionEnded);
        if (c.refused) {
            EXPECT_FALSE(slice.loading);
        }
    }
}

TEST(RootPageSlices, OnlyAHomeListHoverHighlightsAChip) {
    const std::vector<std::pair<ReminderHover, std::optional<QUuid>>> cases{
        {ReminderHover::homeList(id(5)), id(5)},
        {ReminderHover::row(id(5)), std::nullopt},
        {ReminderHover::quote(id(5)), std::nullopt},
    };
    for (const auto& [hover, chip] : cases) {
        State s;
        s.remindersUI.hovered = hover;
        EXPECT_EQ(RootHomePages::homeSlice(s).hoveredChip, chip);
    }
    EXPECT_EQ(RootHomePages::homeSlice(State{}).hoveredChip, std::nullopt);
}

TEST(RootPageSlices, AFolderPageHasNoSliceOnceItsFolderIsGone) {
    State s;
    s.teams = feature::IdentifiedArray<Team>({team(2, "Acme", Role::owner)});
    s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design")});
    s.meetings = feature::IdentifiedArray<Meeting>({meeting(30, 2, 20), meeting(31, 2)});
    s.signIn = SignInFeature::State{};
    const std::optional<FolderSlice> shown = RootHomePages::folderSlice(s, id(20));
    ASSERT_TRUE(shown);
    EXPECT_EQ(ids(shown->page.notes), ids({30}));
    EXPECT_FALSE(shown->newNoteEnabled);  // a sign-in sheet is open
    ASSERT_TRUE(shown->rows);
    EXPECT_EQ(shown->rows(s.meetings[0]).meeting.id, id(30));
    EXPECT_FALSE(RootHomePages::folderSlice(s, id(21)));
}

TEST(RootPageSlices, ACollapsedSectionOfTheSidebarHasNoRows) {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true), team(2, "Acme")});
    s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design")});
    s.lists = feature::IdentifiedArray<ReminderListModel>({ReminderListModel{id(50), "Errands"}});
    s.remindersUI.dropTarget = id(50);
    s.sidebarSelection = SidebarItem::folder(id(20));

    const SidebarSlice open = RootSidebar::sidebarSlice(s);
    EXPECT_FALSE(open.homeSelected);
    EXPECT_EQ(open.reminderRows.size(), 3u);  // Today, Scheduled, All: nothing to review
    ASSERT_EQ(open.lists.size(), 1u);
    EXPECT_TRUE(open.lists[0].isDropTarget);
    EXPECT_EQ(open.shownLists.size(), 1u);
    EXPECT_EQ(open.dropTarget, id(50));
    ASSERT_EQ(open.teams.size(), 2u);
    ASSERT_EQ(open.teams[1].folders.size(), 1u);
    EXPECT_TRUE(open.teams[1].folders[0].isSelected);

    s.collapsedSections = {SidebarSection::reminders, SidebarSection::meetings};
    const SidebarSlice closed = RootSidebar::sidebarSlice(s);
    EXPECT_TRUE(closed.remindersCollapsed);
    EXPECT_TRUE(closed.meetingsCollapsed);
    EXPECT_TRUE(closed.reminderRows.empty());
    EXPECT_TRUE(closed.lists.empty());
    EXPECT_TRUE(closed.teams.empty());
    EXPECT_TRUE(closed.account);  // the footer's team badge still names the person
}

TEST(RootPageSlices, TheFooterShowsThePersonTheEndedSessionAndTheMenu) {
    State s;
    EXPECT_FALSE(RootSidebar::footerSlice(s).person);
    s.account = account(person(9, "Ana Souza"), {});
    s.accountStatus = AppFeature::AccountStatus::sessionEnded;
    s.isAccountMenuOpen = true;
    const AccountFooterSlice slice = RootSidebar::footerSlice(s);
    ASSERT_TRUE(slice.person);
    EXPECT_EQ(slice.person->name, "Ana Souza");
    EXPECT_TRUE(slice.sessionEnded);
    EXPECT_TRUE(slice.menuOpen);
}

// Each page hears of a change to a field its slice reads, and of nothing else.
TEST(RootPageSlices, APageHearsOnlyOfWhatItsSliceIsMadeOf) {
    viewfix::ReducingRootStore root;
    const RootViewStore store = root.store();
    struct Page {
        const char* name;
        RootObserve observe;
        std::function<void(State&)> read;    // a field the slice is made of
        std::function<void(State&)> unread;  // a field it is not
    };
    const std::vector<Page> pages{
        {"home", RootHomePages::homePage(store).observe, [](State& s) { s.syncDiskFull = true; },
         [](State& s) { s.searchQuery = "plan"; }},
        {"search", RootHomePages::searchPage(store).observe, [](State& s) { s.searchQuery = "retro"; },
         [](State& s) { s.syncDiskFull = false; }},
        {"folder", RootHomePages::folderPage(store, id(20)).observe,
         [](State& s) { s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design")}); },
         [](State& s) { s.searchQuery = "design"; }},
        {"sidebar", RootSidebar::sidebar(store).observe,
         [](State& s) { s.collapsedSections = {SidebarSection::meetings}; },
         [](State& s) { s.searchQuery = "notes"; }},
        {"footer", RootSidebar::footer(store).observe,
         [](State& s) { s.isAccountMenuOpen = !s.isAccountMenuOpen; },
         [](State& s) { s.collapsedSections = {}; }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        int heard = 0;
        const feature::Observation observation = page.observe([&heard] { ++heard; });
        root.change(page.unread);
        EXPECT_EQ(heard, 0);
        root.change(page.read);
        EXPECT_EQ(heard, 1);
    }
}

}  // namespace
