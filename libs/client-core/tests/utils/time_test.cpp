#include "utils/time.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using client_core::utils::Duration;
using client_core::utils::Timestamp;

TEST(Duration, RoundsWholeMicrosecondsToTheNearestMillisecondHalvesUp) {
    struct Case {
        Duration span;
        std::optional<std::int64_t> ms;
    };
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    const std::vector<Case> cases = {
        {{0, 0}, 0},
        {{0, 1'499'999}, 1},  // 1 ms 499 µs 999 ns
        {{0, 1'500'000}, 2},  // 1 ms 500 µs
        {{1, 999'500'000}, 2'000},
        {{1, 999'499'999}, 1'999},
        {{9'223'372'036'854'775, 807'499'999}, max},
        {{9'223'372'036'854'775, 807'500'000}, std::nullopt},
        {{std::numeric_limits<std::uint64_t>::max(), 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.span.rounded_millis(), c.ms) << c.span.seconds << "s " << c.span.nanos << "ns";
    EXPECT_EQ(Duration::from_millis(2'250), (Duration{2, 250'000'000}));
}

TEST(Timestamp, MillisecondsFromTheEpochBothWays) {
    EXPECT_EQ(Timestamp::from_unix_millis(1'500), (Timestamp{1, 500'000'000}));
    EXPECT_EQ(Timestamp::from_unix_millis(-1), (Timestamp{-1, 999'000'000}));
    EXPECT_EQ(Timestamp::from_unix_millis(-1'000), (Timestamp{-1, 0}));
    EXPECT_LT(Timestamp::from_unix_millis(-1), Timestamp{});
    EXPECT_LT((Timestamp{1, 999'999'999}), (Timestamp{2, 0}));

    EXPECT_EQ(Timestamp::from_unix_millis(-1).since_epoch(), std::nullopt);
    EXPECT_EQ((Timestamp{1, 5}).since_epoch(), (Duration{1, 5}));
    auto far = Timestamp::from_unix_millis(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(far.since_epoch()->rounded_millis(), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
