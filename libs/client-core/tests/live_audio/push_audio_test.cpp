// MeetingSync's audio operations on a file store: the pushing thread never reaches the store, not even for
// the lookup of its meeting's stored spelling, and the blocks are written under that spelling whatever the
// letter case the capture spells its id in; and a meeting's end waits for the end message that its audio
// socket still owes.
#include "logging/logging.hpp"
#include "meetings/store.hpp"
#include "support/core_api_fake.hpp"
#include "support/live_recorders.hpp"
#include "support/recording_listener.hpp"
#include "support/temp_dir.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/worker.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <thread>

namespace client_core {
namespace {

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

struct Counter {
    std::thread::id thread = std::this_thread::get_id();
    std::atomic<int> statements{0};
};

// Counts the statements that the pushing thread runs.
int count_statement(unsigned, void* context, void*, void*) {
    auto* counter = static_cast<Counter*>(context);
    if (std::this_thread::get_id() == counter->thread) counter->statements.fetch_add(1);
    return 0;
}

TEST(PushAudio, ThePushingThreadRunsNoStatement) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "pelmoset.sqlite").string());
    ASSERT_TRUE(opened.ok());
    std::shared_ptr<meetings::MeetingStore> store = *opened;
    ASSERT_TRUE(store->begin(kMeeting, "Weekly", utils::Timestamp::from_unix_millis(1'700'000'000'000),
                             "team", std::nullopt));

    sync::worker::SyncOptions options;
    options.spawn_worker = false;
    auto sync = std::make_unique<sync::worker::MeetingSync>(
        store, "http://127.0.0.1:9", std::make_shared<testing::RecordingListener>(),
        std::make_shared<test::RecordingTranscripts>(), std::make_shared<test::RecordingStatus>(),
        live::LiveSource::cloud(), "Untitled", options);

    std::string upper = kMeeting;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<float> block(480, 0.1f);  // 10 ms; a chunk takes 20 of them

    Counter counter;
    ASSERT_TRUE(store->with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
        sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &count_statement, &counter);
        return {};
    }));
    // The blocks that finish a chunk queue it, and the queue is written under the stored spelling, by
    // other threads.
    for (std::uint64_t i = 0; i < 25; ++i)
        ASSERT_TRUE(sync->push_audio(upper, meetings::AudioChannel::Mic, i * 480, block));
    EXPECT_EQ(counter.statements.load(), 0);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !*store->has_spooled_audio(kMeeting) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(*store->has_spooled_audio(kMeeting));
    auto frames = store->chunks_from(kMeeting, 0, 0);
    ASSERT_TRUE(frames.ok());
    EXPECT_EQ(frames->size(), 1u);

    ASSERT_TRUE(store->with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
        sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
        return {};
    }));
    sync.reset();
}

TEST(EndMeeting, WaitsForTheOwedEndMessage) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "pelmoset.sqlite").string());
    ASSERT_TRUE(opened.ok());
    std::shared_ptr<meetings::MeetingStore> store = *opened;
    ASSERT_TRUE(store->begin(kMeeting, "Weekly", utils::Timestamp::from_unix_millis(1'700'000'000'000),
                             "team", std::nullopt));
    ASSERT_TRUE(store->mark_remote_open(kMeeting));
    // Its audio went out and was acknowledged, all of it; the end message did not go yet.
    ASSERT_TRUE(store->set_end_message_owed(kMeeting, true));

    testing::CoreApiFake core;
    core.otherwise([](const testing::Received&) { return testing::Reply::json(200, "{}"); });
    sync::worker::SyncOptions options;
    options.api = std::make_shared<sync::http::HttpCoreApi>(core.base_url());
    options.spawn_worker = false;
    // No audio socket answers: the owed end message stays owed.
    auto sync = std::make_unique<sync::worker::MeetingSync>(
        store, "http://127.0.0.1:9", std::make_shared<testing::RecordingListener>(),
        std::make_shared<test::RecordingTranscripts>(), std::make_shared<test::RecordingStatus>(),
        live::LiveSource::cloud(), "Untitled", options);
    sync->set_session(meetings::Session{"session-1", "device-1"});

    logging::Capture capture;
    (void)sync->end_meeting(kMeeting, utils::Timestamp::from_unix_millis(1'700'000'060'000),
                            utils::Duration::from_millis(60'000));
    EXPECT_TRUE(capture.contains("end waits for the meeting's audio and live lines"));
    for (const auto& request : core.received())
        EXPECT_NE(request.path(), std::string("/meetings/") + kMeeting + "/end");
    sync.reset();
}

}  // namespace
}  // namespace client_core
