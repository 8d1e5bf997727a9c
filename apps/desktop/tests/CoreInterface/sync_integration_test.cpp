// The interface through the real library: a MeetingSync on a store in a temporary folder, with a local
// Core API and the replay live source, calls back through the listener tables; destroying it gives each of
// its three listener handles back once.
#include "ClientCore.hpp"
#include "quiet_listeners.hpp"
#include "support/core_api_fake.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace client_core {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMeeting = "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B";

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

using test::StoreHandle;

class Lines final : public TranscriptListener {
  public:
    void line(const TranscriptLine& l) override {
        std::lock_guard lock(mutex);
        lines.push_back(l);
    }
    std::vector<TranscriptLine> all() {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<TranscriptLine> lines;
};

class Statuses final : public LiveStatusListener {
  public:
    void liveStatus(const std::string& meetingId, LiveStatus status) override {
        std::lock_guard lock(mutex);
        seen.emplace_back(meetingId, status);
    }
    std::vector<std::pair<std::string, LiveStatus>> all() {
        std::lock_guard lock(mutex);
        return seen;
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, LiveStatus>> seen;
};

class Remote final : public test::QuietRemoteStatus {
  public:
    void statusChanged(RemoteStatus s) override {
        std::lock_guard lock(mutex);
        statuses.push_back(s);
    }
    std::mutex mutex;
    std::vector<RemoteStatus> statuses;
};

TEST(SyncIntegrationTest, ReplayLinesReachTheListenerAndTeardownFreesEachListenerOnce) {
    test::TempDir dir;
    const std::string reference =
        dir.write("reference.jsonl", R"({"channel":"mic","start_ms":0,"end_ms":500,"text":"hello there"})"
                                     "\n")
            .string();
    testing::CoreApiFake core;
    core.on("PUT", std::string("/meetings/") + kMeeting, testing::Reply::json(200, "{}"));

    const std::size_t maps_before = remoteStatusListenerHandles().size() +
                                    transcriptListenerHandles().size() + liveStatusListenerHandles().size();
    std::weak_ptr<Remote> remote_alive;
    std::weak_ptr<Lines> lines_alive;
    std::weak_ptr<Statuses> statuses_alive;
    {
        StoreHandle store((dir.path() / "pelmoset.sqlite").string());
        const utils::Timestamp started{1'700'000'000, 0};
        calls::meeting_store_begin(store.cloneHandle(), kMeeting, "Weekly", started, "team", std::nullopt);

        auto remote = std::make_shared<Remote>();
        auto lines = std::make_shared<Lines>();
        auto statuses = std::make_shared<Statuses>();
        remote_alive = remote;
        lines_alive = lines;
        statuses_alive = statuses;
        auto owned = std::make_unique<MeetingSync>(store, core.base_url(), remote, lines, statuses,
                                                   LiveSource::replay(reference), "New note");
        {
            MeetingSync& sync = *owned;
            sync.setSession(Session{"session-1", "device-1"});
            EXPECT_EQ(sync.startMeeting(kMeeting, started, "team"), RemoteStatus::Available);

            // A second of the microphone in 10 ms blocks: the replayed line comes back, interim then final.
            for (std::uint64_t at = 0; at < 48000; at += 480)
                EXPECT_TRUE(sync.pushAudio(kMeeting, AudioChannel::Mic, at, std::vector<float>(480, 0.0f)));
            ASSERT_TRUE(eventually([&] {
                for (const TranscriptLine& l : lines->all())
                    if (l.committed) return true;
                return false;
            }));
            const std::vector<TranscriptLine> got = lines->all();
            const TranscriptLine& last = got.back();
            EXPECT_EQ(last.meeting_id, kMeeting);
            EXPECT_EQ(last.channel, AudioChannel::Mic);
            EXPECT_EQ(last.text, "hello there");
            EXPECT_TRUE(last.committed);
            ASSERT_FALSE(statuses->all().empty());
            EXPECT_EQ(statuses->all().front(),
                      (std::pair<std::string, LiveStatus>{kMeeting, LiveStatus::Connecting}));
            {
                std::lock_guard lock(remote->mutex);
                // The start's answer reached the status listener too, through its table.
                EXPECT_NE(
                    std::find(remote->statuses.begin(), remote->statuses.end(), RemoteStatus::Available),
                    remote->statuses.end());
            }
            EXPECT_TRUE(sync.loadResumptions(kMeeting).empty());
        }
        // Our references go; the core's go once its threads have ended.
        ::testing::internal::CaptureStdout();
        owned.reset();
    }
    EXPECT_TRUE(eventually([&] {
        return remote_alive.expired() && lines_alive.expired() && statuses_alive.expired();
    })) << "each listener handle was given back";
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("was missing when it was freed"), std::string::npos)
        << "no handle was freed twice: " << out;
    EXPECT_EQ(remoteStatusListenerHandles().size() + transcriptListenerHandles().size() +
                  liveStatusListenerHandles().size(),
              maps_before);
}

class Refusals final : public test::QuietRemoteStatus {
  public:
    void pullRefused(PulledList list, bool refused) override {
        std::lock_guard lock(mutex);
        seen.emplace_back(list, refused);
    }
    std::vector<std::pair<PulledList, bool>> all() {
        std::lock_guard lock(mutex);
        return seen;
    }
    std::mutex mutex;
    std::vector<std::pair<PulledList, bool>> seen;
};

// A local Core API that answers the reminders' pull with an error status: the refusal reaches the listener
// through the interface, once however many cycles meet it, and its end when the pull is taken again; the
// reminder the store held stays.
TEST(SyncIntegrationTest, TheRefusedRemindersPullIsToldToTheListener) {
    test::TempDir dir;
    testing::CoreApiFake core;
    core.on("GET", "/health",
            testing::Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
    core.on("GET", "/sessions/current", testing::Reply::empty(204));
    core.on("GET", "/folders", testing::Reply::json(200, "[]"));
    core.on("GET", "/meetings", testing::Reply::json(200, "[]"));
    const std::string taken =
        R"({"suggestions":[],"cursor":7,"reminders":[{"id":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a01","team_id":"team",)"
        R"("title":"Pay rent","note":"","position":1.5,"source_keys":[],"version":2,"deleted":false}]})";
    core.on("GET", "/reminders", testing::Reply::json(200, taken));

    StoreHandle store((dir.path() / "pelmoset.sqlite").string());
    auto remote = std::make_shared<Refusals>();
    auto owned = std::make_unique<MeetingSync>(store, core.base_url(), remote, std::make_shared<Lines>(),
                                               std::make_shared<Statuses>(), LiveSource::cloud(), "New note");
    auto pulls = [&] {
        std::size_t n = 0;
        for (const auto& r : core.received()) n += r.path().rfind("/reminders", 0) == 0 ? 1 : 0;
        return n;
    };
    owned->setSession(Session{"session-1", "device-1"});
    ASSERT_TRUE(eventually([&] { return pulls() >= 1; }));

    core.on("GET", "/reminders", testing::Reply::json(503, "{}"));
    for (std::size_t cycle = 0; cycle < 2; ++cycle) {
        const std::size_t before = pulls();
        owned->syncNow();
        ASSERT_TRUE(eventually([&] { return pulls() > before; }));
    }
    ASSERT_TRUE(eventually([&] { return !remote->all().empty(); }));
    EXPECT_EQ(remote->all(), (std::vector<std::pair<PulledList, bool>>{{PulledList::Reminders, true}}));

    core.on("GET", "/reminders", testing::Reply::json(200, taken));
    owned->syncNow();
    ASSERT_TRUE(eventually([&] { return remote->all().size() == 2; }));
    EXPECT_EQ(remote->all().back(), (std::pair<PulledList, bool>{PulledList::Reminders, false}));
    ::testing::internal::CaptureStdout();
    owned.reset();
    (void)::testing::internal::GetCapturedStdout();
}

TEST(SyncIntegrationTest, ContractVersionAndCoreVersion) {
    EXPECT_EQ(core_export_contract_version(), 31u);
    EXPECT_EQ(coreVersion(), "0.6.1");
}

}  // namespace
}  // namespace client_core
