// The development launch mode (development builds only): the launch flags, and the overrides of the
// dependency values they select, applied once before any feature runs. A standard launch passes no
// options and never reaches this.
#pragma once

#ifdef PELMOSET_DEV_MODE

#include "Account/SessionStoreClient.hpp"
#include "Base/LaunchOptions.hpp"

#include <feature/dependencies.hpp>

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace ReplayLaunch {

// --replay-case DIR, --core-url URL, --data-dir DIR, --dev-login TEXT, --first-access, --update-ready
// VERSION; none when no flag of the mode is given. `error` gets the reason of a flag that is not understood.
std::optional<LaunchOptions> parse(const QStringList& arguments, std::string* error = nullptr);

// In order, a later step replacing what an earlier one set: the data folder's store, the meeting store, a
// quiet updater, the folder's session store and in-memory permissions, reminder preferences and login item
// (the user's own are never read or replaced); the server and the live transcript's source (sync and account
// clients); a ready update; the replayed capture of the case folder.
void apply(const LaunchOptions& options, feature::DependencyValues& values);

// The session store of a data folder: "device.json" in it for the device's identifier, and the session in
// the Secret Service under the folder's own account.
SessionStoreClient folderSessions(const std::filesystem::path& folder);

}  // namespace ReplayLaunch

#endif
