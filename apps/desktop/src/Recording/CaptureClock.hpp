// The one sample clock of a capture: host times (CLOCK_MONOTONIC nanoseconds, timebase 1/1) to positions at
// 48 kHz from the capture's origin.
#pragma once

#include <cstdint>

struct CaptureClock {
    struct Timebase {
        std::uint32_t numerator = 1;
        std::uint32_t denominator = 1;
        bool operator==(const Timebase&) const = default;
    };

    std::uint64_t origin = 0;
    Timebase timebase;
    std::uint64_t firstSample = 0;

    // The host's monotonic time in nanoseconds.
    static std::uint64_t hostTimeNow();

    // The position of a host time: firstSample at or before the origin, else the rounded 48 kHz offset.
    std::uint64_t sample(std::uint64_t hostTime) const;

    bool operator==(const CaptureClock&) const = default;
};
