// The root's answers to the reminder data and the notices: the loads and the ordered writes of reminders,
// suggestions and lists, the reminders screen's requests, the quotes, the answers to notices, calls and the
// menu-bar panel, and the reminder clock that posts the reminder notices as they fall due.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootHandler.hpp"
#include "Shared/ReminderGroup.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace RootReminders {

using Effect = feature::Effect<AppFeature::Action>;
// One store call of an ordered write; fails with a StorageFailure.
using WriteOperation = std::function<feature::Task<void>()>;

// The root's action cases this file owns, one handler each (App/RootHandler.hpp).
ROOT_HANDLERS(RemindersLoaded, RemindersChanged, ListSaved, ListSuggestionAccepted, RemindersScreen,
              HomeCardTapped, ReviewSuggestions, NewReminderTapped, CallInputsChanged, NoticeResponseAction,
              Notices, MenuBar, SystemDidWake, ReminderClockFired)

// The write's turn is taken now; when it comes the operation runs, its outcome is logged (noun, id and verb
// name it), a success wakes the sync engine and sends `followUp`; the reminders are reloaded after it.
Effect reminderWrite(const AppFeature& feature, const QUuid& id, std::string verb, std::string noun,
                     std::optional<AppFeature::Action> followUp, WriteOperation operation);
// Reads the five collections and answers `remindersLoaded`, then announces the suggestions of the given
// meetings (meeting, title). With `skipsEmpty`, a store without reminders, suggestions and lists answers
// nothing.
Effect reloadReminders(const AppFeature& feature, bool skipsEmpty,
                       std::vector<std::pair<QUuid, std::string>> announcing);
// The transcript lines each suggestion with a source meeting and source keys quotes; none when no
// suggestion has both.
Effect loadQuotes(const AppFeature& feature, const feature::IdentifiedArray<Suggestion>& suggestions);

// Every open reminder with a due day, with its fire moment: the due time, or the notice time for a
// reminder without one; by fire moment, then by the upper-case id text.
std::vector<std::pair<ScheduledReminder, feature::Date>> scheduledReminders(const AppFeature::State& state,
                                                                            const feature::Calendar& calendar,
                                                                            const feature::Locale& locale);
// Withdraws the shown and held reminder notices whose reminder no longer falls due at the notice's time.
Effect withdrawStaleReminderNotices(const AppFeature::State& state, const AppFeature& feature);
// "reminder." and the reminder's upper-case id: one notice per reminder.
std::string reminderNoticeID(const QUuid& reminder);

}  // namespace RootReminders
