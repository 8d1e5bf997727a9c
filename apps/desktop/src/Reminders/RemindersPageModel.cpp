#include "Reminders/RemindersPageModel.hpp"

#include "Base/Texts.hpp"
#include "Reminders/RemindersReducer.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/TeamOrder.hpp"

#include <algorithm>

namespace {

using Kind = ReminderList::Kind;

const std::string kDot = " \u00B7 ";

std::vector<Reminder> elements(const feature::IdentifiedArray<Reminder>& all) {
    return std::vector<Reminder>(all.begin(), all.end());
}

}  // namespace

ReminderList RemindersPageModel::shown() const {
    if (data.list.kind == Kind::suggestions) return ReminderList::of(Kind::all);
    return data.list;
}

bool RemindersPageModel::isFirstUse() const {
    return data.reminders.empty() && data.suggestions.empty() && !data.ui.composer && !data.pullRefused;
}

std::vector<Reminder> RemindersPageModel::pageReminders() const {
    return RemindersReducer::placedReminders(data.ui, elements(data.reminders));
}

std::vector<Reminder> RemindersPageModel::countedReminders() const {
    return data.ui.hidingDeletedReminder(elements(data.reminders));
}

std::vector<Team> RemindersPageModel::teamsInOrder() const {
    std::vector<Team> teams(data.teams.begin(), data.teams.end());
    TeamOrder::sortForDisplay(teams, locale);
    return teams;
}

const Team* RemindersPageModel::team(const QUuid& id) const {
    return data.teams.find(id);
}

std::vector<QUuid> RemindersPageModel::rowOrder() const {
    std::vector<QUuid> order;
    for (const Block& block : sections()) {
        for (const Row& row : block.rows) order.push_back(row.inputs.reminder.id);
    }
    return order;
}

std::string RemindersPageModel::listKindTitle() const {
    switch (shown().kind) {
        case Kind::today:
            return Texts::localized("Today");
        case Kind::scheduled:
            return Texts::localized("Scheduled");
        default:
            return Texts::localized("All");
    }
}

std::string RemindersPageModel::title() const {
    if (shown().kind == Kind::list) {
        const ReminderListModel* list = data.lists.find(shown().list);
        return list ? list->name : std::string();
    }
    return listKindTitle();
}

std::string RemindersPageModel::eyebrow() const {
    const std::vector<Reminder> counted = countedReminders();
    const ReminderList list = shown();
    switch (list.kind) {
        case Kind::today: {
            std::string text = DueTexts::format(now, "EEEEMMMMd", calendar, locale);
            std::int64_t due = 0;
            for (const ReminderGroup& g : ReminderGroup::forToday(counted, now, calendar))
                due += static_cast<std::int64_t>(g.reminders.size());
            if (due > 0) text += kDot + Texts::localized("%n reminders", nullptr, static_cast<int>(due));
            return text;
        }
        case Kind::scheduled: {
            std::int64_t dated = 0;
            for (const ReminderGroup& g : ReminderGroup::byDay(counted, calendar))
                dated += static_cast<std::int64_t>(g.reminders.size());
            return Texts::localized("%n reminders", nullptr, static_cast<int>(dated)) + kDot +
                   Texts::localized("Upcoming");
        }
        default: {
            std::int64_t open = 0, total = 0;
            for (const Reminder& r : counted) {
                if (list.kind == Kind::list && r.listID != list.list) continue;
                ++total;
                if (r.isOpen()) ++open;
            }
            return Texts::localized("%n open", nullptr, static_cast<int>(open)) + kDot +
                   Texts::localized("%n done", nullptr, static_cast<int>(total - open));
        }
    }
}

std::optional<std::string> RemindersPageModel::dueText(const Reminder& reminder, bool showsDue) const {
    if (!reminder.dueDate) return std::nullopt;
    if (showsDue) return DueTexts::dueLabel(reminder.dueDate, reminder.dueTime, now, calendar, locale, false);
    if (!reminder.dueTime) return std::nullopt;
    return DueTexts::timeOfDay(*reminder.dueTime, calendar, locale);
}

std::optional<MovedLabel> RemindersPageModel::movedLabel(const Reminder& reminder) const {
    const auto pin = data.ui.pins.find(reminder.id);
    if (pin == data.ui.pins.end()) return std::nullopt;
    const PinReason& reason = pin->second;
    switch (reason.kind) {
        case PinReason::Kind::done:
            return std::nullopt;
        case PinReason::Kind::team: {
            const Team* t = team(reason.team);
            if (!t) return std::nullopt;
            //: The place a reminder went to: a team, a list or a day.
            return MovedLabel{Texts::fill("Moved to %@", {t->name}), std::nullopt, {}};
        }
        case PinReason::Kind::moved: {
            const std::string text =
                reason.due
                    ? Texts::fill("Moved to %@",
                                  {DueTexts::dueLabel(reason.due, reason.time, now, calendar, locale, true)})
                    : Texts::localized("No date");
            const auto& lists = data.lists;
            const std::string link = DueTexts::seeInLabel(reason.to, [&lists](const QUuid& id) {
                const ReminderListModel* l = lists.find(id);
                return l ? std::optional<std::string>(l->name) : std::nullopt;
            });
            return MovedLabel{text, link, {}};
        }
    }
    return std::nullopt;
}

