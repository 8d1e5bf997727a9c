#include "ReminderFixtures.hpp"
#include "Shared/DuePicker.hpp"
#include "Reminders/ToastText.hpp"
#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

using fixtures::at;
using fixtures::calendarIn;

namespace {

struct Place {
    const char* locale;
    const char* zone;
};

// ICU's own text for a template, through its skeleton factory rather than our cached formatters.
std::string icuText(feature::Date date, const char* skeleton, const Place& place) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString::fromUTF8(skeleton), icu::Locale(place.locale), status));
    EXPECT_TRUE(U_SUCCESS(status));
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(place.zone)));
    icu::UnicodeString out;
    format->format(static_cast<UDate>(date.seconds * 1000.0), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string weekday(feature::Date date, const Place& place) {
    std::string text = icuText(date, "EEE", place);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

class DueTextsIn : public ::testing::TestWithParam<Place> {
  protected:
    feature::Calendar calendar = calendarIn(GetParam().zone, GetParam().locale);
    feature::Locale locale{GetParam().locale};
    feature::Date now = at(calendar, 2026, 3, 11, 10, 0);  // Wednesday

    std::string due(int month, int day, std::optional<DateComponents> time = std::nullopt,
                    bool inSentence = false) const {
        return DueTexts::dueLabel(DateComponents::ymd(2026, month, day), time, now, calendar, locale,
                                  inSentence);
    }
    std::string time(int month, int day, int hour, int minute) const {
        return icuText(at(calendar, 2026, month, day, hour, minute), "jmm", GetParam());
    }
};

TEST_P(DueTextsIn, dueLabelForms) {
    const auto nine = DateComponents::hm(9, 0);
    EXPECT_EQ(DueTexts::dueLabel(std::nullopt, nine, now, calendar, locale, false), "No date");
    EXPECT_EQ(due(3, 11), "Today");
    EXPECT_EQ(due(3, 11, std::nullopt, true), "today");
    EXPECT_EQ(due(3, 12, nine), "Tomorrow, " + time(3, 12, 9, 0));
    EXPECT_EQ(due(3, 10), "Yesterday");

    // Two to six days ahead with a time: the weekday alone.
    const auto fri = at(calendar, 2026, 3, 13);
    EXPECT_EQ(due(3, 13, DateComponents::hm(14, 30)), weekday(fri, GetParam()) + ", " + time(3, 13, 14, 30));
    EXPECT_EQ(due(3, 17, nine), weekday(at(calendar, 2026, 3, 17), GetParam()) + ", " + time(3, 17, 9, 0));
    // Without a time, a week ahead, or in the past: weekday and date.
    EXPECT_EQ(due(3, 13), weekday(fri, GetParam()) + ", " + icuText(fri, "dMMM", GetParam()));
    const auto wed = at(calendar, 2026, 3, 18);
    EXPECT_EQ(due(3, 18, nine),
              weekday(wed, GetParam()) + ", " + icuText(wed, "dMMM", GetParam()) + ", " + time(3, 18, 9, 0));
    const auto mon = at(calendar, 2026, 3, 9);
    EXPECT_EQ(due(3, 9, nine),
              weekday(mon, GetParam()) + ", " + icuText(mon, "dMMM", GetParam()) + ", " + time(3, 9, 9, 0));
}

TEST_P(DueTextsIn, weekdayLosesOneTrailingFullStop) {
    const std::string text = due(3, 13);
    const std::string head = text.substr(0, text.find(", "));
    ASSERT_FALSE(head.empty());
    EXPECT_NE(head.back(), '.');
}

TEST_P(DueTextsIn, noticeAndCompletedLabels) {
    EXPECT_EQ(DueTexts::noticeLabel(DateComponents::hm(0, 0), DateComponents::hm(9, 0), locale),
              "Alert on time");
    const std::string notice = DueTexts::noticeLabel(std::nullopt, DateComponents::hm(9, 0), locale);
    const std::string shown =
        icuText(feature::Date{946684800.0 + 9 * 3600}, "jmm", {GetParam().locale, "GMT"});
    if (shown.find("AM") == std::string::npos && shown.find("am") == std::string::npos) {
        EXPECT_EQ(notice, "Alert at 9:00");  // 24-hour locales: no leading zero
    } else {
        EXPECT_EQ(notice, "Alert at " + shown);
    }

    const auto yesterday = at(calendar, 2026, 3, 10, 18, 5);
    EXPECT_EQ(DueTexts::completedLabel(yesterday, now, calendar, locale),
              "Completed yesterday, " + icuText(yesterday, "jmm", GetParam()));
    const auto weekAgo = at(calendar, 2026, 3, 4, 18, 5);
    EXPECT_EQ(DueTexts::completedLabel(weekAgo, now, calendar, locale),
              "Completed " + icuText(weekAgo, "dMMM", GetParam()));
}

TEST_P(DueTextsIn, monthGridsStartOnTheFirstWeekday) {
    const int first = calendar.firstWeekday();
    // February 2027 starts on a Monday, February 2026 on a Sunday.
    const auto feb2027 = DuePicker::weeks(DateComponents{2027, 2, {}, {}, {}}, calendar);
    const auto feb2026 = DuePicker::weeks(DateComponents{2026, 2, {}, {}, {}}, calendar);
    if (first == 2) {
        ASSERT_EQ(feb2027.size(), 4u);
        EXPECT_EQ(feb2027[0][0], 1);
        EXPECT_EQ(feb2026[0][6], 1);  // six leading blanks
        EXPECT_EQ(feb2026.size(), 5u);
    } else {
        ASSERT_EQ(first, 1);
        ASSERT_EQ(feb2026.size(), 4u);
        EXPECT_EQ(feb2026[0][0], 1);
        EXPECT_EQ(feb2026[3][6], 28);
    }
    // August 2026 starts on a Saturday, the last weekday with Sunday first: six rows either way.
    EXPECT_EQ(DuePicker::weeks(DateComponents{2026, 8, {}, {}, {}}, calendar).size(), 6u);
    // March 2026 starts on a Sunday: six leading blanks with Monday first.
    const auto march2026 = DuePicker::weeks(DateComponents{2026, 3, {}, {}, {}}, calendar);
    EXPECT_EQ(march2026.size(), first == 2 ? 6u : 5u);
    EXPECT_TRUE(DuePicker::weeks(DateComponents{2026, {}, {}, {}, {}}, calendar).empty());

    const auto symbols = DuePicker::weekdaySymbols(calendar, locale);
    EXPECT_FALSE(symbols[0].empty());
    if (GetParam().locale == std::string("en_US")) {
        EXPECT_EQ(symbols[0], "S");
    }
    if (GetParam().locale == std::string("de_DE")) {
        EXPECT_EQ(symbols[0], "M");
    }
}

TEST_P(DueTextsIn, toastTextOfEveryKind) {
    const auto listID = fixtures::uuid(7);
    const DueTexts::ListName names = [&](const QUuid& id) -> std::optional<std::string> {
        if (id == listID) return "Errands";
        return std::nullopt;
    };
    ReminderListModel errands;
    errands.id = listID;
    errands.name = "Errands";
    const auto text = [&](ReminderToast::Kind kind) { return toastText(kind, now, calendar, locale, names); };
    struct Case {
        ReminderToast::Kind kind;
        ToastText expected;
    };
    const Case cases[] = {
        {ReminderToast::Completed{"Pay rent", {}}, {"“Pay rent” completed", "Undo"}},
        {ReminderToast::Deleted{}, {"Reminder deleted", "Undo"}},
        {ReminderToast::Created{std::nullopt, DateComponents::hm(9, 0),
                                ReminderList::of(ReminderList::Kind::all)},
         {"Created with no date", "See"}},
        {ReminderToast::Created{DateComponents::ymd(2026, 3, 12), DateComponents::hm(9, 0),
                                ReminderList::of(ReminderList::Kind::today)},
         {"Created for tomorrow, " + time(3, 12, 9, 0), "See"}},
        {ReminderToast::Accepted{ReminderList::userList(fixtures::uuid(99))}, {"Accepted · in All", "See"}},
        {ReminderToast::Accepted{ReminderList::userList(listID)}, {"Accepted · in Errands", "See"}},
        {ReminderToast::Accepted{ReminderList::of(ReminderList::Kind::scheduled)},
         {"Accepted · in Scheduled", "See"}},
        {ReminderToast::Accepted{ReminderList::of(ReminderList::Kind::suggestions)},
         {"Accepted · in All", "See"}},
        {ReminderToast::Dismissed{}, {"Suggestion dismissed", "Undo"}},
        {ReminderToast::ListDeleted{errands}, {"List deleted. Its reminders stay, without a list.", "Undo"}},
        {ReminderToast::ListSuggestionDismissed{}, {"Suggestion dismissed", "Undo"}},
        {ReminderToast::MovesAccepted{errands, {fixtures::uuid(1), fixtures::uuid(2), fixtures::uuid(3)}},
         {"Moved 3 to Errands", "Undo"}},
        {ReminderToast::MovesDismissed{errands, {fixtures::uuid(1)}}, {"Suggestion dismissed", "Undo"}},
    };
    for (const auto& c : cases) {
        const auto got = text(c.kind);
        EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.action, c.expected.action) << c.expected.message;
    }
    // A due day a week ahead keeps its middle-of-sentence weekday and date.
    const auto later = text(ReminderToast::Created{DateComponents::ymd(2026, 3, 20), std::nullopt,
                                                   ReminderList::of(ReminderList::Kind::scheduled)});
    EXPECT_EQ(later.message, "Created for " + DueTexts::dueLabel(DateComponents::ymd(2026, 3, 20),
                                                                 std::nullopt, now, calendar, locale, true));
}

INSTANTIATE_TEST_SUITE_P(Locales, DueTextsIn,
                         ::testing::Values(Place{"en_US", "America/New_York"},
                                           Place{"en_GB", "Europe/London"}, Place{"de_DE", "Europe/Berlin"}),
                         [](const auto& info) { return std::string(info.param.locale); });

// On the days the clocks change, a reminder due at 09:00 reads 9:00, the time at which it turns overdue.
TEST(DueTextsPlain, aTimeOnTheDaysTheClocksChangeReadsAsSet) {
    struct Case {
        const char* zone;
        int month;
        int day;
    };
    const std::vector<Case> cases = {
        {"America/New_York", 3, 8}, {"America/New_York", 11, 1}, {"Europe/Berlin", 3, 29},
        {"Europe/Berlin", 10, 25},  {"Australia/Sydney", 4, 5},  {"Australia/Sydney", 10, 4},
    };
    for (const Case& c : cases) {
        const feature::Calendar calendar = calendarIn(c.zone, "en_GB");
        const feature::Date now = at(calendar, 2026, c.month, c.day, 6, 0);
        EXPECT_EQ(DueTexts::dueLabel(DateComponents::ymd(2026, c.month, c.day), DateComponents::hm(9, 0), now,
                                     calendar, feature::Locale{"en_GB"}, false),
                  "Today, 09:00")
            << c.zone << " " << c.month << "-" << c.day;
    }
}

TEST(DueTextsPlain, seeInLabel) {
    const auto known = fixtures::uuid(1);
    const DueTexts::ListName names = [&](const QUuid& id) -> std::optional<std::string> {
        if (id == known) return "Errands";
        return std::nullopt;
    };
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::userList(known), names), "See in Errands ›");
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::userList(fixtures::uuid(2)), names), "See in All ›");
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::of(ReminderList::Kind::today), names), "See in Today ›");
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::of(ReminderList::Kind::scheduled), names),
              "See in Scheduled ›");
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::of(ReminderList::Kind::all), names), "See in All ›");
    EXPECT_EQ(DueTexts::seeInLabel(ReminderList::of(ReminderList::Kind::suggestions), names), "See in All ›");
}

