// The root's answers between a signed-out computer and a signed-in one, and back: opened links, invitation
// previews, the sign-in sheet's report and the adoption it starts, the account menu, the sign-out, the end
// notices, the wipe after the account was deleted and, in development builds, the development sign-in.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootHandler.hpp"

#include <string>

namespace RootSignIn {

using Effect = feature::Effect<AppFeature::Action>;

// The root's action cases this file owns, one handler each (App/RootHandler.hpp).
ROOT_HANDLERS(UrlOpened, InvitationPreviewed, SignIn, Permissions, AccountMenuToggled, AccountTapped,
              PermissionsTapped, SignOutTapped, SignOutConfirmed, SignOutCancelled, EndNoticeDismissed,
              AccountDeleted, LocalDataWiped, SignedOut, BannerSignInTapped)
// The account page's actions, by the page's stack id.
Effect on(const AppFeature& feature, AppFeature::State& state, feature::StackElementId page,
          const AppPath::AccountAction& action);
// The permissions page's actions, by the page's stack id.
Effect on(const AppFeature& feature, AppFeature::State& state, feature::StackElementId page,
          const AppPath::PermissionsAction& action);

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
