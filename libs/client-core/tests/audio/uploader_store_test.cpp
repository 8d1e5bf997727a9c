// The uploader on a file store against the local audio socket: acknowledgements that wait together are
// deleted in one transaction, and the end message owed by a meeting stopped on a chunk boundary outlives
// the process that owed it.
#include "audio/meeting_spool.hpp"
#include "audio/uploader.hpp"
#include "meetings/store.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace client_core::audio::uploader {
namespace {

using namespace std::chrono_literals;
using test::AudioSocketFake;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
const Session session{"session-1", "device-1"};

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

int ends(const std::vector<AudioSocketFake::Event>& events) {
    int n = 0;
    for (const auto& e : events) n += std::holds_alternative<AudioSocketFake::End>(e) ? 1 : 0;
    return n;
}

int chunks(const std::vector<AudioSocketFake::Event>& events) {
    int n = 0;
    for (const auto& e : events) n += std::holds_alternative<AudioSocketFake::Chunk>(e) ? 1 : 0;
    return n;
}

int count_commit(void* count) {
    static_cast<std::atomic<int>*>(count)->fetch_add(1);
    return 0;
}

struct UploaderStoreTest : ::testing::Test {
    test::TempDir dir;
    std::string path = (dir.path() / "pelmoset.sqlite").string();
    AudioSocketFake fake;
    std::shared_ptr<meetings::MeetingStore> db;
    std::shared_ptr<sync::api::SessionSlot> slot = std::make_shared<sync::api::SessionSlot>();
    std::shared_ptr<Uploader> up;
    std::atomic<int> uploaded{0};
    std::atomic<int> commits{0};

    void SetUp() override {
        slot->set(session);
        open();
        ASSERT_TRUE(db->begin(kMeeting, "Weekly", utils::Timestamp::from_unix_millis(1'700'000'000'000),
                              "team", std::nullopt));
        ASSERT_TRUE(db->mark_remote_open(kMeeting));
    }
    void TearDown() override { stop(); }

    void open() {
        auto opened = meetings::MeetingStore::open(path);
        ASSERT_TRUE(opened.ok());
        db = *opened;
    }
    // A new run on the same file, once the uploader's thread has let go of the last one (it may still hold
    // it for a moment after it reports stopped; the file takes one store at a time).
    void reopen() {
        std::weak_ptr<meetings::MeetingStore> last = db;
        db.reset();
        ASSERT_TRUE(eventually([&] { return last.expired(); }));
        // The last reference going is not yet the end of its closing (the log is written into the file
        // first): the lock is free once that is done.
        ASSERT_TRUE(eventually([&] {
            auto opened = meetings::MeetingStore::open(path);
            if (opened.ok()) db = *opened;
            return opened.ok();
        }));
    }
    void start() {
        auto spool = spool_store(db);
        up = std::make_shared<Uploader>(
            std::make_shared<socket::WebSocketConnector>(fake.base_url()), spool,
            std::make_shared<Intake>(spool), slot, [](const std::string&) { return false; },
            [](const Session&, EndReason) {});
        up->spawn([this] { ++uploaded; });
    }
    void stop() {
        if (!up) return;
        up->stop();
        EXPECT_TRUE(up->wait_stopped(10s));
        up.reset();
    }
    void count_commits() {
        ASSERT_TRUE(db->with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
            sqlite3_commit_hook(c.handle(), &count_commit, &commits);
            return {};
        }));
    }
    void spool(Channel channel, std::uint64_t seq) {
        ASSERT_TRUE(db->spool_chunk(kMeeting, AudioChunk{channel, seq, seq * 9600, {protocol::Bytes{1, 2}}}));
    }
    bool spooled() { return *db->has_spooled_audio(kMeeting); }
    void stop_capture() {
        meetings::MeetingRecord record;
        record.id = kMeeting;
        record.title = "Weekly";
        record.started_at = utils::Timestamp::from_unix_millis(1'700'000'000'000);
        record.ended_at = utils::Timestamp::from_unix_millis(1'700'000'060'000);
        record.duration = utils::Duration::from_millis(60'000);
        record.team_id = "team";
        ASSERT_TRUE(db->save(record));
    }
};

TEST_F(UploaderStoreTest, AcknowledgementsWaitingTogetherAreDeletedInOneTransaction) {
    constexpr std::uint64_t kPerChannel = 150;
    fake.set_ack_audio(false);
    for (std::uint64_t seq = 0; seq < kPerChannel; ++seq) {
        spool(Channel::Mic, seq);
        spool(Channel::System, seq);
    }
    start();
    ASSERT_TRUE(fake.wait_for([&](const auto& e) { return chunks(e) == 2 * kPerChannel; }));
    std::this_thread::sleep_for(100ms);  // the refill's own writes are done
    count_commits();

    // The server acknowledges every chunk at once.
    for (std::uint64_t seq = 0; seq < kPerChannel; ++seq) {
        fake.send_ack(Channel::Mic, seq);
        fake.send_ack(Channel::System, seq);
    }
    ASSERT_TRUE(eventually([&] { return db->chunks_from(kMeeting, 0, 0)->empty(); }));
    EXPECT_LE(commits.load(), 10) << "one commit per turn, not one per acknowledgement";
}

TEST_F(UploaderStoreTest, TheOwedEndMessageOutlivesARestartAndHoldsTheEnd) {
    spool(Channel::Mic, 0);
    spool(Channel::Mic, 1);
    start();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return chunks(e) == 2; }));
    ASSERT_TRUE(eventually([&] { return db->chunks_from(kMeeting, 0, 0)->empty(); }));

    // The process ends while recording, on a chunk boundary: nothing is left in the spool but the end.
    stop();
    reopen();  // ends the recording the previous run left open
    ASSERT_TRUE(*db->is_stopped(kMeeting));
    EXPECT_TRUE(spooled()) << "the meeting's end must wait for the owed end message";
    EXPECT_EQ(ends(fake.events()), 0);

    start();
    ASSERT_TRUE(eventually([&] { return uploaded == 1; }));
    EXPECT_EQ(ends(fake.events()), 1);
    EXPECT_EQ(chunks(fake.events()), 2);
    EXPECT_FALSE(spooled());
    EXPECT_FALSE(*db->end_message_owed(kMeeting));
}

TEST_F(UploaderStoreTest, AStoppedMeetingOwesNoSecondEnd) {
    spool(Channel::Mic, 0);
    stop_capture();
    start();
    ASSERT_TRUE(eventually([&] { return uploaded == 1; }));
    EXPECT_FALSE(spooled());
    stop();

    // A new run finds nothing owed.
    reopen();
    EXPECT_FALSE(spooled());
    start();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ends(fake.events()), 1);
    EXPECT_EQ(fake.connections(), 1);
}

}  // namespace
}  // namespace client_core::audio::uploader
