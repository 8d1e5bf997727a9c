// Store files bent from outside with SQLite's own API: a newer build's migration, a schema that ignores an
// insert, a reader and a writer beside the store, damaged pages, a full file system.
#include "fixture.hpp"
#include "logging/logging.hpp"

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace store_test;
using Kind = meetings::MeetingStoreError::Kind;
namespace logging = client_core::logging;
using client_core::utils::Timestamp;

constexpr const char* kLocal = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr const char* kSynced = "01890a5d-ac96-774b-bcce-b302099a8058";
constexpr const char* kSecond = "01890a5d-ac96-774b-bcce-b302099a8059";

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

protocol::AudioChunk chunk(std::uint64_t seq, std::size_t bytes = 200) {
    protocol::AudioChunk c;
    c.channel = protocol::Channel::Mic;
    c.seq = seq;
    c.start_sample = seq * 960 * 50;
    for (int i = 0; i < 50; ++i)
        c.frames.push_back(protocol::Bytes(bytes / 50, static_cast<std::uint8_t>(seq)));
    return c;
}

void begin(meetings::MeetingStore& store, const char* id) {
    ASSERT_TRUE(
        store.begin(id, "a meeting", Timestamp::from_unix_millis(1'790'000'000'000), "team", std::nullopt));
}

TEST(StoreFaults, AStoreMigratedByANewerVersionIsRefusedAndLeftAsItWas) {
    TempDir dir;
    auto path = dir.file("store.db");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        begin(*store, kLocal);
    }
    raw(path)->execute_batch(
        "ALTER TABLE meetings ADD COLUMN newer TEXT NOT NULL DEFAULT 'x';"
        "INSERT INTO __schema_migrations (version) VALUES ('2099-01-01-000001');");
    const std::string before = read_bytes(path);

    logging::Capture capture;
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Kind::NewerVersion);
    EXPECT_EQ(opened.error().display(), "written by a newer version: unknown migration 2099-01-01-000001");
    EXPECT_TRUE(capture.contains("the meeting store was written by a newer version"));
    EXPECT_FALSE(capture.contains("meeting store opened"));
    EXPECT_EQ(read_bytes(path), before);
}

TEST(StoreFaults, ABeginningThatStoresNoRowFailsAndAnExistingOneStillSucceeds) {
    TempDir dir;
    auto path = dir.file("store.db");
    auto store = open_store(path);
    ASSERT_TRUE(store);
    begin(*store, kLocal);
    // A schema the store does not know drops every new row without an error.
    raw(path)->execute_batch(
        "CREATE TRIGGER drop_rows BEFORE INSERT ON meetings BEGIN SELECT RAISE(IGNORE); END;");

    logging::Capture capture;
    auto dropped =
        store->begin(kSecond, "t", Timestamp::from_unix_millis(1'790'000'000'000), "team", std::nullopt);
    ASSERT_FALSE(dropped.ok());
    EXPECT_EQ(dropped.error(), meetings::MeetingStoreError::unexpected("the meeting was not stored"));
    EXPECT_TRUE(capture.contains("meeting recording was not stored"));

    auto again =
        store->begin(kLocal, "t", Timestamp::from_unix_millis(1'790'000'000'000), "team", std::nullopt);
    EXPECT_TRUE(again.ok());
    auto began = capture.find("meeting recording began");
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].field("inserted"), "false");
}