TEST(DueTextsPlain, parseTimeTable) {
    struct Case {
        const char* typed;
        std::optional<DateComponents> time;
    };
    const auto hm = DateComponents::hm;
    const Case cases[] = {
        {"9", hm(9, 0)},
        {"930", hm(9, 30)},
        {"0930", hm(9, 30)},
        {"1234", hm(12, 34)},
        {"12345", {}},
        {"9:30 PM", hm(21, 30)},
        {"9.30pm", hm(21, 30)},
        {"9h30", hm(9, 30)},
        {"9h", hm(9, 0)},
        {"9:", hm(9, 0)},
        {":30", {}},
        {"", {}},
        {"07:5", {}},
        {"12am", hm(0, 0)},
        {"12pm", hm(12, 0)},
        {"12:30a", hm(0, 30)},
        {"1p", hm(13, 0)},
        {"0am", {}},
        {"13pm", {}},
        {"24:00", {}},
        {"9:60", {}},
        {"9:5", {}},
        {"1:2:3", {}},
        {"9a.m.", {}},
        {"-1:30", {}},
        {"9:-5", {}},
        {" 9 : 3 0 ", hm(9, 30)},
        {"٩:٣٠", {}},
        {"23:59", hm(23, 59)},
        {"0:00", hm(0, 0)},
    };
    for (const auto& c : cases) {
        const auto got = DuePicker::parseTime(c.typed);
        EXPECT_EQ(got, c.time) << "typed \"" << c.typed << "\" gave " << (got ? describe(*got) : "none");
    }
}

