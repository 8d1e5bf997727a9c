// What the panel reckons of the menu bar's state alone: the composer's chips and what a click on them sends,
// and the header's date. Thursday 17 December 2026, 10:00 UTC.
#include "ReminderFixtures.hpp"

#include "MenuBar/PanelModel.hpp"
#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

namespace {

feature::Calendar utc() {
    return fixtures::calendarIn("UTC");
}

feature::Date now() {
    return fixtures::at(utc(), 2026, 12, 17, 10);
}

TEST(PanelModel, ChipsFollowTheComposerDueAndToggleTheirDay) {
    using Chip = ComposerChipsModel::Chip;
    const feature::Locale en{"en_US"};
    ReminderEdit edit = ReminderEdit::composing(fixtures::uuid(5), Team::placeholderID(), std::nullopt);
    ComposerChipsModel m = PanelModel::chips(edit, now(), utc(), en);
    EXPECT_EQ(m.selected, std::nullopt);
    EXPECT_EQ(m.today + "|" + m.tomorrow + "|" + m.date, "Today|Tomorrow|Date…");

    edit.dueDate = DateComponents::ymd(2026, 12, 17);
    edit.dueTime = DateComponents::hm(9, 0);
    m = PanelModel::chips(edit, now(), utc(), en);
    EXPECT_EQ(m.selected, Chip::today);
    EXPECT_EQ(m.today, DueTexts::dueLabel(edit.dueDate, edit.dueTime, now(), utc(), en, false));
    auto action = PanelModel::chipAction(m, Chip::today, edit);
    ASSERT_TRUE(std::holds_alternative<MenuBarFeature::ComposerDueChanged>(action));
    EXPECT_EQ(std::get<MenuBarFeature::ComposerDueChanged>(action),
              (MenuBarFeature::ComposerDueChanged{std::nullopt, DateComponents::hm(9, 0)}));

    edit.dueDate = DateComponents::ymd(2026, 12, 18);
    m = PanelModel::chips(edit, now(), utc(), en);
    EXPECT_EQ(m.selected, Chip::tomorrow);
    EXPECT_EQ(std::get<MenuBarFeature::ComposerDueChanged>(PanelModel::chipAction(m, Chip::today, edit)).date,
              DateComponents::ymd(2026, 12, 17));

    edit.dueDate = DateComponents::ymd(2026, 12, 20);
    m = PanelModel::chips(edit, now(), utc(), en);
    EXPECT_EQ(m.selected, Chip::date);
    EXPECT_TRUE(std::holds_alternative<MenuBarFeature::DatePickerPresented>(PanelModel::chipAction(m, Chip::date, edit)));
}

TEST(PanelModel, TheHeaderDropsTheWeekdaysTrailingPeriod) {
    EXPECT_EQ(PanelModel::headerDate(now(), utc(), feature::Locale{"en_US"}), "Thu, Dec 17");
    const std::string german = PanelModel::headerDate(now(), fixtures::calendarIn("UTC", "de_DE"), feature::Locale{"de_DE"});
    EXPECT_EQ(german.substr(0, 4), "Do, ");
}

}  // namespace
