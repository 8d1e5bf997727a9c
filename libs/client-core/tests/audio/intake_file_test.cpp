// The intake's queue in front of a store on a file: a store held by another writer, a full database, the
// stop, and a process killed while it records.
#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "logging/logging.hpp"
#include "meetings/store.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <random>
#include <thread>

extern char** environ;

namespace client_core::audio {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr std::uint64_t kChunkSamples = 9600;  // 200 ms
constexpr std::uint64_t kBlock = 480;          // 10 ms

std::shared_ptr<meetings::MeetingStore> open_store(const std::string& file, bool begin) {
    auto opened = meetings::MeetingStore::open(file);
    if (!opened.ok()) return nullptr;
    if (begin &&
        !(*opened)->begin(kMeeting, "t", utils::Timestamp::from_unix_millis(1000), "team", std::nullopt).ok())
        return nullptr;
    return std::move(*opened);
}

std::vector<float> block() {
    return std::vector<float>(kBlock, 0.1f);
}

// Each channel's spooled sequence numbers, in the store's order.
std::map<Channel, std::vector<std::uint64_t>> spooled(meetings::MeetingStore& db) {
    std::map<Channel, std::vector<std::uint64_t>> out;
    auto chunks = db.chunks_from(kMeeting, 0, 0);
    if (!chunks.ok()) return out;
    for (const auto& c : *chunks) out[c.channel].push_back(c.seq);
    return out;
}

std::vector<std::uint64_t> count_up(std::uint64_t n) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t i = 0; i < n; ++i) out.push_back(i);
    return out;
}

void exec(meetings::MeetingStore& db, const std::string& sql) {
    (void)db.with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
        sqlite3_exec(c.handle(), sql.c_str(), nullptr, nullptr, nullptr);
        return {};
    });
}

struct IntakeOnAFile : ::testing::Test {
    test::TempDir dir;
    std::string file = (dir.path() / "store.sqlite").string();
    std::shared_ptr<meetings::MeetingStore> db = open_store(file, true);
    logging::Capture capture;

    void SetUp() override { ASSERT_TRUE(db); }
};

TEST_F(IntakeOnAFile, PushesDoNotWaitForABusyStoreAndNothingIsLostOrReordered) {
    Intake intake(spool_store(db));
    std::future<bool> pushed;
    {
        // Another writer (a merge, a slow disk) holds the store for as long as the capture pushes 3 s.
        auto held = db->connection();
        ASSERT_TRUE(held.ok());
        pushed = std::async(std::launch::async, [&] {
            bool all = true;
            for (std::uint64_t at = 0; at < 15 * kChunkSamples; at += kBlock)
                for (Channel channel : {Channel::Mic, Channel::System})
                    all = intake.push(kMeeting, channel, at, block()) && all;
            return all;
        });
        ASSERT_EQ(pushed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(pushed.get());
        // Encoded meanwhile, and waiting for the store.
        for (auto until = std::chrono::steady_clock::now() + 5s;
             intake.queued() < 30 && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(2ms);
        EXPECT_EQ(intake.queued(), 30u);
    }
    ASSERT_TRUE(intake.flush(10s));
    auto stored = spooled(*db);
    EXPECT_EQ(stored[Channel::Mic], count_up(15));
    EXPECT_EQ(stored[Channel::System], count_up(15));
}

TEST_F(IntakeOnAFile, AFullDatabaseKeepsTheChunksQueuedUntilItHasRoomAgain) {
    Intake intake(spool_store(db), {.gather = 0ms, .retry_after = 1h});
    // No page may be added to the file: the database is full.
    exec(*db, "PRAGMA max_page_count = 1");
    bool refused = false;
    std::uint64_t at = 0;
    for (; at < 100 * kChunkSamples && !refused; at += kBlock) {
        refused = !intake.push(kMeeting, Channel::Mic, at, block());
        if (at % kChunkSamples == kChunkSamples - kBlock) (void)intake.flush(5s);
    }
    ASSERT_TRUE(refused);  // reported to the caller, which shows the storage failure
    auto held = capture.find("could not spool audio; holding it to retry");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].field("error").value_or("").find("full"), std::string::npos);
    const std::size_t before = spooled(*db)[Channel::Mic].size();
    EXPECT_GT(intake.queued(), 0u);

    // Later blocks stay queued behind the refused ones.
    for (std::uint64_t end = at + 2 * kChunkSamples; at < end; at += kBlock)
        EXPECT_FALSE(intake.push(kMeeting, Channel::Mic, at, block()));
    EXPECT_EQ(spooled(*db)[Channel::Mic].size(), before);

    exec(*db, "PRAGMA max_page_count = 1073741823");
    intake.retry();
    ASSERT_TRUE(intake.flush(5s));
    EXPECT_EQ(spooled(*db)[Channel::Mic], count_up(at / kChunkSamples));
    EXPECT_TRUE(intake.push(kMeeting, Channel::Mic, at, block()));
}

