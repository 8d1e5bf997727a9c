// What the root feature reaches the outside world through: the 23 registry entries it holds, the
// identifiers of its long-running effects, and its log.
//
// The entries are handles, not values: each read asks the dependencies in effect at that moment, those of
// the reduce that runs or of the effect a reduce made. So the reduce step reads its store's (or a test's)
// values, and an effect that captured a copy of AppDependencies reads what the reduce that made it read,
// also after it hopped to another thread. Outside a reduce or an effect the handles read the live set.
#pragma once

#include "Sync/AccountClient.hpp"
#include "Account/DeviceInfoClient.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Account/WipePendingClient.hpp"
#include "Base/AppActivationClient.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/TimeZoneClient.hpp"
#include "MenuBar/LegacyNotices.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Recording/SleepClient.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Reminders/ReminderWriteOrder.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/clock.hpp>
#include <feature/date.hpp>
#include <feature/dependencies.hpp>

#include <QUuid>

#include <memory>
#include <optional>
#include <string>

#ifdef PELMOSET_DEV_MODE
// The identity token of a development sign-in; absent unless a development launch sets it.
struct DevLoginKey {
    static constexpr const char* kKey = "devLogin";
    using Value = std::optional<std::string>;
    static Value liveValue() { return std::nullopt; }
    static Value testValue() { return std::nullopt; }
};

// Whether an account that a development sign-in creates counts as new; false unless a development launch
// sets it.
struct DevLoginFirstAccessKey {
    static constexpr const char* kKey = "devLoginFirstAccess";
    using Value = bool;
    static Value liveValue() { return false; }
    static Value testValue() { return false; }
};
#endif

// One registry entry, by its key. Holds nothing.
template <class Key>
struct DependencyHandle {
    decltype(auto) operator()() const { return feature::dependency<Key>(); }
};

// The current instant of the registry's date source.
struct NowHandle {
    feature::Date operator()() const { return feature::dependencies().now(); }
};

// A new identifier from the registry's UUID source.
struct UuidHandle {
    QUuid operator()() const;
};

// One of the registry's own values (calendar, locale, continuous clock).
template <auto Member>
struct BuiltInHandle {
    const auto& operator()() const { return feature::dependencies().*Member; }
};

// The 23 entries, in the root's order, the time zone's last.
struct AppDependencies {
    NowHandle now;
    DependencyHandle<AppActivationClient> appActivation;
    DependencyHandle<AudioDevicesClient> audioDevices;
    DependencyHandle<LegacyNotices> legacyNotices;
    DependencyHandle<LoginItemClient> loginItem;
    DependencyHandle<RecordingPreferencesClient> recordingPreferences;
    DependencyHandle<ReminderPreferencesClient> reminderPreferences;
    BuiltInHandle<&feature::DependencyValues::calendar> calendar;
    BuiltInHandle<&feature::DependencyValues::locale> locale;
    UuidHandle uuid;
    DependencyHandle<MeetingStoreClient> meetingStore;
    DependencyHandle<MeetingSyncClient> meetingSync;
    DependencyHandle<ReminderStoreClient> reminderStore;
    DependencyHandle<ReminderWriteOrder> reminderWriteOrder;
    DependencyHandle<SleepClient> sleep;
    BuiltInHandle<&feature::DependencyValues::clock> clock;
    DependencyHandle<SessionStoreClient> sessionStore;
    DependencyHandle<AccountClient> accountClient;
    DependencyHandle<DeviceInfoClient> deviceInfo;
#ifdef PELMOSET_DEV_MODE
    DependencyHandle<DevLoginKey> devLogin;
    DependencyHandle<DevLoginFirstAccessKey> devLoginFirstAccess;
#endif
    DependencyHandle<WipePendingClient> wipePending;
    DependencyHandle<TimeZoneClient> timeZone;
};

// The root's long-running effects; cancelling one stops every effect registered under it.
enum class AppCancelID { me, folderPeople, callInputs, reminderClock, wakes, refusedWritesRetry, timeZones };

// The root's log, category "account": its reduce step and all its effects write there.
const Log::Logger& appFeatureLog();
