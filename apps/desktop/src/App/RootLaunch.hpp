// The root's answers to the launch, the application's life and the account: `task`, activation, sleep,
// quitting and the sync engine's status; the cached account, the account refresh and the adoption; and the
// effects they start, the session's loads and observers among them.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootHandler.hpp"

#include <feature/task.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace RootLaunch {

using Effect = feature::Effect<AppFeature::Action>;

// The root's action cases this file owns, one handler each (App/RootHandler.hpp).
ROOT_HANDLERS(Task, Updates, AppBecameActive, AppResignedActive, SystemWillSleep, WillTerminate, QuitWritten,
              RemoteStatusChanged, PullRefused, AccountLoaded, StoreSetAsideTapped, StoreSetAside,
              DamagedStoreKept, MeFinished, AccountAdopted)

// The account refresh, under `me`: a new one replaces whatever runs there.
Effect refreshMe(const AppFeature& feature, const client_core::Session& session, std::int64_t teamsVersion);
// Stores the team list, then reloads the meetings (answered as `meetingsLoaded` with `changed`).
Effect storeTeams(const AppFeature& feature, std::vector<Team> teams, std::vector<QUuid> changed);
// Stores the team list and reloads nothing.
Effect storeTeamsOnly(const AppFeature& feature, std::vector<Team> teams);
// The signed-in session's start, once per process: the meetings load (chained with a refresh when a
// session is given), the reminders load and the eleven observers. Later calls only refresh.
Effect sessionEffects(const AppFeature& feature, AppFeature::State& state,
                      const std::optional<client_core::Session>& session);

// The meetings and folders from the store, answered as `meetingsLoaded` (or `meetingsLoadFailed`).
Effect loadMeetings(const AppFeature& feature, bool fromMeChain);
// Hands a signed-in account to the local store (which wipes another person's data) and the session to the
// sync engine, clears the pending-wipe flag and, when asked, stores the session; none when the account has
// no personal team or the store refuses it, and the sync engine is then left without a session.
feature::Task<std::optional<AppFeature::AccountAdoption>> adopt(AppDependencies deps,
                                                                client_core::Session session, Account account,
                                                                bool created, bool savesSession);

}  // namespace RootLaunch