TEST_F(IntakeOnAFile, TheStopWritesEveryQueuedChunk) {
    {
        Intake intake(spool_store(db), {.gather = 1h});
        for (std::uint64_t at = 0; at < 5 * kChunkSamples; at += kBlock)
            for (Channel channel : {Channel::Mic, Channel::System})
                ASSERT_TRUE(intake.push(kMeeting, channel, at, block()));
        EXPECT_TRUE(spooled(*db).empty());
    }  // the destructor stops it
    auto stored = spooled(*db);
    EXPECT_EQ(stored[Channel::Mic], count_up(5));
    EXPECT_EQ(stored[Channel::System], count_up(5));
}

// Another process locks the store: what it refuses is held aside in its file, and once the store takes it
// all (in order, none twice) the file is gone.
TEST_F(IntakeOnAFile, AudioHeldAsideWhileLockedIsSpooledAndTheFileDropped) {
    Intake intake(spool_store(db), {.gather = 0ms});
    const std::string held = file + "-held-audio";
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (std::uint64_t at = 0; at < 10 * kChunkSamples; at += kBlock)
        for (Channel channel : {Channel::Mic, Channel::System}) (void)intake.push(kMeeting, channel, at, block());
    for (auto until = std::chrono::steady_clock::now() + 15s;
         !std::filesystem::exists(held) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(held));
    sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lock);

    intake.retry();
    ASSERT_TRUE(intake.flush(10s));
    auto stored = spooled(*db);
    EXPECT_EQ(stored[Channel::Mic], count_up(10));
    EXPECT_EQ(stored[Channel::System], count_up(10));
    EXPECT_FALSE(std::filesystem::exists(held));
}

// Another process's exclusive lock refuses the first write at once: the audio is on disk, held aside, well
// before the connection's busy wait would have run out.
TEST_F(IntakeOnAFile, TheFirstRefusalHoldsTheAudioAsideAtOnce) {
    Intake intake(spool_store(db), {.gather = 0ms});
    const std::string held = file + "-held-audio";
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto locked = std::chrono::steady_clock::now();
    for (std::uint64_t at = 0; at < 2 * kChunkSamples; at += kBlock)
        for (Channel channel : {Channel::Mic, Channel::System})
            (void)intake.push(kMeeting, channel, at, block());
    while (!std::filesystem::exists(held) && std::chrono::steady_clock::now() < locked + 10s)
        std::this_thread::sleep_for(10ms);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - locked);
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_LT(waited, 2s) << waited.count() << " ms before the audio was held aside";
    sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    intake.retry();
    ASSERT_TRUE(intake.flush(10s));
    EXPECT_EQ(spooled(*db)[Channel::Mic], count_up(2));
}

// The recording process of the kill tests: pushes both channels in 10 ms blocks at the capture's pace and
// writes the end of what it pushed to descriptor 3 after every block, until it is killed.
TEST(IntakeKillChild, RecordsUntilKilled) {
    const char* file = std::getenv("PELMOSET_INTAKE_KILL_STORE");
    if (!file) GTEST_SKIP() << "run by IntakeOnAFile.AKillLosesAtMostTheQueuesUnwrittenTail";
    auto db = open_store(file, false);
    ASSERT_TRUE(db);
    Intake intake(spool_store(db));
    auto next = std::chrono::steady_clock::now();
    for (std::uint64_t at = 0;; at += kBlock) {
        // A push that a refusing store answers false with is still taken (and held aside).
        for (Channel channel : {Channel::Mic, Channel::System}) (void)intake.push(kMeeting, channel, at, block());
        const std::uint64_t end = at + kBlock;
        ASSERT_EQ(write(3, &end, sizeof end), static_cast<ssize_t>(sizeof end));
        next += 10ms;
        std::this_thread::sleep_until(next);
    }
}

// Starts the recording process of the kill tests on `file`; its pushes' ends arrive on the descriptor
// returned.
pid_t start_recording(const std::string& file, int& ends) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end first: it may be descriptor 3 itself.
    if (fds[0] != 3) posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::string filter = "--gtest_filter=IntakeKillChild.RecordsUntilKilled";
    char* argv[] = {const_cast<char*>("intake-kill-child"), filter.data(), nullptr};
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back("PELMOSET_INTAKE_KILL_STORE=" + file);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ends = fds[0];
    return spawned == 0 ? child : -1;
}

