#include "fixture.hpp"
#include "logging/logging.hpp"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace store_test;
using Kind = meetings::MeetingStoreError::Kind;
namespace logging = client_core::logging;

std::string open_read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreOpen, NewFileGetsEveryMigrationAndReopeningNone) {
    TempDir dir;
    auto path = dir.file("store.db");
    {
        logging::Capture capture;
        auto store = open_store(path);
        ASSERT_TRUE(store);
        auto opened = capture.find("meeting store opened", "client_core::meetings");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].level, logging::Level::Info);
        EXPECT_EQ(opened[0].field("migrations"), std::to_string(meetings::schema::migrations().size()));
        EXPECT_FALSE(capture.contains("ended meetings a previous run left recording"));
    }
    auto conn = raw(path);
    EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM __schema_migrations"),
              static_cast<std::int64_t>(meetings::schema::migrations().size()));

    logging::Capture capture;
    auto again = open_store(path);
    ASSERT_TRUE(again);
    auto opened = capture.find("meeting store opened", "client_core::meetings");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].field("migrations"), "0");
}

TEST(StoreOpen, FileThatIsNoDatabaseIsCorruptedAndLeftAsItWas) {
    TempDir dir;
    auto path = dir.file("garbage.db");
    std::string garbage;
    for (int i = 0; i < 256; ++i) garbage += "these bytes are no database ";
    std::ofstream(path, std::ios::binary) << garbage;

    logging::Capture capture;
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Kind::Corrupted);
    EXPECT_NE(opened.error().message.find("file is not a database"), std::string::npos);
    EXPECT_EQ(opened.error().display(), "storage corrupted: " + opened.error().message);

    auto failed = capture.find("could not migrate the meeting store", "client_core::meetings");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, logging::Level::Error);
    EXPECT_TRUE(failed[0].fields.empty());
    EXPECT_FALSE(capture.contains("meeting store opened"));
    EXPECT_EQ(open_read_bytes(path), garbage);
}

TEST(StoreOpen, PathWithANulIsRefusedAndOpensNothing) {
    TempDir dir;
    const auto prefix = (dir.path() / "store.db").string();
    const std::string path = prefix + std::string("\0-other", 7);

    logging::Capture capture;
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Kind::StorageUnavailable);
    EXPECT_EQ(capture.find("could not open the meeting store", "client_core::meetings").size(), 1u);
    EXPECT_FALSE(fs::exists(prefix));
}

TEST(StoreOpen, PathInAMissingFolderIsStorageUnavailable) {
    TempDir dir;
    auto path = (dir.path() / "missing" / "folder" / "store.db").string();

    logging::Capture capture;
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Kind::StorageUnavailable);
    EXPECT_EQ(opened.error().message, "unable to open database file");

    auto failed = capture.find("could not open the meeting store", "client_core::meetings");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, logging::Level::Error);
    EXPECT_TRUE(failed[0].fields.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(StoreOpen, FailedMigrationKeepsEarlierOnesAndTheNextOpenGoesOn) {
    TempDir dir;
    auto path = dir.file("store.db");
    migrate_prefix(path, 2);
    // A table in the way of migration 3, which also rebuilds `meetings`.
    raw(path)->execute_batch(
        "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
        "VALUES ('01890a5d-ac96-774b-bcce-b302099a8057', 'kept', 1, 2, 1, '');"
        "CREATE TABLE audio_chunks (x TEXT);");

    {
        logging::Capture capture;
        auto opened = meetings::MeetingStore::open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, Kind::MigrationFailed);
        EXPECT_NE(opened.error().message.find("already exists"), std::string::npos) << opened.error().message;
        EXPECT_TRUE(capture.contains("could not migrate the meeting store"));
        EXPECT_FALSE(capture.contains("meeting store opened"));
    }
    {
        auto conn = raw(path);
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM __schema_migrations"), 2);
        // Migration 3 was rolled back as a whole: no half-built table, the old meetings row as it was.
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'meetings_new'"), 0);
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM pragma_table_info('meetings')"), 8);
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM meetings WHERE title = 'kept'"), 1);
        conn->execute_batch("DROP TABLE audio_chunks;");
    }

    logging::Capture capture;
    auto store = open_store(path);
    ASSERT_TRUE(store);
    auto opened = capture.find("meeting store opened");
    ASSERT_EQ(opened.size(), 1u);
    // All but the two that went in before the failed one.
    EXPECT_EQ(opened[0].field("migrations"), std::to_string(meetings::schema::migrations().size() - 2));
    EXPECT_EQ(count_rows(*raw(path), "SELECT COUNT(*) FROM meetings WHERE title = 'kept'"), 1);
}

struct LeftRecording {
    std::optional<std::int64_t> audio_end_sample;
    std::int64_t length_ms;
};

