#include "App/RootMenuBar.hpp"

#include "App/RootDerived.hpp"
#include "Base/Texts.hpp"
#include "Recording/RecordingMarker.hpp"
#include "Recording/RecordingPanelBlock.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ListColor.hpp"
#include "Shared/ReminderGroup.hpp"

using State = AppFeature::State;
using Kind = ReminderGroup::Kind::Case;

namespace {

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

namespace RootMenuBar {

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
                model.title =
                    PanelModel::dayTitle(group.kind.day, reference, calendar, locale, &model.titleIsOverdue);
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
    // A list that is empty while the server's reminders are refused is not known to be empty.
    if (state.session && state.refusedPulls.contains(client_core::PulledList::Reminders))
        return {Texts::localized("Your reminders could not be loaded."), std::nullopt};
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
        model.dayLabel = PanelModel::meetingDayLabel(meeting.startedAt, now, calendar, locale);
        model.isHovered = state.menuBar.hovered == MenuBarHover::meeting(meeting.id);
        out.push_back(std::move(model));
    }
    return out;
}

PanelContent content(const State& state, feature::Date now, const feature::Calendar& calendar,
                     const feature::Locale& locale) {
    PanelContent c;
    c.signedIn = state.account.has_value();
    c.recording = state.recording.has_value();
    if (!c.signedIn) return c;
    c.listTitle = listTitle(state);
    c.listCount = listCount(state);
    c.groups = groups(state, calendar, locale);
    if (c.groups.empty()) c.empty = empty(state, calendar);
    if (!c.recording) c.meetings = meetings(state, now, calendar, locale);
    c.suggestions = static_cast<std::int64_t>(state.suggestions.size());
    return c;
}

std::vector<ListMenuEntry> listEntries(const AppFeature::State& state) {
    const auto counts = listCounts(state);
    std::vector<ListMenuEntry> out;
    auto add = [&](std::string title, const ReminderList& list) {
        ListMenuEntry e;
        e.title = std::move(title);
        e.identifier = "menuBarList." + list.key();
        e.list = list;
        e.checked = state.menuBar.list == list;
        if (const std::int64_t n = counts.value(list, 0); n > 0) e.count = n;
        out.push_back(std::move(e));
    };
    using K = ReminderList::Kind;
    add(Texts::localized("Today"), ReminderList::of(K::today));
    add(Texts::localized("Scheduled"), ReminderList::of(K::scheduled));
    add(Texts::localized("All"), ReminderList::of(K::all));
    bool first = true;
    for (const ReminderListModel& list : shownLists(state)) {
        add(list.name, ReminderList::userList(list.id));
        out.back().color = ListColors::rgb(list.color);
        out.back().separatorBefore = first;
        first = false;
    }
    return out;
}

TrayState tray(const State& state) {
    TrayState t;
    t.iconState = menuBarIconState(state);
    t.windowRequests = state.windowRequests;
    t.isConfirmingStop = state.recording && state.recording->isConfirmingStop;
    t.isRecording = state.recording.has_value();
    if (state.recording) t.recordingSince = state.recording->timerStart();
    t.showsMarker = showsRecordingMarker(state);
    t.isAppActive = state.isAppActive;
    return t;
}

PanelInputs panel(const RootViewStore& store) {
    // The fields the panel's content and the menu bar's state are made of.
    feature::FieldSet fields;
    for (const std::size_t field :
         {feature::fieldIndex(&State::account), feature::fieldIndex(&State::recording),
          feature::fieldIndex(&State::menuBar), feature::fieldIndex(&State::lists),
          feature::fieldIndex(&State::suggestions), feature::fieldIndex(&State::reminders),
          feature::fieldIndex(&State::teams), feature::fieldIndex(&State::folders),
          feature::fieldIndex(&State::meetings), feature::fieldIndex(&State::countsDate),
          feature::fieldIndex(&State::remindersUI), feature::fieldIndex(&State::refusedPulls),
          feature::fieldIndex(&State::session)})
        fields.set(field);
    return PanelInputs{
        store.scopeField<AppFeature::MenuBar>(&State::menuBar),
        [store](std::function<feature::Date()> now) -> QWidget* {
            return new RecordingPanelBlock(store.scopePresented<AppFeature::Recording>(&State::recording),
                                           std::move(now));
        },
        [store](feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale) {
            const State* state = store.state();
            return state ? content(*state, now, calendar, locale) : PanelContent{};
        },
        observing(store, fields),
    };
}

std::function<void(bool)> marker(const RootViewStore& store) {
    return [recording = store.scopePresented<AppFeature::Recording>(&State::recording)](bool shows) {
        if (shows && recording.state())
            MarkerPanelController::shared().show(recording);
        else if (MarkerPanelController* controller = MarkerPanelController::existing())
            controller->hide();
    };
}

StatusItemInputs statusItem(const RootViewStore& store) {
    return StatusItemInputs{
        panel(store),
        store.scopeField<AppFeature::Notices>(&State::notices),
        [store]() -> std::optional<TrayState> {
            const State* state = store.state();
            if (!state) return std::nullopt;
            return tray(*state);
        },
        [store](std::function<void()> batch) {
            return store.observe([batch = std::move(batch)](const State*, const State* after) {
                if (after) batch();
            });
        },
        [store](bool active) {
            if (active)
                store.send(AppFeature::AppBecameActive{});
            else
                store.send(AppFeature::AppResignedActive{});
        },
        [store](const QUuid& id) -> std::optional<NoticeMeeting> {
            const State* state = store.state();
            const Meeting* meeting = state ? state->meetings.find(id) : nullptr;
            if (!meeting) return std::nullopt;
            return NoticeMeeting{meeting->title, meeting->duration};
        },
        [store] {
            const State* state = store.state();
            return state ? listEntries(*state) : std::vector<ListMenuEntry>{};
        },
    };
}

}  // namespace RootMenuBar
