#include "AutoStop.hpp"

#include <algorithm>

namespace {

// False for NaN as well.
bool isSound(float level) {
    return level > AutoStop::kSoundThreshold;
}

}  // namespace

void AutoStop::observeCalls(const std::vector<CallInput>& inputs, Date now) {
    if (!inputs.empty()) {
        hadCall = true;
        callGoneAt.reset();
    } else if (hadCall && !callGoneAt) {
        callGoneAt = now;
    }
}

void AutoStop::heardSystem(float level, Date at) {
    if (!isSound(level)) return;
    if (at > lastSound) lastSound = at;
    lastSystemSound = lastSystemSound ? std::max(*lastSystemSound, at) : at;
}

void AutoStop::heardMic(float level, Date at) {
    if (isSound(level) && at > lastSound) lastSound = at;
}

std::optional<StopReason> AutoStop::decide(Date now) const {
    if (callGoneAt) {
        const Date end = lastSystemSound ? std::max(*callGoneAt, *lastSystemSound) : *callGoneAt;
        if (now - end >= kCallGrace) return StopReason::callEnded;
    }
    if (now - lastSound >= kSilenceLimit) return StopReason::silence;
    return std::nullopt;
}
