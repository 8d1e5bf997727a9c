// The server's reminder bodies as the reminder store steps take them.
#pragma once

#include "sync/api/reminders.hpp"

namespace client_core::reminders {

using sync::api::ReminderChanges;
using sync::api::RemoteList;
using sync::api::RemoteListSuggestion;
using sync::api::RemoteMoveSuggestion;
using sync::api::RemoteReminder;
using sync::api::RemoteSource;
using sync::api::RemoteSuggestion;

}  // namespace client_core::reminders
