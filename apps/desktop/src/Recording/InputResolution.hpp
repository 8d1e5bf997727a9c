// The device the microphone should record: the chosen one while present, else the first present device a
// meeting application uses, else the default input when present.
#pragma once

#include "AudioInputDevice.hpp"
#include "Shared/InputChoice.hpp"
#include "Shared/CallInput.hpp"

#include <optional>
#include <string>
#include <vector>

std::optional<AudioInputDevice> resolveInput(const InputChoice& choice,
                                             const std::vector<AudioInputDevice>& inputs,
                                             const std::vector<CallInput>& callInputs,
                                             const std::optional<std::string>& defaultUID);