TEST(StoreOpen, RecoveryEndsMeetingsLeftRecordingWithTheirAudioLength) {
    const std::vector<LeftRecording> cases = {
        {23, 0},         {24, 1},         {100, 2},          {47'999, 1'000},
        {48'000, 1'000}, {72'000, 1'500}, {480'000, 10'000}, {std::nullopt, 0},
    };
    TempDir dir;
    auto path = dir.file("store.db");
    ASSERT_TRUE(open_store(path));

    constexpr std::int64_t kStart = 1'790'000'000'000;
    {
        auto conn = raw(path);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            conn->run(
                {"INSERT INTO meetings (id, title, started_at_ms, notes, capture_state, sync_state, "
                 "audio_end_sample, sync_attempts) VALUES (?, 'r', ?, '', 'recording', ?, ?, 4)",
                 {"r" + std::to_string(i), kStart + static_cast<std::int64_t>(i),
                  i % 2 ? "synced" : "pending", cases[i].audio_end_sample}});
        }
        conn->run(
            {"INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes, "
             "capture_state, "
             "sync_state, audio_end_sample) VALUES ('s', 'stopped', ?, ?, 7, '', 'stopped', 'synced', 48000)",
             {kStart, kStart + 7}});
    }

    logging::Capture capture;
    {
        auto reopened = open_store(path);
        ASSERT_TRUE(reopened);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < cases.size(); ++i) expected.push_back("r" + std::to_string(i));
        EXPECT_EQ(reopened->ended_at_open(), expected);
    }
    auto ended = capture.find("ended meetings a previous run left recording", "client_core::meetings");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].level, logging::Level::Info);
    EXPECT_EQ(ended[0].field("meetings"), std::to_string(cases.size()));
    auto each = capture.find("a meeting a previous run left recording ends where its audio ends");
    ASSERT_EQ(each.size(), cases.size());
    EXPECT_EQ(each[0].field("meeting_id"), "r0");

    auto conn = raw(path);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto row = conn->first<sql::decode::I64, sql::decode::I64, sql::decode::Text, sql::decode::Text,
                               sql::decode::I64, sql::decode::OptI64>(
            {"SELECT ended_at_ms, duration_ms, capture_state, sync_state, sync_attempts, audio_end_sample "
             "FROM meetings WHERE id = ?",
             {"r" + std::to_string(i)}});
        ASSERT_TRUE(row);
        auto [ended_at, duration, capture_state, sync_state, attempts, end_sample] = *row;
        SCOPED_TRACE("audio_end_sample " + (cases[i].audio_end_sample
                                                ? std::to_string(*cases[i].audio_end_sample)
                                                : std::string("NULL")));
        EXPECT_EQ(duration, cases[i].length_ms);
        EXPECT_EQ(ended_at, kStart + static_cast<std::int64_t>(i) + cases[i].length_ms);
        EXPECT_EQ(capture_state, "stopped");
        EXPECT_EQ(sync_state, "pending");
        EXPECT_EQ(attempts, 4);
        EXPECT_EQ(end_sample, cases[i].audio_end_sample);
    }
    auto stopped = conn->first<sql::decode::I64, sql::decode::I64, sql::decode::Text>(
        {"SELECT ended_at_ms, duration_ms, sync_state FROM meetings WHERE id = 's'", {}});
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, std::make_tuple(kStart + 7, std::int64_t{7}, std::string("synced")));

    // Nothing is left recording, so the next open ends nothing and says nothing of it.
    logging::Capture next;
    auto again = open_store(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(next.contains("ended meetings a previous run left recording"));
    EXPECT_TRUE(again->ended_at_open().empty());
}

TEST(StoreOpen, FailedRecoveryIsReportedAndChangesNothing) {
    TempDir dir;
    auto path = dir.file("store.db");
    ASSERT_TRUE(open_store(path));
    raw(path)->execute_batch(
        "INSERT INTO meetings (id, title, started_at_ms, notes, capture_state) VALUES ('m', '', 5, '', "
        "'recording');"
        "CREATE TRIGGER refuse BEFORE UPDATE ON meetings BEGIN SELECT RAISE(ABORT, 'recovery refused'); "
        "END;");

    logging::Capture capture;
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), (meetings::MeetingStoreError{Kind::Unexpected, "recovery refused"}));
    EXPECT_TRUE(capture.contains("meeting store opened"));
    auto failed =
        capture.find("could not end the meetings a previous run left recording", "client_core::meetings");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, logging::Level::Error);
    EXPECT_FALSE(capture.contains("ended meetings a previous run left recording"));
    EXPECT_EQ(count_rows(*raw(path), "SELECT COUNT(*) FROM meetings WHERE capture_state = 'recording'"), 1);
}

