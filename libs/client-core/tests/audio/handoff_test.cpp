// The hand-off between the capture's thread and the core: blocks arrive whole and in order from many
// pushing threads, a push never waits for a delivery under way, the room is bounded, and a drain, a
// sleeping thread's wake and the stop each deliver what was pushed before.
#include "audio/handoff.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace client_core::audio {
namespace {

using namespace std::chrono_literals;
using protocol::Channel;

struct Received {
    std::string meeting_id;
    Channel channel;
    std::uint64_t start_sample;
    std::vector<float> samples;
    std::thread::id thread;
};

// What the delivery received, for the test to wait on.
struct Sink {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Received> blocks;

    Handoff::Deliver deliver() {
        return [this](const HandedBlock& b) {
            std::lock_guard lock(mutex);
            blocks.push_back(Received{std::string(b.meeting_id), b.channel, b.start_sample,
                                      std::vector<float>(b.samples.begin(), b.samples.end()),
                                      std::this_thread::get_id()});
            changed.notify_all();
        };
    }
    bool wait_for_count(std::size_t n, std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return blocks.size() >= n; });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return blocks.size();
    }
};

std::vector<float> block_of(float value, std::size_t n = 480) {
    return std::vector<float>(n, value);
}

TEST(Handoff, BlocksFromManyThreadsArriveWholeAndInTheirOrder) {
    Sink sink;
    Handoff handoff(sink.deliver());
    constexpr int kThreads = 4;
    constexpr int kBlocks = 500;
    std::vector<std::thread> pushers;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t) {
        pushers.emplace_back([&, t] {
            const std::string id = "meeting-" + std::to_string(t) + "-with-an-id-longer-than-a-short-string";
            for (int i = 0; i < kBlocks; ++i) {
                // Sizes vary as the capture's quantum does; each sample says whose block it is.
                std::vector<float> samples =
                    block_of(static_cast<float>(t * kBlocks + i), 128 + static_cast<std::size_t>(i % 7) * 64);
                const Channel channel = i % 2 ? Channel::System : Channel::Mic;
                if (!handoff.push(id, channel, static_cast<std::uint64_t>(i) * 1000, samples))
                    refused.fetch_add(1);
            }
        });
    }
    for (auto& p : pushers) p.join();
    EXPECT_TRUE(handoff.stop());
    EXPECT_EQ(refused.load(), 0);

    std::lock_guard lock(sink.mutex);
    ASSERT_EQ(sink.blocks.size(), static_cast<std::size_t>(kThreads * kBlocks));
    std::map<std::string, int> next;  // the next block expected of each meeting
    for (const Received& r : sink.blocks) {
        const int i = next[r.meeting_id]++;
        const int t = r.meeting_id[8] - '0';
        ASSERT_EQ(r.meeting_id, "meeting-" + std::to_string(t) + "-with-an-id-longer-than-a-short-string");
        EXPECT_EQ(r.start_sample, static_cast<std::uint64_t>(i) * 1000);
        EXPECT_EQ(r.channel, i % 2 ? Channel::System : Channel::Mic);
        EXPECT_EQ(r.samples,
                  block_of(static_cast<float>(t * kBlocks + i), 128 + static_cast<std::size_t>(i % 7) * 64));
    }
    EXPECT_EQ(handoff.waiting_samples(), 0u);
}

TEST(Handoff, APushNeverWaitsForADeliveryAndTheRoomIsBounded) {
    std::mutex gate;
    std::unique_lock closed(gate);
    std::atomic<int> delivered{0};
    std::promise<void> first_started;
    HandoffOptions options;
    options.max_waiting_samples = 10 * 480;
    options.period = 1ms;
    Handoff handoff(
        [&](const HandedBlock&) {
            if (delivered.fetch_add(1) == 0) first_started.set_value();
            std::lock_guard wait_for_gate(gate);
        },
        options);

    ASSERT_TRUE(handoff.push("m", Channel::Mic, 0, block_of(0.1f)));
    ASSERT_EQ(first_started.get_future().wait_for(5s), std::future_status::ready);

    // The delivery of the first block hangs; pushes on another thread still return at once, until the
    // blocks not yet delivered (the hanging one too) fill the room.
    auto pushes = std::async(std::launch::async, [&] {
        std::vector<bool> taken;
        for (int i = 1; i < 12; ++i)
            taken.push_back(
                handoff.push("m", Channel::Mic, static_cast<std::uint64_t>(i) * 480, block_of(0.1f)));
        return taken;
    });
    ASSERT_EQ(pushes.wait_for(5s), std::future_status::ready);
    const std::vector<bool> taken = pushes.get();
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true, true, true, true, true, true, false, false}));
    EXPECT_EQ(delivered.load(), 1);
    EXPECT_EQ(handoff.waiting_samples(), 10u * 480);

    closed.unlock();
    handoff.drain();
    EXPECT_EQ(delivered.load(), 10);
    EXPECT_EQ(handoff.waiting_samples(), 0u);
    EXPECT_TRUE(handoff.push("m", Channel::Mic, 12 * 480, block_of(0.1f)));
}

TEST(Handoff, ADrainDeliversWhatWasPushedBeforeItOnTheCaller) {
    Sink sink;
    HandoffOptions options;
    options.period = 1h;  // the thread never delivers on its own
    options.idle_after = 2h;
    Handoff handoff(sink.deliver(), options);
    for (std::uint64_t i = 0; i < 3; ++i)
        ASSERT_TRUE(handoff.push("m", Channel::System, i * 480, block_of(0.2f)));
    EXPECT_EQ(sink.count(), 0u);
    handoff.drain();
    std::lock_guard lock(sink.mutex);
    ASSERT_EQ(sink.blocks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.blocks[i].start_sample, i * 480);
        EXPECT_EQ(sink.blocks[i].thread, std::this_thread::get_id());
    }
}

TEST(Handoff, ASleepingThreadIsWokenByEachPush) {
    Sink sink;
    HandoffOptions options;
    options.period = 1h;  // only a push's wake delivers
    options.idle_after = 0ms;
    Handoff handoff(sink.deliver(), options);
    for (std::size_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(handoff.push("m", Channel::Mic, i * 480, block_of(0.3f)));
        ASSERT_TRUE(sink.wait_for_count(i + 1)) << "block " << i << " was not delivered";
        if (i % 20 == 0) std::this_thread::sleep_for(2ms);
    }
    std::lock_guard lock(sink.mutex);
    EXPECT_NE(sink.blocks.back().thread, std::this_thread::get_id());
}

TEST(Handoff, TheStopDeliversWhatWaitsAndRefusesLaterPushes) {
    Sink sink;
    HandoffOptions options;
    options.period = 1h;
    options.idle_after = 2h;
    Handoff handoff(sink.deliver(), options);
    ASSERT_TRUE(handoff.push("m", Channel::Mic, 0, block_of(0.4f)));
    ASSERT_TRUE(handoff.push("m", Channel::System, 0, block_of(0.5f)));
    EXPECT_TRUE(handoff.stop());
    EXPECT_EQ(sink.count(), 2u);
    EXPECT_FALSE(handoff.push("m", Channel::Mic, 480, block_of(0.4f)));
    EXPECT_EQ(sink.count(), 2u);
}

}  // namespace
}  // namespace client_core::audio