// Reads the pushes' ends until `until` samples were pushed (0: until the descriptor ends).
std::uint64_t pushed_until(int ends, std::uint64_t until, std::uint64_t pushed = 0) {
    for (std::uint64_t end = 0; (until == 0 || pushed < until) &&
                                read(ends, &end, sizeof end) == static_cast<ssize_t>(sizeof end);)
        pushed = end;
    return pushed;
}

// Another process holds the store exclusively while the recording goes on and the recording process is
// killed during the lock: what the store refused was held aside and the next open spools it, so no more
// than the last moments are lost (before, everything since the lock began was, held in memory only).
TEST_F(IntakeOnAFile, AKillDuringAnotherProcesssLockLosesOnlyTheLastMoments) {
    db.reset();
    int ends = -1;
    const pid_t child = start_recording(file, ends);
    ASSERT_GT(child, 0);
    std::uint64_t pushed = pushed_until(ends, 48000);
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::uint64_t locked_at = pushed;
    pushed = pushed_until(ends, locked_at + 8 * 48000, pushed);
    kill(child, SIGKILL);
    pushed = pushed_until(ends, 0, pushed);
    close(ends);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the recording process ended by itself";
    sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lock);

    db = open_store(file, false);
    ASSERT_TRUE(db);
    EXPECT_EQ(capture.find("audio held aside by a previous run spooled").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file + "-held-audio"));
    auto stored = spooled(*db);
    for (Channel channel : {Channel::Mic, Channel::System}) {
        const auto& seqs = stored[channel];
        EXPECT_EQ(seqs, count_up(seqs.size()));
        const std::uint64_t written = seqs.size() * kChunkSamples;
        ASSERT_LE(written, pushed);
        const double lost_ms = static_cast<double>(pushed - written) / 48.0;
        std::printf("killed after %.0f ms of audio, %.0f ms of them under the lock: %s lost %.0f ms\n",
                    pushed / 48.0, (pushed - locked_at) / 48.0, channel == Channel::Mic ? "Mic" : "System",
                    lost_ms);
        EXPECT_LE(lost_ms, 1500.0);
    }
}

TEST_F(IntakeOnAFile, AKillLosesAtMostTheQueuesUnwrittenTail) {
    db.reset();  // the recording process opens the file
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end first: it may be descriptor 3 itself.
    if (fds[0] != 3) posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::string filter = "--gtest_filter=IntakeKillChild.RecordsUntilKilled";
    char* argv[] = {const_cast<char*>("intake-kill-child"), filter.data(), nullptr};
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back("PELMOSET_INTAKE_KILL_STORE=" + file);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);

    // Killed after 3 to 3.5 s of audio, at no particular point of the queue's writes.
    const std::uint64_t kill_at = 3 * 48000 + std::random_device{}() % 24000;
    std::uint64_t pushed = 0;
    while (pushed < kill_at) {
        std::uint64_t end = 0;
        if (read(fds[0], &end, sizeof end) != static_cast<ssize_t>(sizeof end)) break;
        pushed = end;
    }
    kill(child, SIGKILL);
    for (std::uint64_t end = 0; read(fds[0], &end, sizeof end) == static_cast<ssize_t>(sizeof end);)
        pushed = end;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the recording process ended by itself";
    ASSERT_GE(pushed, 3u * 48000);

    db = open_store(file, false);
    ASSERT_TRUE(db);
    auto stored = spooled(*db);
    for (Channel channel : {Channel::Mic, Channel::System}) {
        const auto& seqs = stored[channel];
        ASSERT_FALSE(seqs.empty());
        EXPECT_EQ(seqs, count_up(seqs.size()));  // what was written is whole and in order
        const std::uint64_t written = seqs.size() * kChunkSamples;
        ASSERT_LE(written, pushed);
        const double lost_ms = static_cast<double>(pushed - written) / 48.0;
        RecordProperty(channel == Channel::Mic ? "mic_lost_ms" : "system_lost_ms", std::to_string(lost_ms));
        std::printf("killed after %.0f ms of audio: %s lost %.0f ms\n", pushed / 48.0,
                    channel == Channel::Mic ? "Mic" : "System", lost_ms);
        EXPECT_LE(lost_ms, 1000.0);
    }
}

}  // namespace
}  // namespace client_core::audio
