#include "Reminders/RemindersFeature.hpp"

#include "Shared/DateInTitle.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/ReminderGroup.hpp"

#include <feature/dependencies.hpp>

#include <algorithm>
#include <chrono>

#include <QString>

FEATURE_CASES_DEFINE(RemindersFeature::Action, Action);

namespace {

using Action = RemindersFeature::Action;
using Effect = feature::Effect<Action>;
using Delegate = RemindersFeature::Delegate;
using State = RemindersFeature::State;

Effect request(Delegate::Request request) {
    return Effect::send(Action{Delegate{std::move(request)}});
}

// One more than the highest position among all reminders; 1 without reminders.
double nextPosition(const feature::IdentifiedArray<Reminder>& reminders) {
    if (reminders.empty()) return 1;
    double highest = reminders.front().position;
    for (const Reminder& r : reminders) highest = std::max(highest, r.position);
    return highest + 1;
}

}  // namespace

bool operator==(const PinReason& a, const PinReason& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PinReason::Kind::moved:
            return a.to == b.to && a.due == b.due && a.time == b.time;
        case PinReason::Kind::team:
            return a.team == b.team;
        case PinReason::Kind::done:
            return true;
    }
    return true;
}

// ----- Derived values -----

std::optional<QUuid> State::deletedReminderID() const {
    if (!toast) return std::nullopt;
    if (const auto* deleted = std::get_if<ReminderToast::Deleted>(&toast->kind)) return deleted->reminder.id;
    return std::nullopt;
}

std::optional<QUuid> State::deletedListID() const {
    if (!toast) return std::nullopt;
    if (const auto* deleted = std::get_if<ReminderToast::ListDeleted>(&toast->kind)) return deleted->list.id;
    return std::nullopt;
}

std::optional<QUuid> State::dismissedSuggestionID() const {
    if (!toast) return std::nullopt;
    if (const auto* dismissed = std::get_if<ReminderToast::Dismissed>(&toast->kind))
        return dismissed->suggestion.id;
    return std::nullopt;
}

State State::emptied() const {
    State copy = *this;
    copy.list = ReminderList::of(ReminderList::Kind::today);
    copy.reminders = {};
    copy.suggestions = {};
    copy.lists = {};
    copy.listSuggestions = {};
    copy.moveSuggestions = {};
    copy.personalTeamID = Team::placeholderID();
    return copy;
}

std::vector<Reminder> State::finishEditing() {
    closeSuggestionEditor();
    std::vector<Reminder> toWrite;
    if (auto composed = takeComposedReminder()) toWrite.push_back(std::move(*composed));
    if (auto edited = takeEditedReminder()) toWrite.push_back(std::move(*edited));
    return toWrite;
}

// ----- Editors -----

std::optional<Reminder> State::takeComposedReminder() {
    if (composer && !editing && !suggestionDraft) isDatePickerOpen = false;
    std::optional<Reminder> made;
    if (composer) {
        std::string title = DateInTitle::removingPhrase(composerPhrase, composer->title);
        if (!title.empty()) {
            Reminder r;
            r.id = composer->id;
            r.teamID = composer->teamID;
            r.title = std::move(title);
            r.note = Reminders::canonicalText(composer->note);
            r.dueDate = composer->dueDate;
            r.dueTime = composer->dueTime;
            r.position = nextPosition(reminders);
            if (list.kind == ReminderList::Kind::list) r.listID = list.list;
            made = std::move(r);
        }
    }
    composer.reset();
    composerPhrase.reset();
    composerDateRemoved = false;
    return made;
}

std::optional<Reminder> State::takeEditedReminder() {
    std::optional<Reminder> changed;
    if (editing && reminders.contains(editing->id)) {
        const Reminder& stored = *reminders.find(editing->id);
        Reminder applied = editing->applied(stored);
        if (!(applied == stored)) changed = std::move(applied);
    }
    expanded.reset();
    editing.reset();
    isDatePickerOpen = false;
    return changed;
}

void State::closeSuggestionEditor() {
    editingSuggestion.reset();
    suggestionDraft.reset();
    isDatePickerOpen = false;
}

