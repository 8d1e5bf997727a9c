#include "MenuBar/MenuBarFeature.hpp"

#include "Shared/DateInTitle.hpp"
#include "Shared/DuePicker.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ReminderGroup.hpp"

#include <feature/dependencies.hpp>
#include <feature/issues.hpp>

#include <QString>

FEATURE_CASES_DEFINE(MenuBarFeature::Action, Action);

using State = MenuBarFeature::State;
using Action = MenuBarFeature::Action;
using Effect = feature::Effect<Action>;
using Delegate = MenuBarFeature::Delegate;

int MenuBarFeature::iconState(const std::vector<Reminder>& reminders, bool isRecording, feature::Date now,
                              const feature::Calendar& calendar) {
    if (isRecording) return 2;
    for (const Reminder& reminder : reminders)
        if (Reminders::isOverdue(reminder, now, calendar)) return 1;
    return 0;
}

std::optional<DateComponents> MenuBarFeature::defaultDue(const ReminderList& list, feature::Date now,
                                                         const feature::Calendar& calendar) {
    switch (list.kind) {
        case ReminderList::Kind::today:
        case ReminderList::Kind::scheduled:
            return DateComponents::dayOf(now, calendar);
        case ReminderList::Kind::all:
        case ReminderList::Kind::suggestions:
        case ReminderList::Kind::list:
            return std::nullopt;
    }
    return std::nullopt;
}

void MenuBarFeature::editComposerDue(State& state, const std::function<void(ReminderEdit&)>& change) {
    if (!state.composer) return;
    ReminderEdit copy = *state.composer;
    change(copy);
    if (copy == *state.composer) return;
    state.composer = std::move(copy);
    state.composerPhrase.reset();
    state.composerDateRemoved = true;
}

void MenuBarFeature::applyTypedTime(State& state, const std::string& text) {
    editComposerDue(state, [&](ReminderEdit& edit) { edit.dueTime = DuePicker::parseTime(text); });
}

namespace {

Effect ask(decltype(Delegate::action) request) {
    return Effect::send(Delegate{std::move(request)});
}

void close(State& s) {
    s.isOpen = false;
    s.isPickingList = false;
    s.isDatePickerOpen = false;
    s.hovered.reset();
}

void dropComposer(State& s) {
    s.composer.reset();
    s.composerPhrase.reset();
    s.composerDateRemoved = false;
    s.isDatePickerOpen = false;
}

QUuid newID() {
    const std::string text = feature::dependencies().uuid();
    if (std::optional<QUuid> id = Identifiers::parse(text)) return *id;
    feature::reportIssue("the UUID source gave no UUID: " + text);
    return QUuid::createUuid();
}

// Space separators and the tab; line breaks stay.
std::string trimmedBlanks(const std::string& text) {
    const QString t = QString::fromStdString(text);
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0, end = t.size();
    while (begin < end && blank(t[begin])) ++begin;
    while (end > begin && blank(t[end - 1])) --end;
    return t.mid(begin, end - begin).toStdString();
}

std::optional<DateComponents> monthOnly(const DateComponents& day) {
    if (!day.year || !day.month) return std::nullopt;
    return DateComponents{day.year, day.month, {}, {}, {}};
}

}  // namespace