TEST(StoreOpen, FullDiskIsDiskFullAndStoresNothing) {
    TempDir dir;
    auto store = open_store(dir.file("store.db"));
    ASSERT_TRUE(store);
    auto limit = store->with_connection([](sql::Connection& conn) -> meetings::StoreResult<void> {
        auto pages = conn.value<sql::decode::I64>({"PRAGMA page_count", {}}).value_or(0);
        conn.execute_batch("PRAGMA max_page_count = " + std::to_string(pages + 1));
        return {};
    });
    ASSERT_TRUE(limit.ok());
    auto insert_chunk = [](sql::Connection& conn, std::int64_t seq) {
        conn.run(
            {"INSERT INTO audio_chunks (meeting_id, channel, seq, start_sample, payload) VALUES (?, ?, ?, ?, "
             "?)",
             {"m", "mic", seq, 0, sql::Bytes(256 * 1024, 7)}});
    };
    const meetings::MeetingStoreError full{Kind::DiskFull, "database or disk is full"};

    auto alone = store->with_connection([&](sql::Connection& conn) -> meetings::StoreResult<void> {
        insert_chunk(conn, 0);
        return {};
    });
    ASSERT_FALSE(alone.ok());
    EXPECT_EQ(alone.error(), full);
    EXPECT_EQ(alone.error().display(), "disk full: database or disk is full");

    // Inside a transaction the full disk stays the reported error, and the transaction is over.
    auto in_transaction = store->with_connection([&](sql::Connection& conn) {
        return conn.transaction([&]() -> meetings::StoreResult<void> {
            conn.run({"INSERT INTO teams VALUES ('t', 'n', 0, 1, 1, 0)", {}});
            insert_chunk(conn, 1);
            return {};
        });
    });
    ASSERT_FALSE(in_transaction.ok());
    EXPECT_EQ(in_transaction.error(), full);

    auto rows = store->with_connection([](sql::Connection& conn) {
        return conn.transaction([&]() -> meetings::StoreResult<std::int64_t> {
            return count_rows(conn, "SELECT COUNT(*) FROM audio_chunks") +
                   count_rows(conn, "SELECT COUNT(*) FROM teams");
        });
    });
    ASSERT_TRUE(rows.ok()) << rows.error().debug();
    EXPECT_EQ(*rows, 0);
}

TEST(StoreOpen, OperationsReadTheInjectedClock) {
    TempDir dir;
    std::int64_t now = -5;
    auto store = open_store(dir.file("store.db"), [&now] { return now; });
    ASSERT_TRUE(store);
    EXPECT_EQ(store->now_ms(), -5);
    now = 1'790'000'000'123;
    EXPECT_EQ(store->now_ms(), 1'790'000'000'123);
}

}  // namespace

namespace {

using client_core::utils::Timestamp;

meetings::StoreResult<void> begin_standup(meetings::MeetingStore& store, const char* id) {
    return store.begin(id, "standup", Timestamp::from_unix_millis(1'790'000'000'000), "team", std::nullopt);
}

// The store file and its log and log index as a process killed while they were open leaves them.
void copy_open_files(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::copy_file(from + suffix, to + suffix, fs::copy_options::overwrite_existing);
}

}  // namespace

// A file replaced while its log stayed beside it (a kill, then another file moved over the store's) is
// refused and nothing of it is written: neither the file nor its log and index change.
TEST(StoreOpen, ReplacedFileBesideItsLogIsRefusedAndNothingIsWritten) {
    TempDir dir;
    const auto live = dir.file("live.db");
    const auto path = dir.file("store.db");
    auto store = open_store(live);
    ASSERT_TRUE(store);
    ASSERT_TRUE(begin_standup(*store, "7a0e9a52-31a8-4c57-9bd0-3d1f3c2e0001").ok());
    copy_open_files(live, path);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += "replaced by bytes that are no database ";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << garbage;
    const std::string log = open_read_bytes(path + "-wal");
    const std::string index = open_read_bytes(path + "-shm");

    auto opened = meetings::MeetingStore::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, Kind::Corrupted);
    EXPECT_EQ(open_read_bytes(path), garbage);
    EXPECT_EQ(open_read_bytes(path + "-wal"), log);
    EXPECT_EQ(open_read_bytes(path + "-shm"), index);
}

// A file replaced, moved away or overwritten while the store has it open takes no more writes: the next
// one fails and says why, and the file found under the name is left as it is.
TEST(StoreOpen, FileReplacedWhileOpenIsNoticedAtTheNextWrite) {
    struct Case {
        const char* name;
        void (*replace)(const std::string& path, const std::string& other);
    };
    const Case cases[] = {
        {"another file moved over it",
         [](const std::string& path, const std::string& other) { fs::rename(other, path); }},
        {"moved away", [](const std::string& path, const std::string& other) { fs::rename(path, other); }},
        {"overwritten in place",
         [](const std::string& path, const std::string&) {
             std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << "overwritten in place";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir.file("store.db");
        const auto other = dir.file("other.db");
        std::ofstream(other, std::ios::binary) << "a file the person put here";
        auto store = open_store(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(begin_standup(*store, "7a0e9a52-31a8-4c57-9bd0-3d1f3c2e0001").ok());
        c.replace(path, other);

        logging::Capture capture;
        auto refused = begin_standup(*store, "7a0e9a52-31a8-4c57-9bd0-3d1f3c2e0002");
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, Kind::StorageUnavailable);
        EXPECT_NE(refused.error().message.find("replaced while in use"), std::string::npos)
            << refused.error().message;
        EXPECT_TRUE(capture.contains("the meeting store's file was replaced while open"));
        if (std::string(c.name) == "another file moved over it") {
            EXPECT_EQ(open_read_bytes(path), "a file the person put here");
        }
    }
}
