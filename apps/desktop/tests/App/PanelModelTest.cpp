// What the panel shows, from the root state: group titles and their colour, every row's due text, team and
// list, the empty texts with the tomorrow count, the recent meetings and the list title.
#include "PanelFixture.hpp"

#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace panelfix;
using Kind = ReminderList::Kind;

namespace {

std::vector<std::string> titles(const std::vector<PanelGroupModel>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g.title.value_or("-") + (g.titleIsOverdue ? "!" : ""));
    return out;
}

std::string time(int hour, int minute) {
    return DueTexts::format(fixtures::at(utc(), 2000, 1, 1, hour, minute), "jmm", utc(), feature::Locale{"en_US"});
}

TEST(PanelModel, ScheduledGroupsAreTitledByTheirDistanceFromTheReferenceDay) {
    State s = signedIn();
    s.menuBar.list = ReminderList::of(Kind::scheduled);
    s.reminders = feature::IdentifiedArray<Reminder>({
        due(1, "yesterday", DateComponents::ymd(2026, 12, 16)),
        due(2, "today at nine", DateComponents::ymd(2026, 12, 17), DateComponents::hm(9, 0)),
        due(3, "tomorrow", DateComponents::ymd(2026, 12, 18)),
        due(4, "saturday", DateComponents::ymd(2026, 12, 19)),
    });
    const auto groups = RootMenuBar::groups(s, utc(), feature::Locale{"en_US"});
    EXPECT_EQ(titles(groups), (std::vector<std::string>{"Yesterday!", "Today", "Tomorrow", "Sat, Dec 19"}));
    // Day groups show the time alone; the row is overdue by its own moment.
    ASSERT_EQ(groups[1].rows.size(), 1u);
    EXPECT_EQ(groups[1].rows[0].due, time(9, 0));
    EXPECT_TRUE(groups[1].rows[0].isOverdue);
    EXPECT_EQ(groups[2].rows[0].due, std::nullopt);
    EXPECT_TRUE(groups[0].rows[0].isOverdue);
    // The personal team is named outside team groups.
    ASSERT_TRUE(groups[0].rows[0].team);
    EXPECT_EQ(groups[0].rows[0].team->name, "Personal");
    std::set<std::string> keys;
    for (const auto& g : groups) keys.insert(g.key);
    EXPECT_EQ(keys.size(), groups.size());
}

TEST(PanelModel, TodayAllAndAListGiveTheirGroupsAndDueTexts) {
    State s = signedIn();
    const QUuid listID = rootfix::id(70);
    s.lists = feature::IdentifiedArray<ReminderListModel>({ReminderListModel{listID, "Errands", ListColor::verde, 1, 1}});
    Reminder listed = due(1, "late and listed", DateComponents::ymd(2026, 12, 16));
    listed.listID = listID;
    Reminder lost = due(2, "unknown team", DateComponents::ymd(2026, 12, 17), DateComponents::hm(11, 30));
    lost.teamID = rootfix::id(99);
    s.reminders = feature::IdentifiedArray<Reminder>({listed, lost});
    s.menuBar.hovered = MenuBarHover::circle(lost.id);

    s.menuBar.list = ReminderList::of(Kind::today);
    auto groups = RootMenuBar::groups(s, utc(), feature::Locale{"en_US"});
    EXPECT_EQ(titles(groups), (std::vector<std::string>{"Overdue!", "Today"}));
    EXPECT_EQ(groups[0].rows[0].due, "Yesterday");
    ASSERT_TRUE(groups[0].rows[0].list);
    EXPECT_EQ(groups[0].rows[0].list->name, "Errands");
    EXPECT_EQ(groups[1].rows[0].due, time(11, 30));
    EXPECT_FALSE(groups[1].rows[0].team);
    EXPECT_TRUE(groups[1].rows[0].isCircleHovered);
    EXPECT_FALSE(groups[1].rows[0].isHovered);

    s.menuBar.list = ReminderList::of(Kind::all);
    groups = RootMenuBar::groups(s, utc(), feature::Locale{"en_US"});
    ASSERT_EQ(groups.size(), 2u);  // the unknown team's group has no title
    EXPECT_EQ(groups[0].title, "Personal");
    EXPECT_EQ(groups[1].title, std::nullopt);
    EXPECT_FALSE(groups[0].rows[0].team);
    EXPECT_EQ(groups[0].rows[0].due, "Yesterday");

    s.menuBar.list = ReminderList::userList(listID);
    groups = RootMenuBar::groups(s, utc(), feature::Locale{"en_US"});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].title, std::nullopt);
    EXPECT_FALSE(groups[0].rows[0].list);
    EXPECT_EQ(RootMenuBar::listTitle(s), "Errands");
    s.menuBar.list = ReminderList::userList(rootfix::id(71));
    EXPECT_EQ(RootMenuBar::listTitle(s), "");
}

