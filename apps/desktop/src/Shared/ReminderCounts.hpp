// The numbers the sidebar and the home page show about reminders and suggestions, counted in one pass.
#pragma once

#include "Shared/Reminder.hpp"

#include <feature/date.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct ReminderCounts {
    std::int64_t today = 0;      // open, due today or earlier
    std::int64_t overdue = 0;    // open, due before today, or today at a time that has passed
    std::int64_t scheduled = 0;  // open, with a due day
    std::int64_t thisWeek = 0;   // open, due today or one of the six days after it
    std::int64_t open = 0;       // not completed
    std::int64_t suggestions = 0;
    std::int64_t suggestionMeetings = 0;  // distinct source meetings of the suggestions

    static ReminderCounts compute(const std::vector<Reminder>& reminders,
                                  const std::vector<Suggestion>& suggestions, feature::Date now,
                                  const feature::Calendar& calendar);

    // Counts as `compute` does, one reminder and one suggestion at a time, for callers that read their
    // collections in place.
    class Tally;

    friend bool operator==(const ReminderCounts&, const ReminderCounts&) = default;
};

class ReminderCounts::Tally {
  public:
    Tally(feature::Date now, const feature::Calendar& calendar);
    void add(const Reminder& reminder);
    void add(const Suggestion& suggestion);
    ReminderCounts counts() const;

  private:
    feature::Date now_;
    const feature::Calendar& calendar_;
    feature::Date today0_;
    feature::Date weekEnd_;
    ReminderCounts counts_;
    std::set<QUuid> meetings_;
};

std::string describe(const ReminderCounts& counts);