Reminder State::acceptedReminder(const Suggestion& suggestion, const std::optional<ReminderEdit>& draft,
                                 const QUuid& id, int offset) const {
    Reminder r;
    r.id = id;
    r.teamID = draft ? draft->teamID : suggestion.teamID;
    std::string title =
        draft ? QString::fromStdString(Reminders::canonicalText(draft->title)).trimmed().toStdString() : "";
    r.title = title.empty() ? suggestion.title : std::move(title);
    r.note = draft ? Reminders::canonicalText(draft->note) : suggestion.note;
    r.dueDate = draft ? draft->dueDate : suggestion.dueDate;
    if (r.dueDate) r.dueTime = draft ? draft->dueTime : suggestion.dueTime;
    r.position = nextPosition(reminders) + offset;
    r.sourceMeetingID = suggestion.sourceMeetingID;
    r.sourceKeys = suggestion.sourceKeys;
    if (auto picked = pickedLists.find(suggestion.id); picked != pickedLists.end()) {
        r.listID = picked->second;
    } else {
        r.listID = suggestion.listID;
    }
    r.urgency = suggestion.urgency;
    r.urgencyReason = suggestion.urgencyReason;
    return r;
}

std::optional<DateComponents> State::defaultDueDate(feature::Date now,
                                                    const feature::Calendar& calendar) const {
    if (list.kind != ReminderList::Kind::today && list.kind != ReminderList::Kind::scheduled)
        return std::nullopt;
    return DateComponents::dayOf(now, calendar);
}

// ----- Views without the held item -----

std::vector<MoveSuggestion> State::openMoves(const QUuid& listID) const {
    const std::vector<QUuid>* held = nullptr;
    if (toast) {
        if (const auto* accepted = std::get_if<ReminderToast::MovesAccepted>(&toast->kind))
            held = &accepted->moves;
        if (const auto* dismissed = std::get_if<ReminderToast::MovesDismissed>(&toast->kind))
            held = &dismissed->moves;
    }
    std::vector<MoveSuggestion> open;
    for (const MoveSuggestion& move : moveSuggestions) {
        if (move.listID != listID || kept.count(move.id)) continue;
        if (held && std::find(held->begin(), held->end(), move.id) != held->end()) continue;
        open.push_back(move);
    }
    return open;
}

std::vector<ListSuggestion> State::visibleListSuggestions() const {
    std::optional<QUuid> hidden;
    if (toast) {
        if (const auto* d = std::get_if<ReminderToast::ListSuggestionDismissed>(&toast->kind))
            hidden = d->suggestion.id;
    }
    std::vector<ListSuggestion> shown;
    for (const ListSuggestion& s : listSuggestions) {
        if (!hidden || s.id != *hidden) shown.push_back(s);
    }
    return shown;
}

std::vector<Reminder> State::hidingDeletedReminder(const std::vector<Reminder>& all) const {
    const auto hidden = deletedReminderID();
    if (!hidden) return all;
    std::vector<Reminder> shown;
    shown.reserve(all.size());
    for (const Reminder& r : all) {
        if (r.id != *hidden) shown.push_back(r);
    }
    return shown;
}

std::vector<ReminderListModel> State::hidingDeletedList(const std::vector<ReminderListModel>& all) const {
    const auto hidden = deletedListID();
    if (!hidden) return all;
    std::vector<ReminderListModel> shown;
    for (const ReminderListModel& l : all) {
        if (l.id != *hidden) shown.push_back(l);
    }
    return shown;
}

std::vector<Suggestion> State::suggestionsWithIDs(const std::vector<QUuid>& ids) const {
    std::vector<Suggestion> found;
    for (const QUuid& id : ids) {
        if (const Suggestion* s = suggestions.find(id)) found.push_back(*s);
    }
    return found;
}

// ----- The toast -----

Effect State::raiseToast(ReminderToast::Kind kind) {
    Effect ending = finishToast();
    const auto* dismissed = std::get_if<ReminderToast::Dismissed>(&kind);
    std::optional<QUuid> hide = dismissed ? std::optional<QUuid>(dismissed->suggestion.id) : std::nullopt;
    toast = ReminderToast{std::move(kind)};
    if (hide) ending = Effect::concatenate(std::move(ending), request(Delegate::Hide{*hide}));
    return Effect::merge(std::move(ending), RemindersFeature::toastTimer());
}

