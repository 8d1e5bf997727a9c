// The reminder pages as the root gives them their data: each page draws again after a change of a root field
// its data is made of, or of a field of the reminders screen it reads, and after no other; and the root
// actions the pages send reach the root store as the root's own.
#include "App/RootReminderPages.hpp"
#include "Design/AccessibilityID.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Reminders/SuggestionsPage.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::reminder;
using fixtures::uuid;
using State = AppFeature::State;

namespace {

const feature::Calendar kCalendar = calendarIn("Europe/Berlin", "en_GB");
const feature::Locale kLocale{"en_GB"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);

// Each page on one root store, with the number of times each has read the root's data, once a render.
struct Pages {
    pagefix::RootStore root;
    int reminderRenders = 0;
    int suggestionRenders = 0;
    std::unique_ptr<RemindersPage> reminders;
    std::unique_ptr<SuggestionsPage> suggestions;

    Pages() {
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        root.state.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all));
        root.state.reminders.append(reminder(1, "Pay rent"));
        root.state.remindersUI.list = ReminderList::of(ReminderList::Kind::all);
        const RootViewStore store = root.store();
        RemindersPage::Root forReminders = RootReminderPages::remindersPage(store);
        forReminders.data = [this, data = forReminders.data] {
            ++reminderRenders;
            return data();
        };
        SuggestionsPage::Root forSuggestions = RootReminderPages::suggestionsPage(store);
        forSuggestions.data = [this, data = forSuggestions.data] {
            ++suggestionRenders;
            return data();
        };
        reminders = std::make_unique<RemindersPage>(
            std::move(forReminders),
            RemindersPage::Environment{[] { return kNow; }, kCalendar, kLocale, [] { return true; }});
        suggestions = std::make_unique<SuggestionsPage>(
            std::move(forSuggestions),
            SuggestionsPage::Environment{[] { return kNow; }, kCalendar, kLocale, [] { return true; }});
        QCoreApplication::processEvents();
    }
};

TEST(RootReminderPages, eachPageDrawsAgainOnlyAfterAChangeOfWhatItReads) {
    struct Case {
        const char* name;
        std::function<void(State&)> change;
        int reminderRenders;
        int suggestionRenders;
    };
    const Case cases[] = {
        {"a reminder added", [](State& s) { s.reminders.append(reminder(2, "Call Ana")); }, 1, 1},
        {"the day the counts are for", [](State& s) { s.countsDate = kCalendar.addingDays(1, kNow); }, 1, 1},
        {"another team", [](State& s) { s.teams.append(Team::personal(uuid(901))); }, 1, 1},
        {"the notice time", [](State& s) { s.noticeTime = DateComponents::hm(7, 15); }, 1, 1},
        {"another list in the sidebar",
         [](State& s) {
             s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
         },
         1, 0},
        {"a folder",
         [](State& s) {
             s.folders.append(Folder{uuid(800), uuid(900), "Clients", 0xC2553A});
         },
         0, 1},
        {"a meeting's quotes", [](State& s) { s.quotes[uuid(40)] = {}; }, 0, 1},
        {"a list suggestion",
         [](State& s) {
             s.listSuggestions.append(ListSuggestion{uuid(60), "Errands"});
         },
         0, 1},
        {"the screen's hover", [](State& s) { s.remindersUI.hovered = ReminderHover::row(uuid(1)); }, 1, 1},
        {"the screen's composer", [](State& s) { s.remindersUI.composer = ReminderEdit{}; }, 1, 0},
        {"the screen's suggestion draft", [](State& s) { s.remindersUI.suggestionDraft = ReminderEdit{}; }, 0,
         1},
        {"a meeting hovered on the home page", [](State& s) { s.hoveredMeetingID = uuid(41); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        ASSERT_EQ(pages.reminderRenders, 2) << "the first render of each binding";
        ASSERT_EQ(pages.suggestionRenders, 2);
        pages.root.change(c.change);
        QCoreApplication::processEvents();
        EXPECT_EQ(pages.reminderRenders - 2, c.reminderRenders);
        EXPECT_EQ(pages.suggestionRenders - 2, c.suggestionRenders);
    }
}

template <class Action>
std::size_t sentOf(const pagefix::RootStore& root) {
    return static_cast<std::size_t>(std::count_if(root.sent.begin(), root.sent.end(), [](const auto& action) {
        return std::holds_alternative<Action>(action);
    }));
}

TEST(RootReminderPages, theRootActionsOfThePagesReachTheRootStore) {
    Pages pages;
    pages.root.change([](State& s) {
        s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
    });
    pages.reminders->resize(860, 900);
    pages.reminders->show();
    QCoreApplication::processEvents();
    // The undated reminder under Today points to All.
    auto* undated = pagefix::button(*pages.reminders, Accessibility::text(AccessibilityID::remindersUndated));
    ASSERT_TRUE(undated);
    QTest::mouseClick(undated, Qt::LeftButton);
    pages.root.settle();
    const SidebarItem all = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all));
    EXPECT_EQ(sentOf<AppFeature::SidebarItemSelected>(pages.root), 1u);
    EXPECT_EQ(pages.root.state.sidebarSelection, all);

    pages.suggestions->resize(860, 700);
    pages.suggestions->show();
    QCoreApplication::processEvents();
    pages.root.sent.clear();
    auto* add = pagefix::button(*pages.suggestions, Accessibility::text(AccessibilityID::remindersNew));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    pages.root.settle();
    EXPECT_EQ(sentOf<AppFeature::NewReminderTapped>(pages.root), 1u);
    EXPECT_EQ(sentOf<AppFeature::RemindersScreen>(pages.root), 0u) << "the bar's button is the root's";
}

}  // namespace