TEST(DueTextsPlain, timeTextReadsBack) {
    EXPECT_EQ(DuePicker::timeText(std::nullopt), "");
    for (const auto& time :
         {DateComponents::hm(9, 5), DateComponents::hm(0, 0), DateComponents::hm(21, 30)}) {
        const std::string text = DuePicker::timeText(time);
        EXPECT_EQ(DuePicker::parseTime(text), time) << text;
    }
    EXPECT_EQ(DuePicker::timeText(DateComponents::hm(9, 5)), "9:05");
    EXPECT_EQ(DuePicker::timePresets()[3], DateComponents::hm(18, 0));
}

TEST(DueTextsPlain, stepMonthAcrossYearEnds) {
    const auto calendar = calendarIn("UTC");
    const auto month = [](int y, int m) { return DateComponents{y, m, {}, {}, {}}; };
    EXPECT_EQ(DuePicker::stepMonth(month(2026, 12), 1, calendar), month(2027, 1));
    EXPECT_EQ(DuePicker::stepMonth(month(2026, 1), -1, calendar), month(2025, 12));
    EXPECT_EQ(DuePicker::stepMonth(month(2026, 5), -17, calendar), month(2024, 12));
    EXPECT_EQ(DuePicker::stepMonth(month(2026, 5), 0, calendar), month(2026, 5));
    const DateComponents noMonth{2026, {}, {}, {}, {}};
    EXPECT_EQ(DuePicker::stepMonth(noMonth, 1, calendar), noMonth);
}

