// One notice of the notice stack beside the status item: what it announces, under an id that the poster
// forms from its subject, so each subject has at most one notice at a time.
#pragma once

#include "Shared/StopReason.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <string>
#include <variant>

struct BarNotice {
    // No member initialisers in the first case: the variant below must see it default-constructible
    // before BarNotice is complete.
    struct CallStarted {
        std::string appName;
        std::int32_t pid;
        bool operator==(const CallStarted&) const = default;
    };
    // A reminder fell due or its snooze ended; `at` is the alert time its schedule set.
    struct Reminder {
        QUuid reminder;
        std::string title;
        std::string body;
        feature::Date at;
        bool operator==(const Reminder&) const = default;
    };
    // A recording stopped by itself.
    struct Stopped {
        StopReason reason = StopReason::callEnded;
        QUuid meeting;
        bool operator==(const Stopped&) const = default;
    };
    struct Suggestions {
        QUuid meeting;
        std::int64_t count = 0;
        std::string title;
        bool operator==(const Suggestions&) const = default;
    };
    // New suggestions spread over more than one meeting.
    struct SuggestionsFromMeetings {
        std::int64_t count = 0;
        std::int64_t meetings = 0;
        bool operator==(const SuggestionsFromMeetings&) const = default;
    };
    using Kind = std::variant<CallStarted, Reminder, Stopped, Suggestions, SuggestionsFromMeetings>;

    std::string id;  // "call.812", "reminder.<UUID>", "stopped", "suggestions.<UUID>", "suggestions.several"
    Kind kind;

    bool operator==(const BarNotice&) const = default;
};