RemindersPageModel::Row RemindersPageModel::row(const Reminder& reminder, bool showsDue,
                                                bool showsTeam) const {
    Row row;
    row.showsDue = showsDue;
    row.showsTeam = showsTeam;
    ReminderRow::Inputs& in = row.inputs;
    in.reminder = reminder;
    in.due = dueText(reminder, showsDue);
    in.isOverdue = Reminders::isOverdue(reminder, now, calendar);
    if (showsTeam) {
        if (const Team* t = team(reminder.teamID)) in.team = *t;
    }
    if (reminder.sourceMeetingID) {
        if (const Meeting* m = data.meetings.find(*reminder.sourceMeetingID)) in.source = m->title;
    }
    if (shown().kind != Kind::list && reminder.listID && data.ui.deletedListID() != reminder.listID) {
        if (const ReminderListModel* l = data.lists.find(*reminder.listID)) in.list = *l;
    }
    const auto pin = data.ui.pins.find(reminder.id);
    in.isDone = pin != data.ui.pins.end() && pin->second.kind == PinReason::Kind::done;
    in.moved = movedLabel(reminder);
    in.isSelected = data.ui.selected == reminder.id;
    in.isHighlighted = data.ui.highlighted == reminder.id;
    in.isHovered = data.ui.hovered == ReminderHover::row(reminder.id);
    in.isCircleHovered = data.ui.hovered == ReminderHover::circle(reminder.id);
    return row;
}

std::string RemindersPageModel::dayLabel(const DateComponents& day, bool* isOverdue) const {
    *isOverdue = false;
    const std::optional<feature::Date> date = day.startOfDay(calendar);
    if (!date) return {};
    std::string weekday = DueTexts::format(*date, "EEE", calendar, locale, DueTexts::Context::standalone);
    if (!weekday.empty() && weekday.back() == '.') weekday.pop_back();
    const std::string base = weekday + ", " + DueTexts::format(*date, "dMMM", calendar, locale);
    const int distance = DueTexts::dayDistance(now, *date, calendar);
    if (distance < 0) {
        *isOverdue = true;
        return Texts::localized("Overdue") + kDot + base;
    }
    if (distance == 0) return Texts::localized("Today") + kDot + base;
    if (distance == 1) return Texts::localized("Tomorrow") + kDot + base;
    return base;
}

std::string RemindersPageModel::teamLabel(const QUuid& teamID) const {
    const Team* t = team(teamID);
    std::int64_t open = 0;
    for (const Reminder& r : countedReminders()) {
        if (r.isOpen() && r.teamID == teamID) ++open;
    }
    return (t ? t->name : std::string()) + kDot + std::to_string(open);
}

std::vector<RemindersPageModel::Block> RemindersPageModel::sections() const {
    const std::vector<Reminder> page = pageReminders();
    std::vector<Block> blocks;
    const ReminderList list = shown();
    switch (list.kind) {
        case Kind::today:
            for (const ReminderGroup& g : ReminderGroup::forToday(page, now, calendar)) {
                Block b;
                b.kind = g.kind;
                b.isOverdue = g.kind.kind == ReminderGroup::Kind::Case::overdue;
                b.label = b.isOverdue ? Texts::localized("Overdue") : Texts::localized("Today");
                for (const Reminder& r : g.reminders) b.rows.push_back(row(r, b.isOverdue, true));
                blocks.push_back(std::move(b));
            }
            break;
        case Kind::scheduled:
            for (const ReminderGroup& g : ReminderGroup::byDay(page, calendar)) {
                Block b;
                b.kind = g.kind;
                b.label = dayLabel(g.kind.day, &b.isOverdue);
                for (const Reminder& r : g.reminders) b.rows.push_back(row(r, false, true));
                blocks.push_back(std::move(b));
            }
            break;
        case Kind::list: {
            Block b;
            b.kind = ReminderGroup::Kind::list(list.list);
            for (const Reminder& r : ReminderGroup::forList(page, list.list, calendar).first)
                b.rows.push_back(row(r, true, true));
            if (!b.rows.empty()) blocks.push_back(std::move(b));
            break;
        }
        default:
            for (const ReminderGroup& g : ReminderGroup::byTeam(page, teamsInOrder(), calendar).first) {
                // Reminders of teams the root does not hold stand in no group.
                if (!team(g.kind.id)) continue;
                Block b;
                b.kind = g.kind;
                b.label = teamLabel(g.kind.id);
                for (const Reminder& r : g.reminders) b.rows.push_back(row(r, true, false));
                blocks.push_back(std::move(b));
            }
            break;
    }
    if (!blocks.empty()) blocks.back().isLast = true;
    return blocks;
}

