#include "MenuBar/PanelModel.hpp"

#include "App/RootDerived.hpp"
#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ReminderGroup.hpp"

#include <algorithm>

using State = AppFeature::State;
using Kind = ReminderGroup::Kind::Case;

namespace {

std::string weekdayAndDay(feature::Date date, const feature::Calendar& calendar, const feature::Locale& locale) {
    std::string weekday = DueTexts::format(date, "EEE", calendar, locale, DueTexts::Context::standalone);
    if (!weekday.empty() && weekday.back() == '.') weekday.pop_back();
    return weekday + ", " + DueTexts::format(date, "dMMM", calendar, locale);
}

// The due time alone, placed on 1 January 2000.
std::optional<std::string> timeOnly(const Reminder& reminder, const feature::Calendar& calendar,
                                    const feature::Locale& locale) {
    if (!reminder.dueTime) return std::nullopt;
    return DueTexts::timeOfDay(*reminder.dueTime, calendar, locale);
}

std::string groupKey(const ReminderGroup::Kind& kind, std::size_t position) {
    std::string key;
    switch (kind.kind) {
        case Kind::overdue: key = "overdue"; break;
        case Kind::today: key = "today"; break;
        case Kind::day: key = "day." + describe(kind.day); break;
        case Kind::team: key = "team." + Identifiers::upper(kind.id); break;
        case Kind::list: key = "list." + Identifiers::upper(kind.id); break;
    }
    return key + "#" + std::to_string(position);
}

}  // namespace