// A reader holding its read transaction for a moment (a backup, an indexer, the sqlite3 shell), then a
// writer holding the write lock for a moment: the recording's chunks wait for them, none is refused.
TEST(StoreFaults, AReaderOrAWriterForAMomentRefusesNoChunk) {
    TempDir dir;
    auto path = dir.file("store.db");
    auto store = open_store(path);
    ASSERT_TRUE(store);
    begin(*store, kLocal);

    std::uint64_t seq = 0;
    for (const char* lock : {"BEGIN; SELECT COUNT(*) FROM audio_chunks;", "BEGIN IMMEDIATE;"}) {
        SCOPED_TRACE(lock);
        std::atomic<bool> held{false};
        std::thread other([&] {
            auto conn = raw(path);
            conn->execute_batch(lock);
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            conn->execute_batch("COMMIT");
        });
        while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // One chunk every 100 ms while the lock is held, as a recording spools them.
        for (int i = 0; i < 10; ++i, ++seq) {
            auto spooled = store->spool_chunk(kLocal, chunk(seq));
            EXPECT_TRUE(spooled) << seq << " " << (spooled ? "" : spooled.error().debug());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        other.join();
    }
    EXPECT_EQ(count_rows(*raw(path), "SELECT COUNT(*) FROM audio_chunks"), 20);
}

// A reader that holds its transaction for longer than any write waits (a backup tool, an indexer, the
// sqlite3 shell) while a recording process spools a chunk and a live line every 20 ms, and is killed in the
// middle of the hold: every write it was told was stored is in the file, and none was refused.
TEST(StoreFaults, AReaderHoldingItsTransactionRefusesNoWriteAndAKillLosesNothingStored) {
    TempDir dir;
    auto path = dir.file("store.db");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        begin(*store, kLocal);
    }
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t recorder = ::fork();
    if (recorder == 0) {
        ::close(told[0]);
        auto opened = meetings::MeetingStore::open(path);
        if (!opened.ok()) ::_exit(1);
        auto store = std::move(opened).value();
        for (std::uint64_t seq = 0;; ++seq) {
            client_core::live::StoredTranscriptLine line;
            line.line_seq = seq;
            line.start_sample = seq * 960;
            line.end_sample = line.start_sample + 960;
            line.text = "line " + std::to_string(seq);
            // A refused write is told as such: the parent fails on it.
            const bool stored =
                store->spool_chunk(kLocal, chunk(seq)).ok() && store->upsert_live_line(kLocal, line).ok();
            const std::uint64_t word = stored ? seq : ~std::uint64_t{0};
            if (::write(told[1], &word, sizeof word) != sizeof word) ::_exit(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ::close(told[1]);
    std::uint64_t last = 0;
    bool refused = false;
    auto read_told = [&] {
        std::uint64_t word = 0;
        if (::read(told[0], &word, sizeof word) != sizeof word) return false;
        if (word == ~std::uint64_t{0})
            refused = true;
        else
            last = word;
        return true;
    };
    ASSERT_TRUE(read_told());

    // The hold outlasts the writer's busy wait; the reader's count stays what it read first.
    auto reader = raw(path);
    reader->execute_batch("BEGIN");
    const auto seen = count_rows(*reader, "SELECT COUNT(*) FROM audio_chunks");
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(sql::Connection::kBusyTimeoutMs + 1500);
    while (std::chrono::steady_clock::now() < until && read_told()) {
    }
    ::kill(recorder, SIGKILL);
    ::waitpid(recorder, nullptr, 0);
    while (read_told()) {
    }
    ::close(told[0]);
    EXPECT_EQ(count_rows(*reader, "SELECT COUNT(*) FROM audio_chunks"), seen);
    reader->execute_batch("COMMIT");
    reader.reset();

    EXPECT_FALSE(refused);
    // The writes went on through the hold: one every 20 ms on an idle disk, a few hundred in all; a disk
    // busy with other writers' syncs makes each one slower, a writer the reader blocked makes none.
    EXPECT_GT(last, 20u);
    auto store = open_store(path);
    ASSERT_TRUE(store);
    auto conn = raw(path);
    const auto chunks = count_rows(*conn, "SELECT COUNT(*) FROM audio_chunks");
    const auto lines = count_rows(*conn, "SELECT COUNT(*) FROM transcript_lines");
    // The kill may fall between a commit and its telling.
    EXPECT_GE(chunks, static_cast<std::int64_t>(last) + 1);
    EXPECT_LE(chunks, static_cast<std::int64_t>(last) + 2);
    EXPECT_GE(lines, static_cast<std::int64_t>(last) + 1);
    EXPECT_LE(lines, static_cast<std::int64_t>(last) + 2);
}

// Overwrites one page of the file with bytes that are no page.
void overwrite_page(const std::string& path, std::int64_t page) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * 4096);
    const std::string junk(4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST(StoreFaults, ADamagedStoreIsKeptAsideAndItsUnsentWorkCopiedIntoANewOne) {
    TempDir dir;
    auto path = dir.file("store.db");
    constexpr std::uint64_t kChunks = 60;
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->adopt({"person", "Ada", "ada@example.com", 0x336699, "team"}));
        begin(*store, kSynced);
        begin(*store, kLocal);
        for (std::uint64_t seq = 0; seq < kChunks; ++seq)
            ASSERT_TRUE(store->spool_chunk(kLocal, chunk(seq, 1800)));
        auto conn = store->connection();
        ASSERT_TRUE(conn);
        (**conn).execute_batch(
            std::string("UPDATE meetings SET capture_state = 'stopped', sync_state = 'synced', "
                        "notes_sync_state = 'synced' WHERE id = '") +
            kSynced + "'; UPDATE meetings SET remote_open = 1 WHERE id = '" + kLocal + "'");
    }
    // One leaf page in the middle of the chunks, and the rows it holds.
    std::int64_t page = 0;
    std::int64_t lost = 0;
    {
        auto conn = raw(path);
        auto leaves = conn->load<sql::decode::I64, sql::decode::I64>(
            {"SELECT pageno, ncell FROM dbstat WHERE name = 'audio_chunks' AND pagetype = 'leaf' ORDER BY "
             "pageno",
             {}});
        ASSERT_GE(leaves.size(), 10u);
        std::tie(page, lost) = leaves[leaves.size() / 2];
        ASSERT_GT(lost, 0);
    }
    overwrite_page(path, page);
    const std::string damaged = read_bytes(path);
    if (const char* keep = std::getenv("PELMOSET_KEEP_DAMAGED"))
        fs::copy_file(path, keep, fs::copy_options::overwrite_existing);

    logging::Capture capture;
    auto store = open_store(path, [] { return std::int64_t{1'797'000'000'000}; });
    ASSERT_TRUE(store);
    const std::string kept = path + ".damaged-20261211T144000Z";
    auto kept_file = store->kept_damaged_file();
    ASSERT_TRUE(kept_file);
    ASSERT_EQ(*kept_file, kept);
    EXPECT_EQ(read_bytes(kept), damaged);
    EXPECT_TRUE(capture.contains("the meeting store failed its integrity check"));
    EXPECT_TRUE(capture.contains("the damaged meeting store was kept aside"));

    auto account = store->account();
    ASSERT_TRUE(account);
    ASSERT_TRUE(*account);
    EXPECT_EQ((*account)->email, "ada@example.com");
    auto conn = raw(path);
    EXPECT_TRUE(conn->quick_check().empty());
    EXPECT_EQ(count_rows(*conn, std::string("SELECT COUNT(*) FROM meetings WHERE id = '") + kLocal + "'"), 1);
    // The synced meeting comes back with the next pull.
    EXPECT_EQ(count_rows(*conn, std::string("SELECT COUNT(*) FROM meetings WHERE id = '") + kSynced + "'"),
              0);
    const auto chunks = count_rows(*conn, "SELECT COUNT(*) FROM audio_chunks");
    EXPECT_LT(chunks, static_cast<std::int64_t>(kChunks));
    EXPECT_GE(chunks, static_cast<std::int64_t>(kChunks) - 6);
    // Every chunk that is not on the damaged page is read.
    EXPECT_EQ(chunks, static_cast<std::int64_t>(kChunks) - lost);
    auto candidates = store->upload_candidates();
    ASSERT_TRUE(candidates);
    EXPECT_EQ(candidates->size(), 1u);

    // Opened again, the new store is sound and nothing more is set aside.
    store.reset();
    auto again = open_store(path);
    ASSERT_TRUE(again);
    auto none = again->kept_damaged_file();
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

// A store that only reads at its open (up to date, nothing left recording) opens without the check and reads
// at once; the check runs when asked for, or before the first write, and a damaged file is then set aside
// as at an open, with the unsent work copied. The first write that finds the damage fails; the next is
// stored in the new file.
TEST(StoreFaults, AnOpenThatOnlyReadsChecksLaterAndStillSetsADamagedFileAside) {
    constexpr std::uint64_t kChunks = 60;
    enum class First { check, write };
    for (const First first : {First::check, First::write}) {
        SCOPED_TRACE(first == First::check ? "asked for" : "before the first write");
        TempDir dir;
        auto path = dir.file("store.db");
        {
            auto store = open_store(path);
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->adopt({"person", "Ada", "ada@example.com", 0x336699, "team"}));
            begin(*store, kLocal);
            for (std::uint64_t seq = 0; seq < kChunks; ++seq)
                ASSERT_TRUE(store->spool_chunk(kLocal, chunk(seq, 1800)));
            auto conn = store->connection();
            ASSERT_TRUE(conn);
            (**conn).execute_batch("UPDATE meetings SET capture_state = 'stopped'");
        }
        std::int64_t page = 0, lost = 0;
        {
            auto conn = raw(path);
            auto leaves = conn->load<sql::decode::I64, sql::decode::I64>(
                {"SELECT pageno, ncell FROM dbstat WHERE name = 'audio_chunks' AND pagetype = 'leaf' ORDER "
                 "BY "
                 "pageno",
                 {}});
            ASSERT_GE(leaves.size(), 10u);
            std::tie(page, lost) = leaves[leaves.size() / 2];
        }
        overwrite_page(path, page);
        const std::string damaged = read_bytes(path);

        logging::Capture capture;
        auto store = open_store(path, [] { return std::int64_t{1'797'000'000'000}; });
        ASSERT_TRUE(store);
        EXPECT_FALSE(capture.contains("the meeting store failed its integrity check"))
            << "checked at the open";
        auto account = store->account();
        ASSERT_TRUE(account);
        ASSERT_TRUE(*account);
        EXPECT_EQ(read_bytes(path), damaged) << "a read changed the file";

        if (first == First::write) {
            auto refused = store->spool_chunk(kLocal, chunk(kChunks, 1800));
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, Kind::Corrupted);
            EXPECT_TRUE(store->spool_chunk(kLocal, chunk(kChunks, 1800)));
        }
        const std::string kept = path + ".damaged-20261211T144000Z";
        // Reported once.
        auto reported = store->check_integrity();
        ASSERT_TRUE(reported);
        EXPECT_EQ(*reported, kept);
        auto again = store->check_integrity();
        ASSERT_TRUE(again);
        EXPECT_FALSE(*again);
        auto kept_file = store->kept_damaged_file();
        ASSERT_TRUE(kept_file);
        ASSERT_EQ(*kept_file, kept);
        EXPECT_EQ(read_bytes(kept), damaged);
        EXPECT_TRUE(capture.contains("the meeting store failed its integrity check"));
        EXPECT_TRUE(capture.contains("the damaged meeting store was kept aside"));

        auto conn = raw(path);
        EXPECT_TRUE(conn->quick_check().empty());
        EXPECT_EQ(count_rows(*conn, std::string("SELECT COUNT(*) FROM meetings WHERE id = '") + kLocal + "'"),
                  1);
        const std::int64_t written = first == First::write ? 1 : 0;
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM audio_chunks"),
                  static_cast<std::int64_t>(kChunks) - lost + written);
        auto reread = store->account();
        ASSERT_TRUE(reread);
        ASSERT_TRUE(*reread);
        EXPECT_EQ((*reread)->email, "ada@example.com");
    }
}