std::optional<std::string> RemindersPageModel::emptyText() const {
    if (data.ui.composer) return std::nullopt;
    const ReminderList list = shown();
    // A list that is empty while the server's reminders are refused is not known to be empty.
    if (data.pullRefused) {
        if (!sections().empty()) return std::nullopt;
        return Texts::localized("Your reminders could not be loaded.");
    }
    if (list.kind != Kind::today && list.kind != Kind::scheduled) return std::nullopt;
    if (!sections().empty()) return std::nullopt;
    return list.kind == Kind::today ? Texts::localized("Nothing for today.")
                                    : Texts::localized("Nothing with a date.");
}

std::string RemindersPageModel::doneCaption(const Reminder& reminder) const {
    std::vector<std::string> parts;
    if (reminder.completedAt)
        parts.push_back(DueTexts::completedLabel(*reminder.completedAt, now, calendar, locale));
    if (const Team* t = team(reminder.teamID)) parts.push_back(t->name);
    std::string caption;
    for (const std::string& p : parts) caption += (caption.empty() ? "" : kDot) + p;
    return caption;
}

std::vector<RemindersPageModel::DoneRow> RemindersPageModel::doneRows() const {
    const ReminderList list = shown();
    if (data.list.kind == Kind::suggestions || (list.kind != Kind::all && list.kind != Kind::list)) return {};
    std::vector<Reminder> page = pageReminders();
    if (list.kind == Kind::list)
        std::erase_if(page, [&](const Reminder& r) { return r.listID != list.list; });
    std::vector<DoneRow> rows;
    for (const Reminder& r : Reminders::completedSorted(page)) rows.push_back(DoneRow{r, doneCaption(r)});
    return rows;
}

std::int64_t RemindersPageModel::undatedCount() const {
    return Reminders::undatedOpenCount(countedReminders());
}

std::int64_t RemindersPageModel::moveCount() const {
    if (shown().kind != Kind::list) return 0;
    std::int64_t n = 0;
    for (const MoveSuggestion& m : data.moveSuggestions) n += m.listID == shown().list ? 1 : 0;
    return n;
}

std::optional<std::string> RemindersPageModel::composerDue() const {
    if (!data.ui.composer || !data.ui.composer->dueDate) return std::nullopt;
    return DueTexts::dueLabel(data.ui.composer->dueDate, data.ui.composer->dueTime, now, calendar, locale,
                              false);
}

std::string RemindersPageModel::openEyebrow(const ReminderEdit& edit) const {
    std::string base = title();
    if (shown().kind != Kind::list) base = listKindTitle();
    if (!edit.dueDate) return base;
    // On Today a reminder due today names its day once: "Today · 17:00", not "Today · Today, 17:00".
    const auto noon = edit.dueDate->hasDay() ? DateComponents::ymd(edit.dueDate->year.value_or(0),
                                                                   edit.dueDate->month.value_or(0),
                                                                   edit.dueDate->day.value_or(0))
                                                   .noon(calendar)
                                             : std::nullopt;
    if (shown().kind == Kind::today && noon && DueTexts::dayDistance(now, *noon, calendar) == 0)
        return edit.dueTime ? base + kDot + DueTexts::timeOfDay(*edit.dueTime, calendar, locale) : base;
    return base + kDot + DueTexts::dueLabel(edit.dueDate, edit.dueTime, now, calendar, locale, false);
}

std::optional<std::string> RemindersPageModel::openNotice(const ReminderEdit& edit) const {
    if (!edit.dueDate) return std::nullopt;
    return DueTexts::noticeLabel(edit.dueTime, data.noticeTime, locale);
}

std::optional<std::string> RemindersPageModel::openSource(const Reminder& reminder) const {
    if (!reminder.sourceMeetingID) return std::nullopt;
    const Meeting* meeting = data.meetings.find(*reminder.sourceMeetingID);
    if (!meeting) return std::nullopt;
    const int distance = DueTexts::dayDistance(now, meeting->startedAt, calendar);
    std::string when;
    if (distance >= -1 && distance <= 1) {
        const char* word = distance < 0    ? QT_TRANSLATE_NOOP("Pelmoset", "Yesterday")
                           : distance == 0 ? QT_TRANSLATE_NOOP("Pelmoset", "Today")
                                           : QT_TRANSLATE_NOOP("Pelmoset", "Tomorrow");
        when = DueTexts::lowered(Texts::localized(word), locale) + ", " +
               DueTexts::format(meeting->startedAt, "jmm", calendar, locale);
    } else {
        when = DueTexts::format(meeting->startedAt, "dMMM", calendar, locale);
    }
    return meeting->title + kDot + when;
}
