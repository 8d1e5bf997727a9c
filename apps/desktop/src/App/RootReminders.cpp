#include "App/RootReminders.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "Base/Texts.hpp"
#include "Meetings/SourceKey.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/attempt.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <variant>

namespace {

using Action = AppFeature::Action;
using Effect = RootReminders::Effect;
using Send = feature::Send<Action>;
using State = AppFeature::State;
using Delegate = RemindersFeature::Delegate;
using feature::Date;
using feature::Task;
using Announced = std::vector<std::pair<QUuid, std::string>>;

const Log::Logger& log() {
    return appFeatureLog();
}

std::string upper(const QUuid& id) {
    return Identifiers::upper(id);
}

std::string caseName(const StorageFailure& failure) {
    return failure.description();
}

// "nameTaken", or "storage(diskFull)"; an unexpected failure's own text stays out of the log.
std::string listFailureText(const ListWriteFailure& failure) {
    if (failure.kind() == ListWriteFailure::Case::nameTaken) return "nameTaken";
    return "storage(" + caseName(failure.failure()) + ")";
}

template <class T>
feature::IdentifiedArray<T> firstOfEach(const std::vector<T>& loaded) {
    feature::IdentifiedArray<T> out;
    for (const T& element : loaded) {
        if (!out.contains(element.id)) out.append(element);
    }
    return out;
}

template <class T>
std::vector<T> elementsOf(const feature::IdentifiedArray<T>& array) {
    return {array.begin(), array.end()};
}

Effect toScreen(RemindersFeature::Action action) {
    return Effect::send(AppFeature::RemindersScreen{std::move(action)});
}

Effect toNotices(NoticesFeature::Action action) {
    return Effect::send(AppFeature::Notices{std::move(action)});
}

Effect selectList(State& state, const AppFeature& feature, ReminderList::Kind kind,
                  const std::optional<QUuid>& focusing = std::nullopt) {
    return RootEffects::selectSidebarItem(state, feature, SidebarItem::remindersOf(ReminderList::of(kind)),
                                          focusing);
}

Effect activation(const AppFeature& feature) {
    return Effect::run([client = feature.appActivation()](Send) -> Task<void> {
        client.activate();
        co_return;
    });
}

// MARK: ordered writes

struct WriteRequest {
    QUuid id;
    std::string verb;
    std::string noun;
    std::optional<Action> followUp;
    RootReminders::WriteOperation operation;
    MeetingSyncClient sync;
};

// In the write's turn: the store call, its log line, and on success the sync wake-up and the follow-up.
Task<void> performWrite(WriteRequest request, Send send) {
    std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(request.operation());
    if (failure) {
        log().error("{} {} was not {}: {}", Log::pub(request.noun), Log::pub(upper(request.id)),
                    Log::pub(request.verb), Log::pub(caseName(*failure)));
        co_return;
    }
    log().info("{} {} {}", Log::pub(request.noun), Log::pub(upper(request.id)), Log::pub(request.verb));
    request.sync.syncNow();
    if (request.followUp) send(std::move(*request.followUp));
}

RootReminders::WriteOperation saveOperation(const ReminderStoreClient& store, Reminder reminder) {
    return [store, reminder]() -> Task<void> { (void)co_await store.save(reminder); };
}

// Completes the stored reminder when it is still open; nothing to write otherwise.
RootReminders::WriteOperation completeStoredOperation(const ReminderStoreClient& store, QUuid id, Date at) {
    return [store, id, at]() -> Task<void> {
        std::vector<Reminder> stored = co_await store.reminders();
        auto found =
            std::find_if(stored.begin(), stored.end(), [&](const Reminder& r) { return r.id == id; });
        if (found == stored.end() || found->completedAt) co_return;
        Reminder completed = *found;
        completed.completedAt = at;
        (void)co_await store.save(completed);
    };
}

Effect orderedWrite(const AppFeature& feature, const QUuid& id, const char* verb, const char* noun,
                    RootReminders::WriteOperation operation, std::optional<Action> followUp = std::nullopt) {
    return RootReminders::reminderWrite(feature, id, verb, noun, std::move(followUp), std::move(operation));
}

Effect acceptMove(const AppFeature& feature, const QUuid& id) {
    return orderedWrite(
        feature, id, "accepted", "move",
        [store = feature.reminderStore(), id]() -> Task<void> { co_await store.acceptMove(id); });
}

Effect dismissMove(const AppFeature& feature, const QUuid& id) {
    return orderedWrite(
        feature, id, "dismissed", "move",
        [store = feature.reminderStore(), id]() -> Task<void> { co_await store.dismissMove(id); });
}

Effect saveListEffect(const AppFeature& feature, const ReminderListModel& list) {
    return Effect::run([store = feature.reminderStore(), list](Send send) -> Task<void> {
        std::optional<ListWriteFailure> failure;
        std::optional<ReminderListModel> saved;
        failure = co_await feature::attempt<ListWriteFailure>(saved, store.saveList(list));
        if (failure) {
            log().error("list {} not saved: {}", Log::pub(upper(list.id)),
                        Log::pub(listFailureText(*failure)));
            send(AppFeature::RemindersScreen{RemindersFeature::ListSaveFailed{*failure}});
            co_return;
        }
        send(AppFeature::ListSaved{std::move(*saved)});
    });
}

Effect acceptListSuggestionEffect(const AppFeature& feature, const ListAcceptance& acceptance) {
    return Effect::run([store = feature.reminderStore(), acceptance](Send send) -> Task<void> {
        std::optional<ListWriteFailure> failure;
        std::optional<ReminderListModel> list;
        try {
            list = co_await store.acceptListSuggestion(acceptance.suggestionID, acceptance.listID,
                                                       acceptance.name, acceptance.color);
        } catch (const ListWriteFailure& error) {
            failure = error;
        }
        if (failure) {
            log().error("list suggestion {} not accepted: {}", Log::pub(upper(acceptance.suggestionID)),
                        Log::pub(listFailureText(*failure)));
            co_return;
        }
        send(AppFeature::ListSuggestionAccepted{std::move(*list), acceptance.suggestionID});
    });
}

// MARK: loads

std::optional<BarNotice> announcement(const std::vector<Suggestion>& suggestions,
                                      const Announced& announcing) {
    struct Counted {
        QUuid meeting;
        std::string title;
        std::int64_t count;
    };
    std::vector<Counted> kept;
    for (const auto& [meeting, title] : announcing) {
        const std::int64_t count = suggestionCount(meeting, suggestions);
        if (count >= 1) kept.push_back({meeting, title, count});
    }
    if (kept.empty()) return std::nullopt;
    if (kept.size() == 1) {
        const Counted& one = kept.front();
        log().info("{} suggestions announced for meeting {}", Log::pub(one.count),
                   Log::pub(upper(one.meeting)));
        return BarNotice{"suggestions." + upper(one.meeting),
                         BarNotice::Suggestions{one.meeting, one.count, one.title}};
    }
    std::int64_t total = 0;
    for (const Counted& c : kept) total += c.count;
    const auto meetings = static_cast<std::int64_t>(kept.size());
    log().info("{} suggestions announced for {} meetings", Log::pub(total), Log::pub(meetings));
    return BarNotice{"suggestions.several", BarNotice::SuggestionsFromMeetings{total, meetings}};
}

Task<void> loadReminders(ReminderStoreClient store, bool skipsEmpty, Announced announcing, Send send) {
    std::optional<StorageFailure> failure;
    AppFeature::RemindersLoaded loaded;
    try {
        loaded.reminders = co_await store.reminders();
        loaded.suggestions = co_await store.suggestions();
        loaded.lists = co_await store.lists();
        loaded.listSuggestions = co_await store.listSuggestions();
        loaded.moveSuggestions = co_await store.moveSuggestions();
    } catch (const StorageFailure& error) {
        failure = error;
    }
    if (failure) {
        log().error("the reminders were not loaded: {}", Log::pub(caseName(*failure)));
        co_return;
    }
    log().debug("{} reminders and {} suggestions loaded", Log::pub(loaded.reminders.size()),
                Log::pub(loaded.suggestions.size()));
    if (skipsEmpty && loaded.reminders.empty() && loaded.suggestions.empty() && loaded.lists.empty()) {
        co_return;
    }
    const std::optional<BarNotice> notice = announcement(loaded.suggestions, announcing);
    send(std::move(loaded));
    if (notice) send(AppFeature::Notices{NoticesFeature::Posted{*notice}});
}

using Quoted = std::map<QUuid, std::vector<Suggestion>>;

Task<void> loadQuoteLines(MeetingStoreClient store, Quoted byMeeting, Send send) {
    std::map<QUuid, std::vector<TranscriptEntry>> quotes;
    for (const auto& [meeting, suggestions] : byMeeting) {
        std::optional<StorageFailure> failure;
        std::vector<TranscriptEntry> transcript;
        failure = co_await feature::attempt<StorageFailure>(transcript, store.transcript(meeting));
        if (failure) {
            log().error("the quotes of meeting {} were not read: {}", Log::pub(upper(meeting)),
                        Log::pub(caseName(*failure)));
            continue;
        }
        for (const Suggestion& suggestion : suggestions) {
            std::unordered_set<SourceKey> keys;
            for (const std::string& text : suggestion.sourceKeys) {
                if (auto key = SourceKey::parse(text)) keys.insert(*key);
            }
            std::vector<TranscriptEntry> lines;
            for (const TranscriptEntry& line : transcript) {
                const AudioChannel channel =
                    line.speaker == Speaker::them ? AudioChannel::System : AudioChannel::Mic;
                if (keys.count(SourceKey{channel, line.lineSeq})) lines.push_back(line);
            }
            quotes[suggestion.id] = std::move(lines);
        }
    }
    if (!quotes.empty()) send(AppFeature::QuotesLoaded{std::move(quotes)});
}

// MARK: notices and the reminder clock

std::string noticeBody(const Reminder& reminder, Date at, const State& state,
                       const feature::Calendar& calendar, const feature::Locale& locale) {
    const std::string label =
        DueTexts::dueLabel(reminder.dueDate, reminder.dueTime, at, calendar, locale, false);
    const Team* team = state.teams.find(reminder.teamID);
    if (!team) return label;
    const std::string text =
        Texts::localized("%@ · %@", "A reminder notice's body: the day and time, then the team.");
    std::string out;
    std::size_t value = 0;
    const std::string values[] = {label, team->name};
    for (std::size_t i = 0; i < text.size();) {
        if (value < 2 && text.compare(i, 2, "%@") == 0) {
            out += values[value++];
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

BarNotice reminderNotice(const QUuid& id, std::string title, std::string body, Date at) {
    return BarNotice{RootReminders::reminderNoticeID(id),
                     BarNotice::Reminder{id, std::move(title), std::move(body), at}};
}

// The start of the due day at its due time, or of the day after for a reminder without one.
std::optional<Date> overdueMoment(const Reminder& reminder, const feature::Calendar& calendar) {
    if (!reminder.dueDate) return std::nullopt;
    const auto start = reminder.dueDate->startOfDay(calendar);
    if (!start) return std::nullopt;
    if (!reminder.dueTime) return calendar.addingDays(1, *start);
    feature::DateComponents c = calendar.components(*start);
    c.hour = reminder.dueTime->hour.value_or(0);
    c.minute = reminder.dueTime->minute.value_or(0);
    c.second = 0;
    return calendar.date(c);
}

Effect clockCheckedEffect(const AppFeature& feature, Date now) {
    return Effect::run([preferences = feature.reminderPreferences(), now](Send) -> Task<void> {
        preferences.setClockCheckedAt(now);
        co_return;
    });
}

Effect reminderClockEffect(const AppFeature& feature, double delay) {
    return Effect::run([clock = feature.clock(), delay](Send send) -> Task<void> {
               co_await clock->sleep(feature::seconds(delay));
               if (co_await feature::isCancelled()) co_return;
               send(AppFeature::ReminderClockFired{});
           })
        .cancellable(AppCancelID::reminderClock, true);
}

// Withdraws the shown and held reminder notices whose reminder no longer falls due at the notice's time.
Effect withdrawStaleReminderNotices(const State& state, const AppFeature& feature) {
    std::vector<const BarNotice*> shown;
    for (const BarNotice& notice : state.notices.stack) shown.push_back(&notice);
    for (const BarNotice& notice : state.notices.held) shown.push_back(&notice);
    const bool anyReminder = std::any_of(shown.begin(), shown.end(), [](const BarNotice* n) {
        return std::holds_alternative<BarNotice::Reminder>(n->kind);
    });
    if (!anyReminder) return Effect::none();
    std::map<QUuid, Date> fires;
    for (const auto& [scheduled, fire] :
         RootReminders::scheduledReminders(state, feature.calendar(), feature.locale())) {
        fires.emplace(scheduled.id, fire);
    }
    std::vector<Effect> withdrawals;
    for (const BarNotice* notice : shown) {
        const auto* reminder = std::get_if<BarNotice::Reminder>(&notice->kind);
        if (!reminder) continue;
        const auto fire = fires.find(reminder->reminder);
        if (fire == fires.end() || fire->second != reminder->at) {
            withdrawals.push_back(toNotices(NoticesFeature::Withdrawn{notice->id}));
        }
    }
    return Effect::merge(std::move(withdrawals));
}

Effect leaveEmptySuggestions(State& state, const AppFeature& feature) {
    const SidebarItem suggestionsPage =
        SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions));
    if (!state.suggestions.empty() || !(state.sidebarSelection == suggestionsPage)) return Effect::none();
    return selectList(state, feature, ReminderList::Kind::today);
}

// MARK: complete and snooze

Effect completeReminder(State& state, const AppFeature& feature, const QUuid& id) {
    const Date now = feature.now();
    const Reminder* loaded = state.reminders.find(id);
    if (loaded && loaded->completedAt) return Effect::none();
    RootReminders::WriteOperation operation;
    if (loaded) {
        Reminder completed = *loaded;
        completed.completedAt = now;
        state.reminders.modify(id, [&](Reminder& r) { r = completed; });
        operation = saveOperation(feature.reminderStore(), completed);
    } else {
        operation = completeStoredOperation(feature.reminderStore(), id, now);
    }
    return orderedWrite(feature, id, "completed", "reminder", std::move(operation));
}

Effect snoozeReminder(State& state, const AppFeature& feature, const QUuid& id,
                      NoticesFeature::Snooze snooze) {
    const Date now = feature.now();
    const feature::Calendar& calendar = feature.calendar();
    Date until = now;
    switch (snooze) {
        case NoticesFeature::Snooze::minutes15:
            until = now + 900;
            break;
        case NoticesFeature::Snooze::hour:
            until = now + 3600;
            break;
        case NoticesFeature::Snooze::tomorrow: {
            feature::DateComponents day =
                calendar.components(calendar.addingDays(1, calendar.startOfDay(now)));
            day.hour = state.noticeTime.hour.value_or(0);
            day.minute = state.noticeTime.minute.value_or(0);
            day.second = 0;
            until = calendar.date(day);
            break;
        }
    }
    auto snoozes = state.snoozes;
    snoozes[id] = until;
    state.snoozes = std::move(snoozes);
    log().info("reminder {} snoozed", Log::pub(upper(id)));
    return RootEffects::reminderNoticesDue(state, feature);
}

// MARK: reminders actions

Effect remindersLoaded(const AppFeature& feature, State& state, const AppFeature::RemindersLoaded& loaded) {
    state.reminders = firstOfEach(loaded.reminders);
    state.suggestions = firstOfEach(loaded.suggestions);
    state.lists = firstOfEach(loaded.lists);
    state.listSuggestions = firstOfEach(loaded.listSuggestions);
    state.moveSuggestions = firstOfEach(loaded.moveSuggestions);
    if (const auto dismissed = state.remindersUI.dismissedSuggestionID())
        state.suggestions.remove(*dismissed);
    const Date now = feature.now();
    state.countsDate = now;
    auto quotes = state.quotes;
    std::erase_if(quotes, [&](const auto& entry) { return !state.suggestions.contains(entry.first); });
    state.quotes = std::move(quotes);
    refreshPendingSuggestions(state);
    if (!state.reminderClockSince && state.account) {
        const Date start = feature.calendar().startOfDay(now);
        const Date checked = feature.reminderPreferences().clockCheckedAt().value_or(start);
        state.reminderClockSince = std::min(now, std::max(checked, start));
    }
    Effect withdrawals = withdrawStaleReminderNotices(state, feature);
    Effect effect = Effect::merge(std::move(withdrawals), RootEffects::reminderNoticesDue(state, feature));
    if (const auto missing = suggestionsNeedingQuotes(state)) {
        return Effect::merge(std::move(effect), RootReminders::loadQuotes(feature, *missing));
    }
    return effect;
}

Effect remindersChanged(const AppFeature& feature, const State& state, const std::vector<QUuid>& ids) {
    if (ids.empty() || !feature.reminderPreferences().suggestionNotices()) {
        return RootReminders::reloadReminders(feature, false, {});
    }
    Announced announcing;
    std::set<QUuid> seen;
    for (const QUuid& id : ids) {
        if (!seen.insert(id).second) continue;
        const Meeting* meeting = state.meetings.find(id);
        announcing.emplace_back(
            id, meeting && !meeting->title.empty() ? meeting->title : Texts::localized("New note"));
    }
    return RootReminders::reloadReminders(feature, false, std::move(announcing));
}

Effect newReminderTapped(const AppFeature&, const State& state) {
    Effect open = toScreen(RemindersFeature::NewReminderTapped{});
    const SidebarItem& item = state.sidebarSelection;
    if (item.kind == SidebarItem::Kind::reminders && item.reminders.kind != ReminderList::Kind::suggestions &&
        !state.showsRecording) {
        return open;
    }
    return Effect::concatenate(Effect::send(AppFeature::SidebarItemSelected{
                                   SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today))}),
                               std::move(open));
}