TEST(PanelModel, EmptyTextsFollowTheListAndCountTomorrowsOpenReminders) {
    State s = signedIn();
    Reminder doneTomorrow = due(3, "done", DateComponents::ymd(2026, 12, 18));
    doneTomorrow.completedAt = now();
    s.reminders = feature::IdentifiedArray<Reminder>({
        due(1, "tomorrow", DateComponents::ymd(2026, 12, 18)),
        due(2, "tomorrow late", DateComponents::ymd(2026, 12, 18), DateComponents::hm(23, 0)),
        doneTomorrow,
    });
    const struct {
        ReminderList list;
        std::string title;
        std::optional<std::string> detail;
    } cases[] = {
        {ReminderList::of(Kind::today), "All caught up for today", "2 reminders tomorrow. See them in Scheduled."},
        {ReminderList::of(Kind::all), "No open reminders.", std::nullopt},
        {ReminderList::userList(rootfix::id(70)), "No open reminders.", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.key());
        s.menuBar.list = c.list;
        if (c.list.kind == Kind::all) s.reminders = {};
        EXPECT_TRUE(RootMenuBar::groups(s, utc(), feature::Locale{"en_US"}).empty());
        const PanelEmptyModel e = RootMenuBar::empty(s, utc());
        EXPECT_EQ(e.title, c.title);
        EXPECT_EQ(e.detail, c.detail);
    }
    s.menuBar.list = ReminderList::of(Kind::scheduled);
    EXPECT_EQ(RootMenuBar::empty(s, utc()).title, "Nothing with a date.");
    s.menuBar.list = ReminderList::of(Kind::today);
    EXPECT_EQ(RootMenuBar::empty(s, utc()).detail, std::nullopt);
}

TEST(PanelModel, RecentMeetingsTakeTheirColourTitleAndDay) {
    State s = signedIn();
    s.teams.modify(rootfix::id(2), [](Team& t) { t.color = 0x2E7D66; });
    s.folders = feature::IdentifiedArray<Folder>({rootfix::folder(50, 2, "Specs")});
    const double today9 = fixtures::at(utc(), 2026, 12, 17, 9).seconds;
    const double yesterday = fixtures::at(utc(), 2026, 12, 16, 15).seconds;
    const double lastWeek = fixtures::at(utc(), 2026, 12, 9, 15).seconds;
    Meeting untitled = rootfix::meeting(1, 2, 50, today9);
    untitled.title = "";
    s.meetings = feature::IdentifiedArray<Meeting>({
        untitled,
        rootfix::meeting(2, 2, 51, yesterday),  // its folder is gone: the team's colour
        rootfix::meeting(3, 77, std::nullopt, lastWeek),
        rootfix::meeting(4, 2, std::nullopt, lastWeek - 10),
        rootfix::meeting(5, 2, std::nullopt, lastWeek - 20),
    });
    const auto rows = RootMenuBar::meetings(s, now(), utc(), feature::Locale{"en_US"});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].title, "New note");
    EXPECT_EQ(rows[0].color, 0x2F3E9Eu);
    EXPECT_EQ(rows[0].dayLabel, time(9, 0));
    EXPECT_EQ(rows[1].color, 0x2E7D66u);
    EXPECT_EQ(rows[1].dayLabel, "Yesterday");
    EXPECT_EQ(rows[2].color, 0x5F6372u);
    EXPECT_EQ(rows[2].dayLabel, "Dec 9");
    EXPECT_EQ(rows[3].id, rootfix::id(4));
}

}  // namespace
