// What every channel of a capture is handed: the shared clock, the push of a mono 48 kHz block and the emit
// of an event (emitEvent: Qt takes the word emit). Both may be called from any thread.
#pragma once

#include "CaptureClock.hpp"
#include "CaptureEvent.hpp"

#include <cstdint>
#include <functional>
#include <vector>

struct CaptureSink {
    CaptureClock clock;
    std::function<void(AudioChannel, std::uint64_t startSample, const std::vector<float>& samples)> push;
    std::function<void(const CaptureEvent&)> emitEvent;
};
