#include "CaptureClock.hpp"

#include <cmath>
#include <ctime>

std::uint64_t CaptureClock::hostTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL +
           static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t CaptureClock::sample(std::uint64_t hostTime) const {
    if (hostTime <= origin) return firstSample;
    const double nanoseconds =
        static_cast<double>(hostTime - origin) * timebase.numerator / timebase.denominator;
    const double offset = nanoseconds * 48000.0 / 1'000'000'000.0;
    return firstSample + static_cast<std::uint64_t>(std::round(offset));
}
