// The root's answers to the meetings: the list kept in step with the store and the sync engine, the relays
// of remote changes to every open page of a meeting, a new note, resuming and deleting, the reports of the
// meeting pages and the recording (its stop saves and ends the meeting), and the effects that do the store's
// and the sync engine's part of each.
#pragma once

#include "App/AppFeature.hpp"

#include <optional>

namespace RootMeetings {

using Effect = feature::Effect<AppFeature::Action>;

// The answer to an action of the meetings, the stack or the recording; none for the other actions.
std::optional<Effect> reduce(const AppFeature& feature, AppFeature::State& state,
                             const AppFeature::Action& action);

}  // namespace RootMeetings