Effect State::createdToast(const std::optional<Reminder>& reminder) {
    if (!reminder) return Effect::none();
    const feature::DependencyValues& deps = feature::dependencies();
    const feature::Date now = deps.now();
    if (Reminders::includes(list, *reminder, now, deps.calendar)) return Effect::none();
    return raiseToast(ReminderToast::Created{reminder->dueDate, reminder->dueTime,
                                             RemindersFeature::smartList(*reminder, now, deps.calendar)});
}

Effect State::finishToast() const {
    if (!toast) return Effect::none();
    return std::visit(
        [](const auto& kind) -> Effect {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, ReminderToast::Deleted>) {
                return request(Delegate::Delete{kind.reminder.id});
            } else if constexpr (std::is_same_v<K, ReminderToast::Dismissed>) {
                return request(Delegate::Dismiss{kind.suggestion.id});
            } else if constexpr (std::is_same_v<K, ReminderToast::ListDeleted>) {
                return request(Delegate::DeleteList{kind.list.id});
            } else if constexpr (std::is_same_v<K, ReminderToast::ListSuggestionDismissed>) {
                return request(Delegate::DismissListSuggestion{kind.suggestion.id});
            } else if constexpr (std::is_same_v<K, ReminderToast::MovesAccepted>) {
                return request(Delegate::AcceptMoves{kind.moves});
            } else if constexpr (std::is_same_v<K, ReminderToast::MovesDismissed>) {
                return request(Delegate::DismissMoves{kind.moves});
            } else {
                static_assert(std::is_same_v<K, ReminderToast::Completed> ||
                              std::is_same_v<K, ReminderToast::Created> ||
                              std::is_same_v<K, ReminderToast::Accepted>);
                return Effect::none();
            }
        },
        toast->kind);
}

Effect RemindersFeature::toastTimer() {
    std::shared_ptr<feature::Clock> clock = feature::dependencies().clock;
    return Effect::run([clock](feature::Send<Action> send) -> feature::Task<void> {
               co_await clock->sleep(std::chrono::duration_cast<feature::Duration>(
                   std::chrono::duration<double>(toastSeconds)));
               send(ToastExpired{});
           })
        .cancellable(CancelID::toast, true);
}

std::vector<Effect> RemindersFeature::acceptEffects(const std::vector<std::pair<QUuid, Reminder>>& pairs) {
    std::vector<Effect> effects;
    effects.reserve(pairs.size());
    for (const auto& [id, reminder] : pairs) effects.push_back(request(Delegate::Accept{id, reminder}));
    return effects;
}

std::vector<QUuid> RemindersFeature::moveSuggestionIDs(const std::vector<MoveSuggestion>& moves) {
    std::vector<QUuid> ids;
    ids.reserve(moves.size());
    for (const MoveSuggestion& m : moves) ids.push_back(m.id);
    return ids;
}

std::vector<ReminderListModel> RemindersFeature::listsByPosition(std::vector<ReminderListModel> lists) {
    std::stable_sort(lists.begin(), lists.end(), [](const ReminderListModel& a, const ReminderListModel& b) {
        return a.position < b.position;
    });
    return lists;
}

ReminderList RemindersFeature::smartList(const Reminder& reminder, feature::Date now,
                                         const feature::Calendar& calendar) {
    if (!Reminders::dueDay(reminder, calendar)) return ReminderList::of(ReminderList::Kind::all);
    const ReminderList today = ReminderList::of(ReminderList::Kind::today);
    if (Reminders::includes(today, reminder, now, calendar)) return today;
    return ReminderList::of(ReminderList::Kind::scheduled);
}

std::string describe(const PinReason& reason) {
    switch (reason.kind) {
        case PinReason::Kind::moved:
            return "moved(" + reason.to.key() + ")";
        case PinReason::Kind::team:
            return "team(" + Identifiers::lower(reason.team) + ")";
        case PinReason::Kind::done:
            return "done";
    }
    return "done";
}

std::string describe(const ReminderHover& hover) {
    static constexpr const char* names[] = {"row", "circle", "quote", "homeList"};
    return std::string(names[static_cast<int>(hover.kind)]) + "(" + Identifiers::lower(hover.id) + ")";
}