Effect openSource(State& state, const Delegate::OpenSource& request) {
    if (state.recording && state.recording->meetingID == request.meetingID) {
        return Effect::concatenate(
            Effect::send(AppFeature::MeetingTapped{request.meetingID}),
            Effect::send(AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(
                RecordingFeature::Focus{request.quoteKeys})}));
    }
    if (const Meeting* meeting = state.meetings.find(request.meetingID)) {
        const feature::StackElementId page =
            state.path.push(AppPath::MeetingPage{meetingScreen(state, *meeting)});
        return Effect::send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
            page, AppPath::MeetingAction{MeetingFeature::Focus{request.quoteKeys}}}});
    }
    log().error("the source meeting {} is not here to open", Log::pub(upper(request.meetingID)));
    return Effect::none();
}

Effect screenRequest(const AppFeature& feature, State& state, const Delegate& delegate) {
    const ReminderStoreClient store = feature.reminderStore();
    return std::visit(
        [&](const auto& r) -> Effect {
            using R = std::decay_t<decltype(r)>;
            (void)r;
            if constexpr (std::is_same_v<R, Delegate::Save>) {
                state.reminders.append(r.reminder);
                std::optional<Action> confirmed;
                if (state.remindersUI.expanded == r.reminder.id) {
                    confirmed = AppFeature::RemindersScreen{RemindersFeature::WriteConfirmed{r.reminder.id}};
                }
                Effect withdrawals = withdrawStaleReminderNotices(state, feature);
                return Effect::merge(std::move(withdrawals),
                                     orderedWrite(feature, r.reminder.id, "saved", "reminder",
                                                  saveOperation(store, r.reminder), std::move(confirmed)));
            } else if constexpr (std::is_same_v<R, Delegate::Delete>) {
                state.reminders.remove(r.reminderID);
                return orderedWrite(
                    feature, r.reminderID, "deleted", "reminder",
                    [store, id = r.reminderID]() -> Task<void> { co_await store.remove(id); });
            } else if constexpr (std::is_same_v<R, Delegate::OpenSource>) {
                return openSource(state, r);
            } else if constexpr (std::is_same_v<R, Delegate::Accept>) {
                state.suggestions.remove(r.suggestionID);
                state.reminders.append(r.reminder);
                refreshPendingSuggestions(state);
                Effect accepted =
                    orderedWrite(feature, r.suggestionID, "accepted", "suggestion",
                                 [store, sid = r.suggestionID, reminder = r.reminder]() -> Task<void> {
                                     (void)co_await store.accept(sid, reminder);
                                 });
                return Effect::merge(std::move(accepted), leaveEmptySuggestions(state, feature));
            } else if constexpr (std::is_same_v<R, Delegate::Hide>) {
                state.suggestions.remove(r.suggestionID);
                refreshPendingSuggestions(state);
                return leaveEmptySuggestions(state, feature);
            } else if constexpr (std::is_same_v<R, Delegate::Dismiss>) {
                return orderedWrite(
                    feature, r.suggestionID, "dismissed", "suggestion",
                    [store, sid = r.suggestionID]() -> Task<void> { co_await store.dismiss(sid); });
            } else if constexpr (std::is_same_v<R, Delegate::Restore>) {
                return RootReminders::reloadReminders(feature, false, {});
            } else if constexpr (std::is_same_v<R, Delegate::OpenMeeting>) {
                return Effect::send(AppFeature::MeetingTapped{r.meetingID});
            } else if constexpr (std::is_same_v<R, Delegate::OpenList>) {
                return Effect::send(AppFeature::SidebarItemSelected{SidebarItem::remindersOf(r.list)});
            } else if constexpr (std::is_same_v<R, Delegate::SaveList>) {
                return saveListEffect(feature, r.list);
            } else if constexpr (std::is_same_v<R, Delegate::DeleteList>) {
                state.lists.remove(r.listID);
                removeMoveSuggestions(state, r.listID);
                for (const QUuid& id : state.reminders.ids()) {
                    if (state.reminders.find(id)->listID == r.listID) {
                        state.reminders.modify(id, [](Reminder& reminder) { reminder.listID.reset(); });
                    }
                }
                return orderedWrite(
                    feature, r.listID, "deleted", "list",
                    [store, id = r.listID]() -> Task<void> { co_await store.deleteList(id); });
            } else if constexpr (std::is_same_v<R, Delegate::AcceptListSuggestion>) {
                return acceptListSuggestionEffect(feature, r.acceptance);
            } else if constexpr (std::is_same_v<R, Delegate::DismissListSuggestion>) {
                state.listSuggestions.remove(r.suggestionID);
                return orderedWrite(feature, r.suggestionID, "dismissed", "list suggestion",
                                    [store, id = r.suggestionID]() -> Task<void> {
                                        co_await store.dismissListSuggestion(id);
                                    });
            } else if constexpr (std::is_same_v<R, Delegate::AcceptMoves>) {
                std::vector<Effect> writes;
                for (const QUuid& id : r.moveSuggestionIDs) {
                    if (const MoveSuggestion* move = state.moveSuggestions.find(id)) {
                        const MoveSuggestion offer = *move;
                        state.moveSuggestions.remove(id);
                        state.reminders.modify(offer.reminderID,
                                               [&](Reminder& reminder) { reminder.listID = offer.listID; });
                    }
                    writes.push_back(acceptMove(feature, id));
                }
                return Effect::merge(std::move(writes));
            } else {
                static_assert(std::is_same_v<R, Delegate::DismissMoves>);
                std::vector<Effect> writes;
                for (const QUuid& id : r.moveSuggestionIDs) {
                    state.moveSuggestions.remove(id);
                    writes.push_back(dismissMove(feature, id));
                }
                return Effect::merge(std::move(writes));
            }
        },
        delegate.action);
}

