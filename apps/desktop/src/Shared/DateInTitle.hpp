// The first date phrase typed into a reminder's title ("call Ana tomorrow at 3pm", "Zahnarzt Freitag 15:30",
// "周五下午3点半 牙医"): its exact text, the day it names and the time when it names one, resolved against an
// explicit `now` in the given calendar. It reads English and the interface's language (`locale`, the locale
// dependency): relative days, weekdays (this and next), "in N days/weeks", named and numeric dates in the
// locale's order, and times (24-hour, 12-hour, noon, midnight, "15h30", "15 Uhr", "3点半"), a day and a time
// in either order. Case and accents do not matter ("manana"). A phrase is taken whole or not at all: a time
// alone is today's, but not beside a day word it did not understand ("Freitag 15:30" with an English
// interface).
#pragma once

#include "Shared/DateComponents.hpp"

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
                                     const feature::Locale& locale, feature::Date now);
    // The title without the last occurrence of the phrase (compared canonically, case-sensitive), its
    // words joined by single spaces. The result may be empty.
    static std::string removingPhrase(const std::optional<std::string>& phrase, std::string_view title);
};

std::string describe(const DateInTitle::Found& found);