namespace PanelModel {

std::string headerDate(feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale) {
    return weekdayAndDay(now, calendar, locale);
}

std::string listTitle(const State& state) {
    const ReminderList& list = state.menuBar.list;
    switch (list.kind) {
        case ReminderList::Kind::today: return Texts::localized("Today");
        case ReminderList::Kind::scheduled: return Texts::localized("Scheduled");
        case ReminderList::Kind::list: {
            const ReminderListModel* model = state.lists.find(list.list);
            return model ? model->name : std::string();
        }
        case ReminderList::Kind::all:
        case ReminderList::Kind::suggestions: return Texts::localized("All");
    }
    return {};
}

std::int64_t listCount(const State& state) {
    const auto counts = listCounts(state);
    return counts.value(state.menuBar.list, 0);
}

std::string dayTitle(const DateComponents& day, feature::Date reference, const feature::Calendar& calendar,
                     const feature::Locale& locale, bool* isOverdue) {
    const feature::Date date = day.startOfDay(calendar).value_or(reference);
    const int distance = DueTexts::dayDistance(reference, date, calendar);
    *isOverdue = distance < 0;
    if (distance == 0) return Texts::localized("Today");
    if (distance == 1) return Texts::localized("Tomorrow");
    if (distance == -1) return Texts::localized("Yesterday");
    return weekdayAndDay(date, calendar, locale);
}

std::vector<PanelGroupModel> groups(const State& state, const feature::Calendar& calendar,
                                    const feature::Locale& locale) {
    const feature::Date reference = state.countsDate;
    const std::optional<QUuid> deletedList = state.remindersUI.deletedListID();
    const std::optional<MenuBarHover>& hovered = state.menuBar.hovered;
    std::vector<PanelGroupModel> out;
    const std::vector<ReminderGroup> grouped = panelGroups(state, calendar);
    for (std::size_t position = 0; position < grouped.size(); ++position) {
        const ReminderGroup& group = grouped[position];
        PanelGroupModel model;
        model.key = groupKey(group.kind, position);
        switch (group.kind.kind) {
            case Kind::overdue:
                model.title = Texts::localized("Overdue");
                model.titleIsOverdue = true;
                break;
            case Kind::today: model.title = Texts::localized("Today"); break;
            case Kind::team:
                if (const Team* team = state.teams.find(group.kind.id)) model.title = team->name;
                break;
            case Kind::list: break;
            case Kind::day:
                model.title = dayTitle(group.kind.day, reference, calendar, locale, &model.titleIsOverdue);
                break;
        }
        const bool timeAlone = group.kind.kind == Kind::today || group.kind.kind == Kind::day;
        for (const Reminder& reminder : group.reminders) {
            PanelRowModel row;
            row.reminder = reminder;
            if (reminder.dueDate) {
                row.due = timeAlone ? timeOnly(reminder, calendar, locale)
                                    : DueTexts::dueLabel(reminder.dueDate, reminder.dueTime, reference,
                                                         calendar, locale, false);
            }
            row.isOverdue = Reminders::isOverdue(reminder, reference, calendar);
            if (group.kind.kind != Kind::team) {
                if (const Team* team = state.teams.find(reminder.teamID)) row.team = *team;
            }
            if (group.kind.kind != Kind::list && reminder.listID && reminder.listID != deletedList) {
                if (const ReminderListModel* list = state.lists.find(*reminder.listID)) row.list = *list;
            }
            row.isHovered = hovered == MenuBarHover::row(reminder.id);
            row.isCircleHovered = hovered == MenuBarHover::circle(reminder.id);
            model.rows.push_back(std::move(row));
        }
        out.push_back(std::move(model));
    }
    return out;
}

std::int64_t tomorrowCount(const State& state, const feature::Calendar& calendar) {
    const DateComponents tomorrow = DateComponents::dayOf(calendar.addingDays(1, state.countsDate), calendar);
    std::int64_t count = 0;
    forEachShownReminder(state, [&](const Reminder& r) {
        if (r.isOpen() && r.dueDate && r.dueDate->year == tomorrow.year && r.dueDate->month == tomorrow.month &&
            r.dueDate->day == tomorrow.day)
            ++count;
    });
    return count;
}

PanelEmptyModel empty(const State& state, const feature::Calendar& calendar) {
    switch (state.menuBar.list.kind) {
        case ReminderList::Kind::today: {
            PanelEmptyModel model{Texts::localized("All caught up for today"), std::nullopt};
            if (const std::int64_t n = tomorrowCount(state, calendar); n >= 1)
                model.detail = Texts::localized("%n reminders tomorrow. See them in Scheduled.", nullptr,
                                                static_cast<int>(n));
            return model;
        }
        case ReminderList::Kind::scheduled: return {Texts::localized("Nothing with a date."), std::nullopt};
        default: return {Texts::localized("No open reminders."), std::nullopt};
    }
}

std::string meetingDayLabel(feature::Date startedAt, feature::Date now, const feature::Calendar& calendar,
                            const feature::Locale& locale) {
    if (calendar.isSameDay(startedAt, now)) return DueTexts::format(startedAt, "jmm", calendar, locale);
    const int distance = DueTexts::dayDistance(now, startedAt, calendar);
    if (distance == 0) return Texts::localized("Today");
    if (distance == 1) return Texts::localized("Tomorrow");
    if (distance == -1) return Texts::localized("Yesterday");
    return DueTexts::format(startedAt, "dMMM", calendar, locale);
}

std::vector<PanelMeetingModel> meetings(const State& state, feature::Date now, const feature::Calendar& calendar,
                                        const feature::Locale& locale) {
    std::vector<PanelMeetingModel> out;
    for (const Meeting& meeting : recentMeetings(state)) {
        PanelMeetingModel model;
        model.id = meeting.id;
        model.title = meeting.title.empty() ? Texts::localized("New note") : meeting.title;
        const Folder* folder = meeting.folderID ? state.folders.find(*meeting.folderID) : nullptr;
        if (folder)
            model.color = folder->color;
        else if (const Team* team = state.teams.find(meeting.teamID))
            model.color = team->color;
        model.dayLabel = meetingDayLabel(meeting.startedAt, now, calendar, locale);
        model.isHovered = state.menuBar.hovered == MenuBarHover::meeting(meeting.id);
        out.push_back(std::move(model));
    }
    return out;
}

ComposerChipsModel chips(const ReminderEdit& composer, feature::Date now, const feature::Calendar& calendar,
                         const feature::Locale& locale) {
    using Chip = ComposerChipsModel::Chip;
    ComposerChipsModel model;
    model.todayDay = DateComponents::dayOf(now, calendar);
    model.tomorrowDay = DateComponents::dayOf(calendar.addingDays(1, now), calendar);
    model.today = Texts::localized("Today");
    model.tomorrow = Texts::localized("Tomorrow");
    //: A button: choose a due date.
    model.date = Texts::localized("Date…");
    if (composer.dueDate) {
        const DateComponents chosen =
            DateComponents::ymd(composer.dueDate->year.value_or(0), composer.dueDate->month.value_or(0),
                                composer.dueDate->day.value_or(0));
        const std::string label = DueTexts::dueLabel(composer.dueDate, composer.dueTime, now, calendar, locale, false);
        if (chosen == model.todayDay) {
            model.selected = Chip::today;
            model.today = label;
        } else if (chosen == model.tomorrowDay) {
            model.selected = Chip::tomorrow;
            model.tomorrow = label;
        } else {
            model.selected = Chip::date;
            model.date = label;
        }
    }
    return model;
}

MenuBarFeature::Action chipAction(const ComposerChipsModel& chips, ComposerChipsModel::Chip chip,
                                  const ReminderEdit& composer) {
    using Chip = ComposerChipsModel::Chip;
    if (chip == Chip::date) return MenuBarFeature::DatePickerPresented{true};
    const DateComponents day = chip == Chip::today ? chips.todayDay : chips.tomorrowDay;
    std::optional<DateComponents> date;
    if (chips.selected != chip) date = day;
    return MenuBarFeature::ComposerDueChanged{date, composer.dueTime};
}

MenuBarFeature::Action pickAction(const DuePicker::Pick& pick, const ReminderEdit& composer) {
    using P = DuePicker::Pick;
    return std::visit(
        [&](const auto& p) -> MenuBarFeature::Action {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, P::Day>)
                return MenuBarFeature::ComposerDueChanged{p.day, composer.dueTime};
            else if constexpr (std::is_same_v<T, P::TimePreset>)
                return MenuBarFeature::ComposerDueChanged{composer.dueDate, p.time};
            else if constexpr (std::is_same_v<T, P::TimeTyped>)
                return MenuBarFeature::TimeTextChanged{p.text};
            else if constexpr (std::is_same_v<T, P::MonthStepped>)
                return MenuBarFeature::PickerMonthStepped{p.by};
            else
                return MenuBarFeature::TimeSubmitted{};
        },
        pick.value);
}

std::string suggestionsText(std::int64_t count) {
    return Texts::localized("%n suggestions to review", nullptr, static_cast<int>(count));
}

}  // namespace PanelModel