// MARK: notices, calls and the menu bar

Effect callInputsChanged(const AppFeature& feature, State& state, const std::vector<CallInput>& calls) {
    state.calls = calls;
    pruneAlertedCalls(state);
    std::vector<Effect> withdrawals;
    for (const std::string& id : callNoticesToWithdraw(state)) {
        withdrawals.push_back(toNotices(NoticesFeature::Withdrawn{id}));
    }
    return Effect::merge(Effect::concatenate(std::move(withdrawals)),
                         RootEffects::alertNewCalls(state, feature));
}

Effect openReminder(const AppFeature& feature, State& state, const QUuid& id) {
    state.windowRequests += 1;
    const auto groups =
        ReminderGroup::forToday(elementsOf(state.reminders), feature.now(), feature.calendar());
    const bool today = std::any_of(groups.begin(), groups.end(), [&](const ReminderGroup& group) {
        return std::any_of(group.reminders.begin(), group.reminders.end(),
                           [&](const Reminder& r) { return r.id == id; });
    });
    Effect sidebar = selectList(state, feature, today ? ReminderList::Kind::today : ReminderList::Kind::all);
    const Reminder* loaded = state.reminders.find(id);
    if (loaded && loaded->completedAt) state.remindersUI.showsDone = true;
    Effect row = Effect::none();
    if (loaded && state.remindersUI.expanded != id) row = toScreen(RemindersFeature::RowTapped{id});
    return Effect::merge(activation(feature), Effect::concatenate(std::move(sidebar), std::move(row)));
}

