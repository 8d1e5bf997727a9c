// The texts with which the application words a due day, a due time, an alert time and a completion, and the
// days of the due picker's shortcuts. Pure functions of their arguments: the caller passes the moment, the
// calendar and the locale. Date formats come from ICU's pattern generator and are cached per thread for each
// locale, template, time zone and capitalisation context.
#pragma once

#include "Shared/DateComponents.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/names.hpp>

#include <QUuid>

#include <functional>
#include <optional>
#include <string>

namespace DueTexts {

enum class Context { standard, standalone, middleOfSentence };

// `date` formatted in the calendar's time zone with the locale's pattern for the template ("jmm", "EEE",
// "dMMM").
std::string format(feature::Date date, const char* skeleton, const feature::Calendar& calendar,
                   const feature::Locale& locale, Context context = Context::standard);

// Whole days from the start of `from`'s day to the start of `to`'s day.
int dayDistance(feature::Date from, feature::Date to, const feature::Calendar& calendar);

std::string dueLabel(const std::optional<DateComponents>& date, const std::optional<DateComponents>& time,
                     feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale,
                     bool inSentence);

// A due time alone ("jmm"), placed on 1 January 2000 so that no day's clock change moves it.
std::string timeOfDay(const DateComponents& time, const feature::Calendar& calendar,
                      const feature::Locale& locale);

using ListName = std::function<std::optional<std::string>(const QUuid&)>;

std::string seeInLabel(const ReminderList& list, const ListName& listName);

std::string noticeLabel(const std::optional<DateComponents>& dueTime, const DateComponents& noticeTime,
                        const feature::Locale& locale);

std::string completedLabel(feature::Date completedAt, feature::Date now, const feature::Calendar& calendar,
                           const feature::Locale& locale);

// The text lower-cased with the locale's rules.
std::string lowered(const std::string& text, const feature::Locale& locale);

}  // namespace DueTexts

// The due picker's day shortcuts, in the order shown.
enum class DueShortcut { today, tomorrow, nextWeek };
FEATURE_NAMES(DueShortcut, today, tomorrow, nextWeek)

namespace DueShortcuts {
inline constexpr DueShortcut all[] = {DueShortcut::today, DueShortcut::tomorrow, DueShortcut::nextWeek};
// The shortcut's day: today, the day after, or the first Monday after today (a week ahead on a Monday).
DateComponents day(DueShortcut shortcut, feature::Date now, const feature::Calendar& calendar);
}  // namespace DueShortcuts
