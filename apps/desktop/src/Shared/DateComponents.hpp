// Calendar fields of a due day or a time of day, each set or unset. Two values are equal when every field,
// set or unset, is equal; a due day sets year, month and day only, a due time hour and minute only.
#pragma once

#include <feature/date.hpp>

#include <optional>
#include <string>

struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;

    static DateComponents ymd(int year, int month, int day) { return {year, month, day, {}, {}}; }
    static DateComponents hm(int hour, int minute) { return {{}, {}, {}, hour, minute}; }
    // The year, month and day of `date` in the calendar's time zone.
    static DateComponents dayOf(feature::Date date, const feature::Calendar& calendar);

    bool hasDay() const { return year && month && day; }
    // The calendar's first moment of this day; none without a year, month and day or when the calendar has
    // no such day.
    std::optional<feature::Date> startOfDay(const feature::Calendar& calendar) const;
    // Noon of this day (which every day has), under the same conditions: a moment of the day for less work.
    std::optional<feature::Date> noon(const feature::Calendar& calendar) const;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// "2026-03-07 15:00", with "_" for an unset field: for test failures.
std::string describe(const DateComponents& components);