Effect record(const AppFeature& feature, State& state) {
    Effect activate = activation(feature);
    if (state.recording) {
        state.showsRecording = true;
        state.windowRequests += 1;
        return activate;
    }
    if (state.calls.empty()) {
        log().debug("record from a notice ignored: the call no longer uses the microphone");
        return activate;
    }
    if (!canStartNote(state)) {
        log().debug("record from a notice ignored: a note can't start now");
        return activate;
    }
    return Effect::merge(
        std::move(activate),
        Effect::send(AppFeature::NewNoteStarted{NotePlace{personalTeamID(state), std::nullopt}}));
}

Effect noticeResponse(const AppFeature& feature, State& state, const NoticeResponse& response) {
    using Kind = NoticeResponse::Kind;
    switch (response.kind) {
        case Kind::openReminder:
            return openReminder(feature, state, *response.id);
        case Kind::completeReminder:
            return completeReminder(state, feature, *response.id);
        case Kind::snoozeReminder:
            return snoozeReminder(state, feature, *response.id, response.snooze);
        case Kind::openSuggestions:
            state.windowRequests += 1;
            return Effect::merge(activation(feature),
                                 Effect::send(AppFeature::ReviewSuggestions{response.id}));
        case Kind::openNote: {
            state.windowRequests += 1;
            Effect activate = activation(feature);
            if (!state.path.empty()) {
                const auto* page = std::get_if<AppPath::MeetingPage>(&state.path.back().state);
                if (page && page->state.meeting.id == *response.id) return activate;
            }
            return Effect::merge(std::move(activate), Effect::send(AppFeature::MeetingTapped{*response.id}));
        }
        case Kind::record:
            return record(feature, state);
        case Kind::open:
            return activation(feature);
    }
    return Effect::none();
}