TEST(DueTextsPlain, shortcutsOnAMondayAndASunday) {
    const auto calendar = calendarIn("Europe/Berlin", "de_DE");
    const auto monday = at(calendar, 2026, 3, 9, 23, 30);
    EXPECT_EQ(DueShortcuts::day(DueShortcut::today, monday, calendar), DateComponents::ymd(2026, 3, 9));
    EXPECT_EQ(DueShortcuts::day(DueShortcut::tomorrow, monday, calendar), DateComponents::ymd(2026, 3, 10));
    EXPECT_EQ(DueShortcuts::day(DueShortcut::nextWeek, monday, calendar), DateComponents::ymd(2026, 3, 16));
    const auto sunday = at(calendar, 2026, 3, 8, 8, 0);
    EXPECT_EQ(DueShortcuts::day(DueShortcut::nextWeek, sunday, calendar), DateComponents::ymd(2026, 3, 9));
    // The last Saturday of March: the clocks change overnight.
    const auto saturday = at(calendar, 2026, 3, 28, 12, 0);
    EXPECT_EQ(DueShortcuts::day(DueShortcut::tomorrow, saturday, calendar), DateComponents::ymd(2026, 3, 29));
    EXPECT_EQ(DueShortcuts::day(DueShortcut::nextWeek, saturday, calendar), DateComponents::ymd(2026, 3, 30));
}

}  // namespace
