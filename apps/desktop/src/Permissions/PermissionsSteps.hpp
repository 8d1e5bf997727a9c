// What the permissions feature and its view share: whether both channels are allowed, and the screen's
// fixed texts.
#pragma once

#include "Permissions/PermissionsFeature.hpp"

#include <string>

namespace PermissionsSteps {

// Both the microphone and the meeting applications' audio granted; a channel not read yet is not.
bool allGranted(const PermissionsFeature::State& state);

// "Couldn't ask for the permission. Try again."
const std::string& requestFailedText();
// "Allow the microphone and the app audio to start."
const std::string& startReasonText();
// "Access was denied. Turn it on in Settings."
const std::string& deniedText();

}  // namespace PermissionsSteps
