#include "InputResolution.hpp"

#include <algorithm>

namespace {

std::optional<AudioInputDevice> present(const std::vector<AudioInputDevice>& inputs, const std::string& uid) {
    const auto it = std::find_if(inputs.begin(), inputs.end(),
                                 [&](const AudioInputDevice& input) { return input.id == uid; });
    if (it == inputs.end()) return std::nullopt;
    return *it;
}

}  // namespace

std::optional<AudioInputDevice> resolveInput(const InputChoice& choice,
                                             const std::vector<AudioInputDevice>& inputs,
                                             const std::vector<CallInput>& callInputs,
                                             const std::optional<std::string>& defaultUID) {
    if (const std::string* uid = choice.deviceUID()) {
        if (auto chosen = present(inputs, *uid)) return chosen;
    }
    for (const CallInput& call : callInputs) {
        for (const std::string& uid : call.inputUIDs) {
            if (auto used = present(inputs, uid)) return used;
        }
    }
    if (defaultUID) return present(inputs, *defaultUID);
    return std::nullopt;
}
