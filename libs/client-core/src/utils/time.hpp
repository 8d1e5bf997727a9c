// Wall-clock instants, spans of time and the injectable clock of the core. Instants and spans keep whole
// seconds and nanoseconds in 64 + 32 bits, so they reach far beyond the range of a nanosecond count.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace client_core::utils {

// A span of time: whole seconds and the nanoseconds after them (0 to 999,999,999).
struct Duration {
    std::uint64_t seconds = 0;
    std::uint32_t nanos = 0;

    static Duration from_millis(std::uint64_t ms) {
        return {ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1'000'000u};
    }
    // Whole microseconds rounded to the nearest millisecond, a half upward (nanoseconds below a whole
    // microsecond dropped first); none when the result exceeds the largest signed 64-bit value.
    std::optional<std::int64_t> rounded_millis() const;

    auto operator<=>(const Duration&) const = default;
};

// A wall-clock instant: whole seconds from 1970-01-01T00:00:00Z (negative before it) and the nanoseconds
// after them (0 to 999,999,999), so that later instants always compare greater.
struct Timestamp {
    std::int64_t seconds = 0;
    std::uint32_t nanos = 0;

    // The instant `ms` milliseconds from the epoch (negative before it).
    static Timestamp from_unix_millis(std::int64_t ms);
    // The span from the epoch to this instant; none when it lies before the epoch.
    std::optional<Duration> since_epoch() const;

    auto operator<=>(const Timestamp&) const = default;
};

// The current time in milliseconds since the epoch, negative before it (rounded toward the past).
using Clock = std::function<std::int64_t()>;

// The machine's wall clock.
Clock system_clock();

}  // namespace client_core::utils
