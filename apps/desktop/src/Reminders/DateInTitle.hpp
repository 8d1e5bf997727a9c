// The first date phrase typed into a reminder's title ("call Ana tomorrow at 3pm"): its exact text, the
// day it names and the time when it names one, resolved against an explicit `now` in the given calendar.
// English phrases only: today, tonight, tomorrow, weekdays (with this, next or on), "in N days/weeks",
// month names, ISO and locale-ordered numeric dates, and times ("at 3pm", "15:00", "noon"); a time alone
// is today. Other languages find nothing.
#pragma once

#include "Reminders/DateComponents.hpp"

#include <feature/date.hpp>

#include <optional>
#include <string>
#include <string_view>

struct DateInTitle {
    struct Found {
        std::string phrase;                  // the title's characters, unchanged
        DateComponents date;                 // year, month, day
        std::optional<DateComponents> time;  // hour, minute, when the phrase names a time

        friend bool operator==(const Found&, const Found&) = default;
    };

    static std::optional<Found> find(std::string_view title, const feature::Calendar& calendar,
                                     feature::Date now);
    // The title without the last occurrence of the phrase (compared canonically, case-sensitive), its
    // words joined by single spaces. The result may be empty.
    static std::string removingPhrase(const std::optional<std::string>& phrase, std::string_view title);
};

std::string describe(const DateInTitle::Found& found);
