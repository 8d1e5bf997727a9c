#include "Shared/ReminderGroup.hpp"

#include "Shared/Identifiers.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

namespace {

// high, medium, low, none
int urgencyRank(const std::optional<Urgency>& urgency) {
    if (!urgency) return 3;
    switch (*urgency) {
        case Urgency::high:
            return 0;
        case Urgency::medium:
            return 1;
        case Urgency::low:
            return 2;
    }
    return 3;
}

struct OpenKey {
    int urgency;
    double dueDay;  // seconds; +infinity without a due day
    std::int64_t minute;
    double position;
};

OpenKey openKey(const Reminder& r, const feature::Calendar& calendar) {
    const auto day = Reminders::dueDay(r, calendar);
    std::int64_t minute = std::numeric_limits<std::int64_t>::max();
    if (r.dueTime) minute = std::int64_t{r.dueTime->hour.value_or(0)} * 60 + r.dueTime->minute.value_or(0);
    return {urgencyRank(r.urgency), day ? day->seconds : std::numeric_limits<double>::infinity(), minute,
            r.position};
}

bool openBefore(const OpenKey& a, const OpenKey& b) {
    if (a.urgency != b.urgency) return a.urgency < b.urgency;
    if (a.dueDay != b.dueDay) return a.dueDay < b.dueDay;
    if (a.minute != b.minute) return a.minute < b.minute;
    return a.position < b.position;
}

// Sorts stably in open order, each key computed once.
void sortInOpenOrder(std::vector<Reminder>& reminders, const feature::Calendar& calendar) {
    std::vector<std::pair<OpenKey, Reminder>> keyed;
    keyed.reserve(reminders.size());
    for (Reminder& r : reminders) keyed.emplace_back(openKey(r, calendar), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return openBefore(a.first, b.first); });
    reminders.clear();
    for (auto& [key, r] : keyed) reminders.push_back(std::move(r));
}

// The wall-clock moment of the due time on the due day. Adding the hours to the day's first moment would
// put 09:00 at 10:00 on a day whose clocks jump forward.
std::optional<feature::Date> dueMoment(const Reminder& r, const feature::Calendar& calendar) {
    if (!r.dueDate || !r.dueDate->hasDay() || !r.dueTime) return std::nullopt;
    feature::DateComponents c;
    c.year = *r.dueDate->year;
    c.month = *r.dueDate->month;
    c.day = *r.dueDate->day;
    c.hour = r.dueTime->hour.value_or(0);
    c.minute = r.dueTime->minute.value_or(0);
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59) return std::nullopt;
    return calendar.date(c);
}

// Due today at a moment before `now`.
bool passedToday(const Reminder& r, feature::Date now, const feature::Calendar& calendar) {
    const auto moment = dueMoment(r, calendar);
    return moment && *moment < now;
}

}  // namespace

bool operator==(const ReminderGroup::Kind& a, const ReminderGroup::Kind& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ReminderGroup::Kind::Case::day:
            return a.day == b.day;
        case ReminderGroup::Kind::Case::team:
        case ReminderGroup::Kind::Case::list:
            return a.id == b.id;
        default:
            return true;
    }
}

namespace Reminders {

std::optional<feature::Date> dueDay(const Reminder& reminder, const feature::Calendar& calendar) {
    if (!reminder.dueDate) return std::nullopt;
    const DateComponents day{reminder.dueDate->year, reminder.dueDate->month, reminder.dueDate->day, {}, {}};
    return day.startOfDay(calendar);
}

bool isOverdue(const Reminder& reminder, feature::Date now, const feature::Calendar& calendar) {
    if (!reminder.isOpen()) return false;
    const auto day = dueDay(reminder, calendar);
    if (!day) return false;
    const feature::Date today0 = calendar.startOfDay(now);
    if (*day < today0) return true;
    if (*day > today0) return false;
    return passedToday(reminder, now, calendar);
}

bool includes(const ReminderList& list, const Reminder& reminder, feature::Date now,
              const feature::Calendar& calendar) {
    if (!reminder.isOpen()) return false;
    switch (list.kind) {
        case ReminderList::Kind::list:
            return reminder.listID && *reminder.listID == list.list;
        case ReminderList::Kind::today: {
            const auto day = dueDay(reminder, calendar);
            return day && *day <= calendar.startOfDay(now);
        }
        case ReminderList::Kind::scheduled:
            return dueDay(reminder, calendar).has_value();
        case ReminderList::Kind::all:
            return true;
        case ReminderList::Kind::suggestions:
            return false;
    }
    return false;
}

bool areInCompletedOrder(const Reminder& a, const Reminder& b) {
    const double ca = a.completedAt ? a.completedAt->seconds : 0,
                 cb = b.completedAt ? b.completedAt->seconds : 0;
    if (ca == cb) return a.position < b.position;
    return ca > cb;
}

std::vector<Reminder> completedSorted(const std::vector<Reminder>& reminders) {
    std::vector<Reminder> done;
    for (const Reminder& r : reminders) {
        if (r.completedAt) done.push_back(r);
    }
    std::stable_sort(done.begin(), done.end(), areInCompletedOrder);
    return done;
}

std::int64_t undatedOpenCount(const std::vector<Reminder>& reminders) {
    return std::count_if(reminders.begin(), reminders.end(),
                         [](const Reminder& r) { return r.isOpen() && !r.dueDate; });
}

}  // namespace Reminders

