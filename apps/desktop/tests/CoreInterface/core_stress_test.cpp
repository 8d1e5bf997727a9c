// Many threads at once on the interface: handles cloned, used and freed concurrently on the same core
// objects, and listener calls through the core's proxies into the application's tables while handles of
// the same listener are cloned and freed. Meant for AddressSanitizer and ThreadSanitizer.
#include "ClientCore.hpp"
#include "quiet_listeners.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace client_core {
namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 150;

using test::QuietLines;
using test::QuietLive;
using test::StoreHandle;

class Counting final : public test::QuietRemoteStatus {
  public:
    std::atomic<int> statuses{0};
    std::atomic<int> meetings{0};
    void statusChanged(RemoteStatus) override { ++statuses; }
    void meetingsChanged(const std::vector<std::string>& ids) override {
        meetings += static_cast<int>(ids.size());
    }
};

template <typename Body>
void onThreads(Body body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&body, t] { body(t); });
    for (auto& thread : threads) thread.join();
}

TEST(CoreStressTest, HandlesClonedUsedAndFreedConcurrently) {
    test::TempDir dir;
    std::weak_ptr<Counting> listener;
    std::atomic<int> calls_made{0};
    {
        StoreHandle store((dir.path() / "pelmoset.sqlite").string());
        auto remote = std::make_shared<Counting>();
        listener = remote;
        MeetingSync sync(store, "http://127.0.0.1:9", remote, std::make_shared<QuietLines>(),
                         std::make_shared<QuietLive>(), LiveSource::cloud(), "New note");
        remote.reset();
        onThreads([&](int t) {
            for (int i = 0; i < kRounds; ++i) {
                // A method consumes its clone; a bare clone is freed again.
                EXPECT_TRUE(calls::meeting_store_teams(store.cloneHandle()).empty());
                calls::meeting_store_free(store.cloneHandle());
                EXPECT_TRUE(sync.loadResumptions("m" + std::to_string(t)).empty());
                calls::meeting_sync_free(sync.cloneHandle());
                ++calls_made;
            }
        });
    }
    EXPECT_EQ(calls_made.load(), kThreads * kRounds);
    // The sync object's threads end after its last reference; its listener goes with them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listener.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(listener.expired());
}

TEST(CoreStressTest, ListenerCallsWhileItsHandlesComeAndGo) {
    ensureClientCoreInitialized();
    auto listener = std::make_shared<Counting>();
    const std::uint64_t handle = remoteStatusListenerHandles().insert(listener);
    const std::size_t before = remoteStatusListenerHandles().size();
    onThreads([&](int t) {
        CoreCallStatus s{};
        for (int i = 0; i < kRounds; ++i) {
            // As the core calls a listener it was handed: a fresh handle, which the call consumes.
            const std::uint64_t fresh = core_export_remote_status_listener_clone(handle, &s);
            if (t % 2 == 0) {
                core_export_remote_status_listener_status_changed(fresh, lowerValue(RemoteStatus::Outdated),
                                                                  &s);
            } else {
                core_export_remote_status_listener_meetings_changed(
                    fresh, lowerValue(std::vector<std::string>{"a", "b"}), &s);
            }
            // Other objects enter and leave the same map meanwhile.
            const std::uint64_t other =
                lowerListener(std::shared_ptr<RemoteStatusListener>(std::make_shared<Counting>()));
            remoteStatusListenerTable().free(other);
        }
        EXPECT_EQ(s.code, 0);
    });
    EXPECT_EQ(listener->statuses.load(), kThreads / 2 * kRounds);
    EXPECT_EQ(listener->meetings.load(), 2 * (kThreads / 2) * kRounds);
    EXPECT_EQ(remoteStatusListenerHandles().size(), before) << "every fresh handle was given back";
    remoteStatusListenerTable().free(handle);
}

}  // namespace
}  // namespace client_core
