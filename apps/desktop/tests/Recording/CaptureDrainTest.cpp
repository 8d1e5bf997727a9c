// The hand-over from the real-time side to the core: the ring's room in time at every quantum, a store that
// stalls the push (nothing lost within the room, one logged drop with its length beyond it, the channel
// missing until audio flows again), and a timeline that follows the stream's own count under jittered host
// times.
#include "Base/Log.hpp"
#include "Recording/CaptureDrain.hpp"
#include "Recording/CaptureRing.hpp"
#include "Recording/SerialWorker.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kNsPerFrame = 1'000'000'000ULL / 48'000ULL;

// Every push and event a drain made, with a push that may stall once.
struct Core {
    struct Push {
        std::uint64_t start;
        std::size_t length;
    };
    std::mutex mutex;
    std::vector<Push> pushes;
    std::vector<CaptureEvent> events;
    std::chrono::milliseconds stall{0};
    bool stalled = false;

    CaptureSink sink(std::uint64_t origin) {
        CaptureSink sink;
        sink.clock = CaptureClock{origin, {1, 1}, 0};
        sink.push = [this](AudioChannel, std::uint64_t start, const std::vector<float>& samples) {
            bool stallNow = false;
            {
                std::lock_guard lock(mutex);
                stallNow = !stalled && stall.count() > 0;
                stalled = true;
                pushes.push_back({start, samples.size()});
            }
            if (stallNow) std::this_thread::sleep_for(stall);
        };
        sink.emitEvent = [this](const CaptureEvent& event) {
            std::lock_guard lock(mutex);
            if (!std::holds_alternative<CaptureEvent::SystemLevel>(event.value)) events.push_back(event);
        };
        return sink;
    }
};

