// The steps that the reminders feature's reduce shares between its cases, its timers, and the case tables
// of its actions and requests.
#pragma once

#include "Reminders/RemindersFeature.hpp"

#include <feature/date.hpp>
#include <feature/effect.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace RemindersReducer {

using Action = RemindersFeature::Action;
using State = RemindersFeature::State;
using CancelID = RemindersFeature::CancelID;

inline constexpr double pinsSeconds = 2.5;
inline constexpr double autosaveSeconds = 0.6;
inline constexpr double savedSeconds = 1.0;
inline constexpr double highlightSeconds = 0.6;

// One of the feature's timers: `sent` after `seconds` on the clock, under `id`, cancelling the one in flight.
feature::Effect<Action> timer(CancelID id, double seconds, Action sent);

// The buffer the due picker works on: the open editor, else the suggestion draft, else the composer.
const ReminderEdit* activeEdit(const State& state);
// Closes the reminder's page; the reminder with the page's changes when they change it.
std::optional<Reminder> closeEditor(State& state);
// Closes the reminder's page and decides whether its row stays where it was shown.
std::optional<Reminder> finishEditor(State& state, feature::Date now, const feature::Calendar& calendar);
// Records why the reminder's row stays in its held place, or lets it go to where it belongs.
void pinAfterChange(State& state, const QUuid& id, const std::optional<Reminder>& after, feature::Date now,
                    const feature::Calendar& calendar);
// The pins timer restarted while rows are held, cancelled when none is.
feature::Effect<Action> pinsTimerEffect(const State& state);
// The autosave timer while a reminder's page is open; nothing otherwise.
feature::Effect<Action> autosaveTimerEffect(const State& state);

// The moves still to answer for a list, and how many its banner counts (all of them, held ones too).
inline std::vector<MoveSuggestion> pendingMoves(const State& state, const QUuid& listID) {
    return state.openMoves(listID);
}
std::int64_t moveCount(const State& state, const QUuid& listID);
// The reminders without the held deletion, each as `placed` holds it when it does.
std::vector<Reminder> placedReminders(const State& state, const std::vector<Reminder>& reminders);
// The colour a new list starts with: the one the lists use least, the first of equals.
ListColor leastUsedColor(const std::vector<ReminderListModel>& lists);

// A case of the actions or of the requests, by its place in the declaration.
struct CaseRef {
    enum class Of { action, delegate };
    Of of = Of::action;
    std::size_t index = 0;
    std::string name() const;
    friend bool operator==(const CaseRef&, const CaseRef&) = default;
};
const std::vector<CaseRef>& actionCases();
const std::vector<CaseRef>& delegateCases();
CaseRef caseOf(const Action& action);
CaseRef caseOf(const RemindersFeature::Delegate::Request& request);

}  // namespace RemindersReducer

std::string describe(const RemindersReducer::CaseRef& ref);

template <>
struct std::hash<RemindersReducer::CaseRef> {
    std::size_t operator()(const RemindersReducer::CaseRef& ref) const noexcept {
        return ref.index * 2 + (ref.of == RemindersReducer::CaseRef::Of::delegate ? 1 : 0);
    }
};
