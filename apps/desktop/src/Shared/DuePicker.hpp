// What the due picker lets the user pick, and the picker's pure helpers: the typed time, the time field's
// text, the shown month's step and its grid of weeks. The picker's view is DuePickerView.
#pragma once

#include "Shared/DateComponents.hpp"

#include <feature/date.hpp>
#include <feature/overloaded.hpp>

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct DuePicker {
    struct Pick {
        struct Day {
            std::optional<DateComponents> day;  // none: the date was removed
            bool operator==(const Day&) const = default;
        };
        struct TimeTyped {
            std::string text;
            bool operator==(const TimeTyped&) const = default;
        };
        struct TimePreset {
            DateComponents time;
            bool operator==(const TimePreset&) const = default;
        };
        struct MonthStepped {
            int by = 0;
            bool operator==(const MonthStepped&) const = default;
        };
        struct TimeSubmitted {
            bool operator==(const TimeSubmitted&) const = default;
        };
        std::variant<Day, TimeTyped, TimePreset, MonthStepped, TimeSubmitted> value;
        bool operator==(const Pick&) const = default;
    };

    // One week of the month grid: the day numbers, 0 for a blank.
    using Week = std::array<int, 7>;

    // A typed time ("9", "930", "9:30 pm", "9h30", "12a") as hour and minute; none when it is no time.
    static std::optional<DateComponents> parseTime(const std::string& text);
    // "9:05", 24-hour in every locale; empty without a time.
    static std::string timeText(const std::optional<DateComponents>& time);
    // The month (year and month) moved by `months`; unchanged when the month has no year or month.
    static DateComponents stepMonth(const DateComponents& month, int months,
                                    const feature::Calendar& calendar);
    // The shown month's weeks, starting on the calendar's first weekday: four to six of them.
    static std::vector<Week> weeks(const DateComponents& month, const feature::Calendar& calendar);
    // The very short standalone weekday symbols, starting on the calendar's first weekday.
    static std::array<std::string, 7> weekdaySymbols(const feature::Calendar& calendar,
                                                     const feature::Locale& locale);
    // 9:00, 12:00, 15:00, 18:00.
    static const std::array<DateComponents, 4>& timePresets();
};

std::string describe(const DuePicker::Pick& pick);

// A feature's action for each of the picker's choices, written once for every feature that holds a picker:
// the feature's own TimeTextChanged, PickerMonthStepped and TimeSubmitted, and what its `day` and `preset`
// make of a picked day and a preset time. A new choice does not compile until it is mapped here.
template <class Feature, class Day, class Preset>
typename Feature::Action duePickAction(const DuePicker::Pick& pick, Day day, Preset preset) {
    using P = DuePicker::Pick;
    using Action = typename Feature::Action;
    return std::visit(
        feature::Overloaded{
            [&](const P::Day& p) -> Action { return day(p.day); },
            [&](const P::TimePreset& p) -> Action { return preset(p.time); },
            [](const P::TimeTyped& p) -> Action { return typename Feature::TimeTextChanged{p.text}; },
            [](const P::MonthStepped& p) -> Action { return typename Feature::PickerMonthStepped{p.by}; },
            [](const P::TimeSubmitted&) -> Action { return typename Feature::TimeSubmitted{}; },
        },
        pick.value);
}