Effect respond(NoticeResponse response) {
    return Effect::send(AppFeature::NoticeResponseAction{std::move(response)});
}

Effect answered(const AppFeature& feature, State& state, const NoticesFeature::Delegate::Answered& answer) {
    using Answer = NoticesFeature::Answer;
    const auto& value = answer.answer.value;
    const bool opens = std::holds_alternative<Answer::Open>(value);
    const bool reviews = opens || std::holds_alternative<Answer::Review>(value);
    return std::visit(
        [&](const auto& kind) -> Effect {
            using K = std::decay_t<decltype(kind)>;
            (void)kind;
            if constexpr (std::is_same_v<K, BarNotice::CallStarted>) {
                if (opens) {
                    state.windowRequests += 1;
                    return activation(feature);
                }
                if (std::holds_alternative<Answer::Record>(value)) return respond(NoticeResponse::record());
            } else if constexpr (std::is_same_v<K, BarNotice::Reminder>) {
                if (const auto* snooze = std::get_if<Answer::SnoozeFor>(&value)) {
                    return snoozeReminder(state, feature, kind.reminder, snooze->snooze);
                }
                if (std::holds_alternative<Answer::Complete>(value)) {
                    return completeReminder(state, feature, kind.reminder);
                }
                if (opens) return respond(NoticeResponse::openReminder(kind.reminder));
            } else if constexpr (std::is_same_v<K, BarNotice::Stopped>) {
                if (opens || std::holds_alternative<Answer::OpenNote>(value)) {
                    return respond(NoticeResponse::openNote(kind.meeting));
                }
            } else if constexpr (std::is_same_v<K, BarNotice::Suggestions>) {
                if (reviews) return respond(NoticeResponse::openSuggestions(kind.meeting));
            } else {
                static_assert(std::is_same_v<K, BarNotice::SuggestionsFromMeetings>);
                if (reviews) return respond(NoticeResponse::openSuggestions(std::nullopt));
            }
            return Effect::none();
        },
        answer.notice.kind);
}