std::vector<ReminderGroup> ReminderGroup::forToday(const std::vector<Reminder>& reminders, feature::Date now,
                                                   const feature::Calendar& calendar) {
    const feature::Date today0 = calendar.startOfDay(now);
    std::vector<Reminder> overdue, today;
    for (const Reminder& r : reminders) {
        if (!r.isOpen()) continue;
        const auto day = Reminders::dueDay(r, calendar);
        if (!day || *day > today0) continue;
        if (*day < today0 || passedToday(r, now, calendar)) {
            overdue.push_back(r);
        } else {
            today.push_back(r);
        }
    }
    sortInOpenOrder(overdue, calendar);
    sortInOpenOrder(today, calendar);
    std::vector<ReminderGroup> groups;
    if (!overdue.empty()) groups.push_back({Kind::overdue(), std::move(overdue)});
    if (!today.empty()) groups.push_back({Kind::today(), std::move(today)});
    return groups;
}

std::vector<ReminderGroup> ReminderGroup::byDay(const std::vector<Reminder>& reminders,
                                                const feature::Calendar& calendar) {
    // One group per day in calendar order: the due day first, the open order within the day. Sorting by the
    // open order alone (urgency first) would split a day into several groups.
    std::vector<std::tuple<double, OpenKey, Reminder>> dated;
    for (const Reminder& r : reminders) {
        if (!r.isOpen()) continue;
        const auto day = Reminders::dueDay(r, calendar);
        if (!day) continue;
        dated.emplace_back(day->seconds, openKey(r, calendar), r);
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
        return openBefore(std::get<1>(a), std::get<1>(b));
    });
    std::vector<ReminderGroup> groups;
    for (auto& [day, key, r] : dated) {
        const Kind kind =
            Kind::dayOf(DateComponents{r.dueDate->year, r.dueDate->month, r.dueDate->day, {}, {}});
        if (groups.empty() || !(groups.back().kind == kind)) groups.push_back({kind, {}});
        groups.back().reminders.push_back(std::move(r));
    }
    return groups;
}

std::pair<std::vector<ReminderGroup>, std::vector<Reminder>> ReminderGroup::byTeam(
    const std::vector<Reminder>& reminders, const std::vector<Team>& teams,
    const feature::Calendar& calendar) {
    std::vector<QUuid> order;
    std::set<QUuid> known;
    for (const Team& team : teams) {
        if (known.insert(team.id).second) order.push_back(team.id);
    }
    std::vector<std::pair<std::string, QUuid>> unknown;
    for (const Reminder& r : reminders) {
        if (r.isOpen() && known.insert(r.teamID).second)
            unknown.emplace_back(Identifiers::upper(r.teamID), r.teamID);
    }
    std::sort(unknown.begin(), unknown.end());
    for (const auto& [text, id] : unknown) order.push_back(id);

    std::vector<ReminderGroup> groups;
    for (const QUuid& team : order) {
        std::vector<Reminder> members;
        for (const Reminder& r : reminders) {
            if (r.isOpen() && r.teamID == team) members.push_back(r);
        }
        if (members.empty()) continue;
        sortInOpenOrder(members, calendar);
        groups.push_back({Kind::team(team), std::move(members)});
    }
    return {std::move(groups), Reminders::completedSorted(reminders)};
}

std::pair<std::vector<Reminder>, std::vector<Reminder>> ReminderGroup::forList(
    const std::vector<Reminder>& reminders, const QUuid& listID, const feature::Calendar& calendar) {
    std::vector<Reminder> kept, open;
    for (const Reminder& r : reminders) {
        if (r.listID && *r.listID == listID) kept.push_back(r);
    }
    for (const Reminder& r : kept) {
        if (r.isOpen()) open.push_back(r);
    }
    sortInOpenOrder(open, calendar);
    return {std::move(open), Reminders::completedSorted(kept)};
}

bool ScheduledReminder::areInFireOrder(const Candidate& a, const Candidate& b) {
    if (a.fireMoment != b.fireMoment) return a.fireMoment < b.fireMoment;
    return Identifiers::upper(a.reminder.id) < Identifiers::upper(b.reminder.id);
}

std::string describe(const ReminderGroup& group) {
    static constexpr const char* names[] = {"overdue", "today", "day", "team", "list"};
    std::string out = names[static_cast<int>(group.kind.kind)];
    if (group.kind.kind == ReminderGroup::Kind::Case::day) out += " " + describe(group.kind.day);
    if (group.kind.kind == ReminderGroup::Kind::Case::team ||
        group.kind.kind == ReminderGroup::Kind::Case::list) {
        out += " " + Identifiers::lower(group.kind.id);
    }
    out += ": [";
    for (std::size_t i = 0; i < group.reminders.size(); ++i)
        out += (i ? ", " : "") + group.reminders[i].title;
    return out + "]";
}