TEST(CaptureRing, HoldsMoreThanTwoSecondsAtEveryQuantum) {
    for (const std::size_t quantum : {64u, 256u, 1024u, 8192u}) {
        auto ring = std::make_unique<CaptureRing>();
        std::vector<float> left(quantum, 0.25f), right(quantum, 0.5f);
        const float* planes[] = {left.data(), right.data()};
        std::size_t held = 0;
        while (ring->dropped() == 0) {
            ring->write(held * kNsPerFrame, planes, 2, quantum);
            if (ring->dropped() == 0) held += quantum;
        }
        EXPECT_GE(held, 2u * 48'000u) << "quantum " << quantum;
        // What it held comes out whole and in order.
        CaptureRing::Block block;
        std::size_t read = 0;
        while (ring->read(block)) {
            ASSERT_EQ(block.frames, quantum);
            EXPECT_EQ(block.streamFrame, read);
            EXPECT_EQ(block.samples.front(), 0.25f);
            EXPECT_EQ(block.samples.back(), 0.5f);
            read += block.frames;
        }
        EXPECT_EQ(read, held) << "quantum " << quantum;
    }
}

// A System stream of 256-frame cycles in real time while the first push stalls; the worker drains as the
// live channel does.
struct StallCase {
    std::chrono::milliseconds stall;
    bool drops;
};

class CaptureDrainStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(CaptureDrainStall, LosesNothingWithinTheRoomAndLogsOneDropBeyondIt) {
    const StallCase c = GetParam();
    Log::Capture log;
    Core core;
    core.stall = c.stall;
    const std::uint64_t origin = CaptureClock::hostTimeNow();
    auto ring = std::make_unique<CaptureRing>();
    CaptureDrain drain(AudioChannel::System, core.sink(origin));
    auto worker = std::make_unique<SerialWorker>("test-drain", [&] { drain.drain(*ring); });

    constexpr std::size_t kQuantum = 256;
    const auto duration = c.stall + 1000ms;
    const std::size_t cycles = static_cast<std::size_t>(duration.count()) * 48 / kQuantum;
    std::vector<float> left(kQuantum, 0.1f), right(kQuantum, 0.3f);
    const float* planes[] = {left.data(), right.data()};
    const auto begin = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < cycles; ++i) {
        std::this_thread::sleep_until(begin + std::chrono::nanoseconds(i * kQuantum * kNsPerFrame));
        ring->write(origin + i * kQuantum * kNsPerFrame, planes, 2, kQuantum);
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(worker->wakeFd(), &one, sizeof one);
    }
    std::this_thread::sleep_for(300ms);
    worker->flush();
    worker->flush();
    worker.reset();

    const std::uint64_t written = cycles * kQuantum;
    std::uint64_t pushed = 0;
    std::uint64_t holes = 0;
    std::uint64_t next = 0;
    for (const Core::Push& push : core.pushes) {
        ASSERT_GE(push.start, next) << "pushes overlap";
        holes += push.start - next;
        pushed += push.length;
        next = push.start + push.length;
    }
    EXPECT_EQ(pushed + ring->dropped(), written);
    EXPECT_EQ(holes, ring->dropped()) << "a drop leaves a hole of its length, nothing else does";
    // What waited through the stall goes out in one push, not one per cycle.
    std::size_t longest = 0;
    for (const Core::Push& push : core.pushes) longest = std::max(longest, push.length);
    EXPECT_GE(longest, 48'000u) << "no push carried a second of what waited";
    std::vector<std::string> drops;
    for (const std::string& message : log.messages("capture"))
        if (message.rfind("capture dropped ", 0) == 0) drops.push_back(message);
    if (!c.drops) {
        EXPECT_EQ(ring->dropped(), 0u);
        EXPECT_TRUE(drops.empty());
        EXPECT_TRUE(core.events.empty());
        return;
    }
    ASSERT_GT(ring->dropped(), 0u);
    const std::uint64_t ms = ring->dropped() * 1000 / 48'000;
    EXPECT_EQ(drops,
              std::vector<std::string>{"capture dropped " + std::to_string(ms) + " ms of System audio"});
    EXPECT_EQ(core.events, (std::vector<CaptureEvent>{CaptureEvent::interrupted(AudioChannel::System),
                                                      CaptureEvent::capturing(AudioChannel::System)}));
}

INSTANTIATE_TEST_SUITE_P(Stalls, CaptureDrainStall,
                         ::testing::Values(StallCase{1500ms, false}, StallCase{3000ms, true}));

// Host times that jitter by up to 3 ms around the cycles (a loaded computer) give one unbroken timeline; a
// stream that stopped for half a second starts again at its own host time.
TEST(CaptureDrain, TimesBlocksByTheStreamsCountAndReanchorsOnlyAtADiscontinuity) {
    Core core;
    const std::uint64_t origin = 1'000'000'000;
    auto ring = std::make_unique<CaptureRing>();
    CaptureDrain drain(AudioChannel::System, core.sink(origin));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(-3'000'000, 3'000'000);
    constexpr std::size_t kQuantum = 1024;
    std::vector<float> plane(kQuantum, 0.2f);
    const float* planes[] = {plane.data(), plane.data()};
    std::uint64_t frame = 0;
    auto cycle = [&](std::uint64_t pause) {
        const std::uint64_t due = origin + 5'000'000 + (frame * kNsPerFrame) + pause;
        ring->write(static_cast<std::uint64_t>(static_cast<std::int64_t>(due) + jitter(random)), planes, 2,
                    kQuantum);
        frame += kQuantum;
    };
    for (int i = 0; i < 200; ++i) {
        cycle(0);
        drain.drain(*ring);
    }
    for (int i = 0; i < 50; ++i) {
        cycle(500'000'000);
        drain.drain(*ring);
    }
    std::uint64_t next = core.pushes.front().start;
    int breaks = 0;
    for (const Core::Push& push : core.pushes) {
        if (push.start != next) ++breaks;
        next = push.start + push.length;
    }
    EXPECT_EQ(breaks, 1) << "one break, at the pause";
    EXPECT_NEAR(static_cast<double>(core.pushes.front().start), 240.0, 150.0);
}

// A drain with a least push, drained after every 256-frame cycle: what it pushes is never shorter than the
// least push but where the timeline parts (a stream that paused) or at the flush, and every frame written
// is pushed once, in order.
TEST(CaptureDrain, HoldsARunAcrossWakesUntilItIsTheLeastPushLong) {
    Core core;
    const std::uint64_t origin = 1'000'000'000;
    auto ring = std::make_unique<CaptureRing>();
    constexpr std::size_t kLeast = 4800;
    CaptureDrain drain(AudioChannel::System, core.sink(origin), kLeast);
    constexpr std::size_t kQuantum = 256;
    std::vector<float> plane(kQuantum, 0.2f);
    const float* planes[] = {plane.data(), plane.data()};
    std::uint64_t frame = 0;
    auto cycles = [&](int count, std::uint64_t pause) {
        for (int i = 0; i < count; ++i) {
            ring->write(origin + frame * kNsPerFrame + pause, planes, 2, kQuantum);
            frame += kQuantum;
            drain.drain(*ring);
        }
    };
    cycles(100, 0);           // 25,600 frames: five pushes of 4,864 and 1,280 held at the pause
    cycles(30, 500'000'000);  // 7,680 frames after half a second: one push of 4,864, 2,816 held
    ASSERT_EQ(core.pushes.size(), 7u);
    drain.flush();
    drain.flush();  // nothing held: no push
    ASSERT_EQ(core.pushes.size(), 8u);

    std::uint64_t pushed = 0;
    int breaks = 0;
    for (std::size_t i = 0; i < core.pushes.size(); ++i) {
        const Core::Push& push = core.pushes[i];
        pushed += push.length;
        const bool partsAfter =
            i + 1 < core.pushes.size() && core.pushes[i + 1].start != push.start + push.length;
        if (partsAfter) ++breaks;
        if (!partsAfter && i + 1 < core.pushes.size()) {
            EXPECT_GE(push.length, kLeast) << "push " << i;
        }
    }
    EXPECT_EQ(pushed, frame);
    EXPECT_EQ(breaks, 1) << "one break, at the pause";
    EXPECT_EQ(core.pushes[5].length, 1280u)
        << "the run before the pause went out short, when the timeline parted";
    EXPECT_EQ(core.pushes[7].length, 2816u) << "the flush pushed what was held";
}

}  // namespace