// A sound store whose check was left for later passes it without a trace, and writes as always.
TEST(StoreFaults, ASoundStoreCheckedLaterWritesAsAlways) {
    TempDir dir;
    auto path = dir.file("store.db");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        begin(*store, kLocal);
        auto conn = store->connection();
        ASSERT_TRUE(conn);
        (**conn).execute_batch("UPDATE meetings SET capture_state = 'stopped'");
    }
    logging::Capture capture;
    auto store = open_store(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->spool_chunk(kLocal, chunk(0)));
    auto checked = store->check_integrity();
    ASSERT_TRUE(checked);
    EXPECT_FALSE(*checked);
    auto kept = store->kept_damaged_file();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(*kept);
    EXPECT_FALSE(capture.contains("integrity check"));
    EXPECT_EQ(count_rows(*raw(path), "SELECT COUNT(*) FROM audio_chunks"), 1);
}

// The store on a file system of its own, 3 MB, filled from outside: a chunk is refused as DiskFull while
// it is full, the chunks stored before stay, and once space is freed the same chunk is taken.
TEST(StoreFaults, AFullDiskRefusesChunksAndLosesNoneStored) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    TempDir dir;
    const auto mount_point = dir.path() / "small";
    fs::create_directories(mount_point);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=3m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount_point};

    const auto path = (mount_point / "store.db").string();
    auto store = open_store(path);
    ASSERT_TRUE(store);
    begin(*store, kLocal);
    std::uint64_t seq = 0;
    for (; seq < 20; ++seq) ASSERT_TRUE(store->spool_chunk(kLocal, chunk(seq, 2000)));

    const auto filler = (mount_point / "filler").string();
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    auto refused = store->spool_chunk(kLocal, chunk(seq, 20000));
    for (int i = 0; refused.ok() && i < 50; ++i) refused = store->spool_chunk(kLocal, chunk(++seq, 20000));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Kind::DiskFull) << refused.error().debug();

    fs::remove(filler);
    EXPECT_TRUE(store->spool_chunk(kLocal, chunk(seq, 20000)));
    auto conn = raw(path);
    EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM audio_chunks WHERE seq < 20"), 20);
    EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM audio_chunks WHERE seq = " + std::to_string(seq)), 1);
    conn.reset();
    store.reset();
}

}  // namespace
