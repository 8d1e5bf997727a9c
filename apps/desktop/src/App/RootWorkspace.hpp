// The root's answers to the workspace: the sidebar's toggles and menus, the team and folder sheets and the
// server calls behind them, the people of a team, the team settings page, the invitations and the end of the
// name step; and the effects that make the changes on the server and mirror them in the local store.
#pragma once

#include "App/AppFeature.hpp"

#include <optional>

namespace RootWorkspace {

using Effect = feature::Effect<AppFeature::Action>;

// The answer to a workspace action; none for the other actions.
std::optional<Effect> reduce(const AppFeature& feature, AppFeature::State& state,
                             const AppFeature::Action& action);

}  // namespace RootWorkspace