Effect MenuBarFeature::reduce(State& s, const Action& action) {
    const feature::DependencyValues& deps = feature::dependencies();
    return std::visit(
        [&](const auto& a) -> Effect {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, IconClicked>) {
                if (s.isOpen)
                    close(s);
                else
                    s.isOpen = true;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, Closed>) {
                close(s);
                return Effect::none();
            } else if constexpr (std::is_same_v<A, ListPickerToggled>) {
                s.isPickingList = !s.isPickingList;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, ListPicked>) {
                if (a.list.kind == ReminderList::Kind::suggestions) return Effect::none();
                s.list = a.list;
                s.isPickingList = false;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, HoverChanged>) {
                s.hovered = a.hover;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, CircleTapped>) {
                return ask(Delegate::Complete{a.reminder});
            } else if constexpr (std::is_same_v<A, RowTapped>) {
                close(s);
                return ask(Delegate::OpenReminder{a.reminder});
            } else if constexpr (std::is_same_v<A, MeetingTapped>) {
                close(s);
                return ask(Delegate::OpenMeeting{a.meeting});
            } else if constexpr (std::is_same_v<A, OpenAppTapped>) {
                close(s);
                return ask(Delegate::OpenList{s.list});
            } else if constexpr (std::is_same_v<A, SignInTapped>) {
                close(s);
                return ask(Delegate::OpenSignIn{});
            } else if constexpr (std::is_same_v<A, SuggestionsTapped>) {
                close(s);
                return ask(Delegate::OpenSuggestions{});
            } else if constexpr (std::is_same_v<A, AddTapped>) {
                if (s.composer) return Effect::none();
                const QUuid id = newID();
                s.composer = ReminderEdit::composing(id, Team::placeholderID(),
                                                     defaultDue(s.list, deps.now(), deps.calendar));
                s.composerPhrase.reset();
                return Effect::none();
            } else if constexpr (std::is_same_v<A, ComposerTitleChanged>) {
                if (!s.composer) return Effect::none();
                ReminderEdit copy = *s.composer;
                copy.title = a.title;
                std::optional<DateInTitle::Found> found;
                if (!s.composerDateRemoved)
                    found = DateInTitle::find(a.title, deps.calendar, deps.locale, deps.now());
                if (found) {
                    copy.dueDate = found->date;
                    copy.dueTime = found->time;
                    s.composerPhrase = found->phrase;
                } else if (s.composerPhrase) {
                    copy.dueDate = defaultDue(s.list, deps.now(), deps.calendar);
                    copy.dueTime.reset();
                    s.composerPhrase.reset();
                }
                s.composer = std::move(copy);
                return Effect::none();
            } else if constexpr (std::is_same_v<A, ComposerDueChanged>) {
                if (!s.composer) return Effect::none();
                editComposerDue(s, [&](ReminderEdit& edit) {
                    edit.dueDate = a.date;
                    edit.dueTime = a.date ? a.time : std::nullopt;
                });
                s.timeText = DuePicker::timeText(s.composer->dueTime);
                if (!a.date) s.isDatePickerOpen = false;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, DatePickerPresented>) {
                s.isDatePickerOpen = a.presented && s.composer.has_value();
                if (s.isDatePickerOpen) {
                    const DateComponents base =
                        s.composer->dueDate ? *s.composer->dueDate : DateComponents::dayOf(deps.now(), deps.calendar);
                    s.pickerMonth = monthOnly(base);
                    s.timeText = DuePicker::timeText(s.composer->dueTime);
                }
                return Effect::none();
            } else if constexpr (std::is_same_v<A, PickerMonthStepped>) {
                if (!s.pickerMonth) return Effect::none();
                // stepMonth keeps the month as it is when it cannot be formed or moved.
                s.pickerMonth = DuePicker::stepMonth(*s.pickerMonth, static_cast<int>(a.months), deps.calendar);
                return Effect::none();
            } else if constexpr (std::is_same_v<A, TimeTextChanged>) {
                s.timeText = a.text;
                if (!s.composer || !s.composer->dueDate) return Effect::none();
                const std::string t = trimmedBlanks(a.text);
                if (t.empty() || DuePicker::parseTime(t)) applyTypedTime(s, t);
                return Effect::none();
            } else if constexpr (std::is_same_v<A, TimeSubmitted>) {
                s.timeText = s.composer ? DuePicker::timeText(s.composer->dueTime) : std::string();
                s.isDatePickerOpen = false;
                return Effect::none();
            } else if constexpr (std::is_same_v<A, ComposerSubmitted>) {
                if (!s.composer) return Effect::none();
                const ReminderEdit kept = *s.composer;
                const std::string title = DateInTitle::removingPhrase(s.composerPhrase, kept.title);
                dropComposer(s);
                if (title.empty()) return Effect::none();
                Reminder reminder;
                reminder.id = kept.id;
                reminder.teamID = kept.teamID;
                reminder.title = title;
                reminder.dueDate = kept.dueDate;
                if (kept.dueDate) reminder.dueTime = kept.dueTime;
                if (s.list.kind == ReminderList::Kind::list) reminder.listID = s.list.list;
                return ask(Delegate::Create{std::move(reminder)});
            } else if constexpr (std::is_same_v<A, ComposerCancelled>) {
                dropComposer(s);
                return Effect::none();
            } else {
                static_assert(std::is_same_v<A, Delegate>);
                return Effect::none();
            }
        },
        action);
}
