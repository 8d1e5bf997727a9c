// Which reminders a list view shows, how it groups them and in which order: Today (Overdue and Today),
// Scheduled (one group per due day), All (one group per team, and the completed ones) and a user's list.
// Every function is pure and every sort stable.
#pragma once

#include "Shared/Reminder.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ReminderGroup {
    struct Kind {
        enum class Case { overdue, today, day, team, list };
        Case kind = Case::today;
        DateComponents day;  // `day`: year, month and day only
        QUuid id;            // `team` and `list`

        static Kind overdue() { return {Case::overdue, {}, {}}; }
        static Kind today() { return {Case::today, {}, {}}; }
        static Kind dayOf(DateComponents day) { return {Case::day, day, {}}; }
        static Kind team(const QUuid& id) { return {Case::team, {}, id}; }
        static Kind list(const QUuid& id) { return {Case::list, {}, id}; }

        friend bool operator==(const Kind& a, const Kind& b);
    };

    Kind kind;
    std::vector<Reminder> reminders;  // in display order, never empty

    // Today's view: an Overdue group, then a Today group, each left out when empty.
    static std::vector<ReminderGroup> forToday(const std::vector<Reminder>& reminders, feature::Date now,
                                               const feature::Calendar& calendar);
    // The Scheduled view: one group per due day in calendar order, open order within the day.
    static std::vector<ReminderGroup> byDay(const std::vector<Reminder>& reminders,
                                            const feature::Calendar& calendar);
    // The All view: a group per team with open reminders, the given teams first in their order, then the
    // unknown teams by id text; and every completed reminder in completed order.
    static std::pair<std::vector<ReminderGroup>, std::vector<Reminder>> byTeam(
        const std::vector<Reminder>& reminders, const std::vector<Team>& teams,
        const feature::Calendar& calendar);
    // A user list: its open reminders in open order, its completed ones in completed order.
    static std::pair<std::vector<Reminder>, std::vector<Reminder>> forList(
        const std::vector<Reminder>& reminders, const QUuid& listID, const feature::Calendar& calendar);

    friend bool operator==(const ReminderGroup&, const ReminderGroup&) = default;
};

namespace Reminders {

// The start of the reminder's due day; none without a due day.
std::optional<feature::Date> dueDay(const Reminder& reminder, const feature::Calendar& calendar);
// Open, and due before today or today at a time before `now`.
bool isOverdue(const Reminder& reminder, feature::Date now, const feature::Calendar& calendar);
// Whether the list view shows this reminder (completed ones show in none).
bool includes(const ReminderList& list, const Reminder& reminder, feature::Date now,
              const feature::Calendar& calendar);
// The newest completion first; equal moments by position.
bool areInCompletedOrder(const Reminder& a, const Reminder& b);
std::vector<Reminder> completedSorted(const std::vector<Reminder>& reminders);
// Open reminders without a due day.
std::int64_t undatedOpenCount(const std::vector<Reminder>& reminders);

}  // namespace Reminders

// A reminder notice: what the notices panel shows and when it falls due.
struct ScheduledReminder {
    QUuid id;
    DateComponents fireAt;  // year, month, day, hour, minute
    std::string title;
    std::string body;

    // A notice candidate before it becomes a notice.
    struct Candidate {
        Reminder reminder;
        DateComponents fire;
        feature::Date fireMoment;
    };
    // The earlier moment first; equal moments by the upper-case id text.
    static bool areInFireOrder(const Candidate& a, const Candidate& b);

    friend bool operator==(const ScheduledReminder&, const ScheduledReminder&) = default;
};

std::string describe(const ReminderGroup& group);
