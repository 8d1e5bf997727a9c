// The root's answers between a signed-out computer and a signed-in one, and back: opened links, invitation
// previews, the sign-in sheet's report and the adoption it starts, the account menu, the sign-out, the end
// notices, the wipe after the account was deleted and, in development builds, the development sign-in.
#pragma once

#include "App/AppFeature.hpp"

#include <optional>
#include <string>

namespace RootSignIn {

using Effect = feature::Effect<AppFeature::Action>;

// The answer to a sign-in, link, account-menu or sign-out action; none for the other actions.
std::optional<Effect> reduce(const AppFeature& feature, AppFeature::State& state,
                             const AppFeature::Action& action);

// Presents the sign-in sheet when none is up (not over the name sheet) and hands it the code.
Effect openSignInWithCode(AppFeature::State& state, std::string code);

// Stops the account refresh. When the refresh chain owned the meetings load, a fresh load runs after
// `after`, so that it reads what the wipe or adoption left, never what was there before.
Effect cancelMeChain(AppFeature::State& state, const AppFeature& feature, Effect after = Effect::none());

#ifdef PELMOSET_DEV_MODE
// Signs in with the development identity, without a browser; ends in `accountAdopted` or `signedOut`.
Effect devSignIn(const AppFeature& feature, std::string login);
#endif

}  // namespace RootSignIn