Effect notices(const AppFeature& feature, State& state, const NoticesFeature::Action& action) {
    const auto* delegate = std::get_if<NoticesFeature::Delegate>(&action);
    if (!delegate) return Effect::none();  // the stack's own actions
    using D = NoticesFeature::Delegate;
    return std::visit(feature::Overloaded{
                          [&](const D::SeeAll&) -> Effect {
                              if (state.menuBar.isOpen) return Effect::none();
                              return Effect::send(AppFeature::MenuBar{MenuBarFeature::IconClicked{}});
                          },
                          [&](const D::Answered& answer) { return answered(feature, state, answer); },
                      },
                      delegate->action);
}

Effect menuBar(const AppFeature& feature, State& state, const MenuBarFeature::Action& action) {
    const auto* delegate = std::get_if<MenuBarFeature::Delegate>(&action);
    if (!delegate) return Effect::none();  // the panel's own actions
    using D = MenuBarFeature::Delegate;
    return std::visit(
        feature::Overloaded{
            [&](const D::Complete& complete) { return completeReminder(state, feature, complete.reminder); },
            [&](const D::Create& create) {
                return toScreen(Delegate{Delegate::Save{placeMenuBarReminder(state, create.reminder)}});
            },
            [](const D::OpenReminder& open) { return respond(NoticeResponse::openReminder(open.reminder)); },
            [](const D::OpenMeeting& meeting) { return respond(NoticeResponse::openNote(meeting.meeting)); },
            [&](const D::OpenList& list) {
                state.windowRequests += 1;
                return Effect::merge(
                    activation(feature),
                    Effect::send(AppFeature::SidebarItemSelected{SidebarItem::remindersOf(list.list)}));
            },
            [&](const D::OpenSignIn&) {
                state.windowRequests += 1;
                return activation(feature);
            },
            [](const D::OpenSuggestions&) { return respond(NoticeResponse::openSuggestions(std::nullopt)); },
        },
        delegate->action);
}

}  // namespace

