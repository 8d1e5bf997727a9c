#include "utils/time.hpp"

#include <chrono>
#include <limits>

namespace client_core::utils {

std::optional<std::int64_t> Duration::rounded_millis() const {
    // (seconds × 10^6 + micros + 500) / 1000 = seconds × 1000 + (micros + 500) / 1000
    std::uint64_t micros = nanos / 1000u;
    auto rest = static_cast<std::int64_t>((micros + 500u) / 1000u);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    if (seconds > static_cast<std::uint64_t>((max - rest) / 1000)) return std::nullopt;
    return static_cast<std::int64_t>(seconds) * 1000 + rest;
}

Timestamp Timestamp::from_unix_millis(std::int64_t ms) {
    std::int64_t secs = ms / 1000;
    std::int64_t rem = ms % 1000;
    if (rem < 0) {
        secs -= 1;
        rem += 1000;
    }
    return {secs, static_cast<std::uint32_t>(rem) * 1'000'000u};
}

std::optional<Duration> Timestamp::since_epoch() const {
    if (seconds < 0) return std::nullopt;
    return Duration{static_cast<std::uint64_t>(seconds), nanos};
}

Clock system_clock() {
    return [] {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::int64_t>(std::chrono::floor<std::chrono::milliseconds>(since).count());
    };
}

}  // namespace client_core::utils
