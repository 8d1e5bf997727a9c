#include "Shared/ReminderCounts.hpp"

#include "Shared/ReminderGroup.hpp"

#include <fmt/format.h>

ReminderCounts ReminderCounts::compute(const std::vector<Reminder>& reminders,
                                       const std::vector<Suggestion>& suggestions, feature::Date now,
                                       const feature::Calendar& calendar) {
    Tally tally(now, calendar);
    for (const Reminder& r : reminders) tally.add(r);
    for (const Suggestion& s : suggestions) tally.add(s);
    return tally.counts();
}

ReminderCounts::Tally::Tally(feature::Date now, const feature::Calendar& calendar)
    : now_(now), calendar_(calendar), today0_(calendar.startOfDay(now)) {
    // The first moment of the seventh day after today. Adding 7 days keeps the wall-clock time of today's
    // start, which on a day that starts after midnight lies inside that seventh day.
    weekEnd_ = calendar.startOfDay(calendar.addingDays(7, today0_));
}

void ReminderCounts::Tally::add(const Reminder& r) {
    if (!r.isOpen()) return;
    ++counts_.open;
    const auto day = Reminders::dueDay(r, calendar_);
    if (!day) return;
    ++counts_.scheduled;
    if (*day <= today0_) ++counts_.today;
    if (*day >= today0_ && *day < weekEnd_) ++counts_.thisWeek;
    if (Reminders::isOverdue(r, now_, calendar_)) ++counts_.overdue;
}

void ReminderCounts::Tally::add(const Suggestion& s) {
    ++counts_.suggestions;
    if (s.sourceMeetingID) meetings_.insert(*s.sourceMeetingID);
}

ReminderCounts ReminderCounts::Tally::counts() const {
    ReminderCounts counts = counts_;
    counts.suggestionMeetings = static_cast<std::int64_t>(meetings_.size());
    return counts;
}

std::string describe(const ReminderCounts& c) {
    return fmt::format("{{today {}, overdue {}, scheduled {}, thisWeek {}, open {}, suggestions {} from {}}}",
                       c.today, c.overdue, c.scheduled, c.thisWeek, c.open, c.suggestions,
                       c.suggestionMeetings);
}