namespace RootReminders {

Effect withdrawStaleReminderNotices(const AppFeature::State& state, const AppFeature& feature) {
    return ::withdrawStaleReminderNotices(state, feature);
}

std::string reminderNoticeID(const QUuid& reminder) {
    return "reminder." + upper(reminder);
}

std::vector<std::pair<ScheduledReminder, Date>> scheduledReminders(const State& state,
                                                                   const feature::Calendar& calendar,
                                                                   const feature::Locale& locale) {
    std::vector<ScheduledReminder::Candidate> candidates;
    for (const Reminder& reminder : state.reminders) {
        if (reminder.completedAt || !reminder.dueDate) continue;
        const DateComponents& due = *reminder.dueDate;
        if (!due.startOfDay(calendar)) continue;  // no such day in the calendar
        const DateComponents& time = reminder.dueTime ? *reminder.dueTime : state.noticeTime;
        DateComponents fire{due.year, due.month, due.day, time.hour.value_or(0), time.minute.value_or(0)};
        feature::DateComponents c;
        c.year = *due.year;
        c.month = *due.month;
        c.day = *due.day;
        c.hour = *fire.hour;
        c.minute = *fire.minute;
        candidates.push_back({reminder, fire, calendar.date(c)});
    }
    std::sort(candidates.begin(), candidates.end(), &ScheduledReminder::areInFireOrder);
    std::vector<std::pair<ScheduledReminder, Date>> out;
    out.reserve(candidates.size());
    for (auto& candidate : candidates) {
        std::string body = noticeBody(candidate.reminder, candidate.fireMoment, state, calendar, locale);
        out.emplace_back(ScheduledReminder{candidate.reminder.id, candidate.fire, candidate.reminder.title,
                                           std::move(body)},
                         candidate.fireMoment);
    }
    return out;
}

Effect reminderWrite(const AppFeature& feature, const QUuid& id, std::string verb, std::string noun,
                     std::optional<Action> followUp, WriteOperation operation) {
    const ReminderWriteOrder order = feature.reminderWriteOrder();
    auto ticket = std::make_shared<ReminderWriteOrder::Ticket>(order.ticket());
    WriteRequest request{id,
                         std::move(verb),
                         std::move(noun),
                         std::move(followUp),
                         std::move(operation),
                         feature.meetingSync()};
    Effect ordered = Effect::run([order, ticket, request](Send send) -> Task<void> {
        // Named and started outside the co_await: gcc 12 destroys a capturing lambda temporary inside a
        // co_await expression from a bad copy.
        ReminderWriteOrder::Write write = [request, send]() { return performWrite(request, send); };
        Task<void> inTurn = order.run(std::move(*ticket), std::move(write));
        co_await inTurn;
    });
    return Effect::concatenate(std::move(ordered), reloadReminders(feature, false, {}));
}

Effect reloadReminders(const AppFeature& feature, bool skipsEmpty, Announced announcing) {
    return Effect::run([store = feature.reminderStore(), skipsEmpty,
                        announcing = std::move(announcing)](Send send) -> Task<void> {
        co_await loadReminders(store, skipsEmpty, announcing, send);
    });
}

Effect loadQuotes(const AppFeature& feature, const feature::IdentifiedArray<Suggestion>& suggestions) {
    Quoted byMeeting;
    for (const Suggestion& suggestion : suggestions) {
        if (!suggestion.sourceMeetingID || suggestion.sourceKeys.empty()) continue;
        byMeeting[*suggestion.sourceMeetingID].push_back(suggestion);
    }
    if (byMeeting.empty()) return Effect::none();
    return Effect::run([store = feature.meetingStore(), byMeeting = std::move(byMeeting)](
                           Send send) -> Task<void> { co_await loadQuoteLines(store, byMeeting, send); });
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RemindersLoaded& a) {
    return remindersLoaded(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RemindersChanged& a) {
    return remindersChanged(feature, state, a.ids);
}

Effect on(const AppFeature&, State& state, const AppFeature::ListSaved& a) {
    storeList(state, a.list);
    return toScreen(RemindersFeature::ListSaved{a.list});
}

Effect on(const AppFeature&, State& state, const AppFeature::ListSuggestionAccepted& a) {
    adoptAcceptedList(state, a.list, a.from);
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RemindersScreen& a) {
    const auto* delegate = std::get_if<Delegate>(&a.action);
    return delegate ? screenRequest(feature, state, *delegate) : Effect::none();
}

Effect on(const AppFeature&, State&, const AppFeature::HomeCardTapped& a) {
    return Effect::send(AppFeature::SidebarItemSelected{SidebarItem::remindersOf(a.list)});
}

Effect on(const AppFeature& feature, State& state, const AppFeature::ReviewSuggestions& a) {
    return selectList(state, feature, ReminderList::Kind::suggestions, a.meeting);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::NewReminderTapped&) {
    return newReminderTapped(feature, state);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::CallInputsChanged& a) {
    return callInputsChanged(feature, state, a.calls);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::NoticeResponseAction& a) {
    return noticeResponse(feature, state, a.response);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::Notices& a) {
    return notices(feature, state, a.action);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::MenuBar& a) {
    return menuBar(feature, state, a.action);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::SystemDidWake&) {
    return RootEffects::reminderNoticesDue(state, feature);
}

// The clock fires again on every change of the time zone: the reminder notices already shown say their day
// as the new zone reads it, as every other view does ("Today" may have become "Yesterday").
Effect on(const AppFeature& feature, State& state, const AppFeature::ReminderClockFired&) {
    std::vector<Effect> effects;
    for (const auto* notices : {&state.notices.stack, &state.notices.held}) {
        for (const BarNotice& notice : *notices) {
            const auto* shown = std::get_if<BarNotice::Reminder>(&notice.kind);
            const Reminder* reminder = shown ? state.reminders.find(shown->reminder) : nullptr;
            if (!reminder) continue;
            std::string body =
                noticeBody(*reminder, feature.now(), state, feature.calendar(), feature.locale());
            if (body != shown->body)
                effects.push_back(
                    Effect::send(AppFeature::Notices{NoticesFeature::Reworded{notice.id, std::move(body)}}));
        }
    }
    effects.push_back(RootEffects::reminderNoticesDue(state, feature));
    return Effect::merge(std::move(effects));
}

}  // namespace RootReminders

namespace RootEffects {

Effect reloadReminders(const AppFeature& feature) {
    return RootReminders::reloadReminders(feature, true, {});
}

Effect loadQuotes(const RootState& state, const AppFeature& feature) {
    return RootReminders::loadQuotes(feature, state.suggestions);
}

Effect stopReminderNotices(RootState& state, const AppFeature&) {
    state.reminderClockSince.reset();
    state.snoozes = {};
    Effect cleared =
        NoticesFeature{}
            .reduce(state.notices, NoticesFeature::Cleared{})
            .map<Action>([](NoticesFeature::Action a) { return Action(AppFeature::Notices{std::move(a)}); });
    return Effect::merge(std::move(cleared), Effect::cancel(AppCancelID::reminderClock));
}

Effect reminderNoticesDue(RootState& state, const AppFeature& feature) {
    if (!state.account || !state.reminderClockSince) return Effect::none();
    const Date since = *state.reminderClockSince;
    const Date now = feature.now();
    const feature::Calendar& calendar = feature.calendar();
    const feature::Locale& locale = feature.locale();
    const auto schedule = RootReminders::scheduledReminders(state, calendar, locale);

    std::vector<BarNotice> due;
    if (!schedule.empty()) {
        for (const auto& [scheduled, fire] : schedule) {
            if (fire > since && fire <= now)
                due.push_back(reminderNotice(scheduled.id, scheduled.title, scheduled.body, fire));
        }
        for (const auto& [scheduled, fire] : schedule) {
            const auto snooze = state.snoozes.find(scheduled.id);
            if (snooze == state.snoozes.end() || !(snooze->second > since && snooze->second <= now)) continue;
            const std::string id = RootReminders::reminderNoticeID(scheduled.id);
            if (std::any_of(due.begin(), due.end(), [&](const BarNotice& n) { return n.id == id; })) continue;
            const Reminder* reminder = state.reminders.find(scheduled.id);
            if (!reminder) continue;
            due.push_back(reminderNotice(reminder->id, reminder->title,
                                         noticeBody(*reminder, snooze->second, state, calendar, locale),
                                         fire));
        }
    }

    std::set<QUuid> scheduledIDs;
    for (const auto& entry : schedule) scheduledIDs.insert(entry.first.id);
    auto snoozes = state.snoozes;
    std::erase_if(snoozes, [&](const auto& s) { return !scheduledIDs.count(s.first) || !(s.second > now); });
    state.snoozes = std::move(snoozes);
    state.reminderClockSince = now;
    state.countsDate = now;

    std::optional<Date> next;
    auto consider = [&](Date moment) {
        if (!next || moment < *next) next = moment;
    };
    for (const auto& entry : schedule) {
        if (entry.second > now) consider(entry.second);
    }
    for (const auto& snooze : state.snoozes) consider(snooze.second);
    std::vector<Reminder> visible = state.remindersUI.hidingDeletedReminder(elementsOf(state.reminders));
    std::erase_if(visible, [](const Reminder& r) { return r.completedAt.has_value(); });
    std::optional<Date> overdue;
    for (const Reminder& reminder : visible) {
        const auto moment = overdueMoment(reminder, calendar);
        if (moment && *moment > now - 1 && (!overdue || *moment < *overdue)) overdue = moment;
    }
    if (overdue) consider(*overdue + 1);
    const Date today = calendar.startOfDay(now);
    for (const Reminder& reminder : visible) {
        const auto day = reminder.dueDate ? reminder.dueDate->startOfDay(calendar) : std::nullopt;
        if (day && *day > today) {
            consider(calendar.addingDays(1, today));
            break;
        }
    }

    if (!due.empty()) log().info("{} reminder notices due", Log::pub(due.size()));
    std::vector<Effect> effects;
    for (BarNotice& notice : due) effects.push_back(toNotices(NoticesFeature::Posted{std::move(notice)}));
    effects.push_back(clockCheckedEffect(feature, now));
    effects.push_back(next ? reminderClockEffect(feature, next->timeIntervalSince(now))
                           : Effect::cancel(AppCancelID::reminderClock));
    return Effect::merge(std::move(effects));
}

}  // namespace RootEffects
