// The evidence for a recording's automatic stop: 30 s after the call ended (or the meeting applications' last
// sound, whichever is later), or 900 s without sound on either channel. Holds dates only; does no timing.
#pragma once

#include "Shared/CallInput.hpp"
#include "Shared/StopReason.hpp"

#include <chrono>
#include <optional>
#include <vector>

struct AutoStop {
    using Date = std::chrono::system_clock::time_point;

    static constexpr float kSoundThreshold = 0.1f;
    static constexpr std::chrono::seconds kCallGrace{30};
    static constexpr std::chrono::seconds kSilenceLimit{900};

    Date lastSound;
    std::optional<Date> lastSystemSound;
    bool hadCall = false;
    std::optional<Date> callGoneAt;

    explicit AutoStop(Date lastSound) : lastSound(lastSound) {}

    // The complete list of meeting applications that use an input, each time it changes.
    void observeCalls(const std::vector<CallInput>& inputs, Date now);
    // Every level reading of the system-audio channel.
    void heardSystem(float level, Date at);
    // Every level reading of the microphone: keeps off the silence stop, never prolongs a call.
    void heardMic(float level, Date at);

    std::optional<StopReason> decide(Date now) const;

    bool operator==(const AutoStop&) const = default;
};
