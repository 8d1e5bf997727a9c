// Which of a capture's level readings go on to the recording. Every event that goes on is an action of the
// root store on the main thread, which every view binding hears, ten a second from each channel; a reading
// goes on only where it can change what the recording's state holds:
// - a microphone reading, unless it equals the last one sent and is not sound (a silent microphone's
//   repeated 0 leaves the meter and the automatic stop as they were);
// - a system-audio reading only when it is sound (a quiet one changes nothing), and then one a second: it
//   only moves the automatic stop's last sound, which is weighed every 5 s against 30 s and 15 minutes.
//   The latest sound reading held back goes on when a quiet reading or another event of the channel
//   follows it, so the last sound that the automatic stop knows is never earlier than the one it heard
//   last.
// Any thread; the events leave in the order the channels gave them.
#pragma once

#include "CaptureEvent.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

class LevelGate {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSystemSoundEvery{1000};

    // Hands `emit` the events that go on for `event`, in order: none, a reading held back, the event.
    // `emit` runs under the gate's lock.
    void pass(const CaptureEvent& event, Clock::time_point now,
              const std::function<void(const CaptureEvent&)>& emit);

  private:
    std::mutex mutex_;
    std::optional<float> lastMic_;
    std::optional<Clock::time_point> lastSystemSound_;  // when a system sound reading last went on
    std::optional<float> heldSystem_;                   // the latest sound reading not sent since
};
