#include "Reminders/ReminderCounts.hpp"

#include "Reminders/ReminderGroup.hpp"

#include <fmt/format.h>

#include <set>

ReminderCounts ReminderCounts::compute(const std::vector<Reminder>& reminders,
                                       const std::vector<Suggestion>& suggestions, feature::Date now,
                                       const feature::Calendar& calendar) {
    const feature::Date today0 = calendar.startOfDay(now);
    // The first moment of the seventh day after today. Adding 7 days keeps the wall-clock time of today's
    // start, which on a day that starts after midnight lies inside that seventh day.
    const feature::Date weekEnd = calendar.startOfDay(calendar.addingDays(7, today0));
    ReminderCounts counts;
    for (const Reminder& r : reminders) {
        if (!r.isOpen()) continue;
        ++counts.open;
        const auto day = Reminders::dueDay(r, calendar);
        if (!day) continue;
        ++counts.scheduled;
        if (*day <= today0) ++counts.today;
        if (*day >= today0 && *day < weekEnd) ++counts.thisWeek;
        if (Reminders::isOverdue(r, now, calendar)) ++counts.overdue;
    }
    counts.suggestions = static_cast<std::int64_t>(suggestions.size());
    std::set<QUuid> meetings;
    for (const Suggestion& s : suggestions) {
        if (s.sourceMeetingID) meetings.insert(*s.sourceMeetingID);
    }
    counts.suggestionMeetings = static_cast<std::int64_t>(meetings.size());
    return counts;
}

std::string describe(const ReminderCounts& c) {
    return fmt::format("{{today {}, overdue {}, scheduled {}, thisWeek {}, open {}, suggestions {} from {}}}",
                       c.today, c.overdue, c.scheduled, c.thisWeek, c.open, c.suggestions,
                       c.suggestionMeetings);
}
