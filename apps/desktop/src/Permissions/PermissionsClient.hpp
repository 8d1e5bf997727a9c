// Consent to the two capture channels (the microphone and the meeting applications' audio): reading it,
// asking for it, and opening the settings page where the user changes it.
#pragma once

#include "SyncRecords.hpp"

#include <feature/task.hpp>

#include <functional>

enum class PermissionStatus { notDetermined, granted, denied };

// The system-audio probe ended with a status that means neither consent nor refusal.
enum class PermissionRequestError { unavailable };

struct PermissionsClient {
    static constexpr const char* kKey = "permissions";
    using AudioChannel = client_core::AudioChannel;

    // Fails with PermissionRequestError.
    std::function<feature::Task<PermissionStatus>(AudioChannel channel)> status;
    // Fails with PermissionRequestError.
    std::function<feature::Task<PermissionStatus>(AudioChannel channel)> request;
    std::function<feature::Task<void>(AudioChannel channel)> openSettings;

    // PipeWire's answers for the microphone and the computer's sound, and the desktop's sound settings.
    static PermissionsClient liveValue();
    // Every operation reports itself; `status` and `request` then answer notDetermined.
    static PermissionsClient testValue();
};
