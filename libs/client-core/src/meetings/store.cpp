#include "meetings/store.hpp"

#include "logging/logging.hpp"
#include "meetings/file_lock.hpp"
#include "meetings/held_audio.hpp"
#include "meetings/held_notes.hpp"
#include "meetings/salvage.hpp"
#include "meetings/schema.hpp"
#include "meetings/statements.hpp"
#include "sql/builder.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace client_core::meetings {
namespace {

// Ends every meeting left recording: length = whole seconds of its spooled audio × 1000 plus the rest
// rounded to the nearest millisecond, halves upward.
constexpr const char* kRecoveryStatement =
    "UPDATE meetings SET ended_at_ms = started_at_ms + COALESCE(audio_end_sample, 0) / 48000 * 1000 + "
    "(COALESCE(audio_end_sample, 0) % 48000 * 1000 + 24000) / 48000, duration_ms = "
    "COALESCE(audio_end_sample, "
    "0) / 48000 * 1000 + (COALESCE(audio_end_sample, 0) % 48000 * 1000 + 24000) / 48000, capture_state = "
    "'stopped', sync_state = 'pending' WHERE capture_state = 'recording'";


// Whether the file's header names write-ahead-log mode (its read and write versions both 2).
bool written_ahead(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return false;
    return header[18] == 2 && header[19] == 2;
}

// Write-ahead-log mode: a reader elsewhere (a backup, an indexer, the sqlite3 shell) holding a transaction
// for minutes never holds up a commit here. The mode stays with the file; a file that may not be written,
// or that another connection holds in its old mode, keeps its rollback journal.
void log_ahead(sql::Connection& conn) {
    const char* file = sqlite3_db_filename(conn.handle(), "main");
    if (!file || !*file || sqlite3_db_readonly(conn.handle(), "main") == 1) return;
    try {
        auto mode = conn.value<sql::decode::Text>({"PRAGMA journal_mode = WAL", {}});
        if (mode != "wal") {
            logging::warn(kLogTarget, "the meeting store keeps its rollback journal",
                          {{"mode", mode.value_or("")}});
            return;
        }
        // The log is checkpointed into the file as it grows (every 1,000 pages); after a long reader it
        // is cut back to this size.
        conn.execute_batch("PRAGMA journal_size_limit = 4194304");
    } catch (const sql::Error& e) {
        logging::warn(kLogTarget, "the meeting store keeps its rollback journal", {{"error", e.what()}});
    }
}

// Opens the file and takes its lock; the error when either fails, logged.
std::optional<MeetingStoreError> open_locked(const std::string& path, std::unique_ptr<sql::Connection>& conn,
                                             std::optional<StoreFileLock>& file_lock) {
    try {
        conn = sql::Connection::open(path);
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not open the meeting store");
        return MeetingStoreError::from_open_error(e);
    }
    // Until the open succeeds, closing leaves the file as it found it: a log beside a file that was
    // replaced would otherwise be checkpointed into it.
    conn->checkpoint_on_close(false);
    // One store per file: a second one would end the recordings the first is still making. Files of no
    // name (in memory) have nobody to share them with.
    if (const char* file = sqlite3_db_filename(conn->handle(), "main"); file && *file) {
        std::string why;
        file_lock = StoreFileLock::take(file, why);
        if (!file_lock) {
            logging::error(kLogTarget, "could not open the meeting store", {{"reason", why}});
            return MeetingStoreError{MeetingStoreError::Kind::StorageUnavailable, why};
        }
        // A file in write-ahead-log mode that this process may only read cannot be read the usual way
        // when its log cannot be made: it is read as it stands.
        if (sqlite3_db_readonly(conn->handle(), "main") == 1 && written_ahead(file)) {
            const std::string name = file;
            try {
                conn = sql::Connection::open_unchanging(name);
            } catch (const sql::Error& e) {
                logging::error(kLogTarget, "could not open the meeting store", {{"reason", e.what()}});
                return MeetingStoreError::from_open_error(e);
            }
        }
    }
    return std::nullopt;
}

// Reads the file's first page as it stands, without its log and writing nothing (not even a log index): a
// file that is no database is reported before a connection that may write opens it.
// Why the file at `path` is refused before anything opens it for writing, read without changing a byte,
// its mode or its companions: no database at all, or one a newer build migrated. None when it may open.
std::optional<MeetingStoreError> refused_unread(const std::string& path) {
    std::error_code error;
    if (path == ":memory:" || std::filesystem::file_size(path, error) == 0 || error) return std::nullopt;
    try {
        auto conn = sql::Connection::open_unchanging(path);
        conn->value<sql::decode::I64>({"SELECT COUNT(*) FROM sqlite_master", {}});
        auto unknown = conn->unknown_migrations(schema::migrations());
        if (!unknown.empty()) {
            logging::error(kLogTarget, "the meeting store was written by a newer version",
                           {{"migration", unknown.back()}});
            return MeetingStoreError::newer_version("unknown migration " + unknown.back());
        }
    } catch (const sql::Error& e) {
        if (e.code() == SQLITE_NOTADB) {
            logging::error(kLogTarget, "could not migrate the meeting store");
            return MeetingStoreError::from_migration_error(e);
        }
    }
    return std::nullopt;
}

// Why the file is no longer the store's own, checked before each write: a file replaced, moved or
// overwritten while the store has it open would take writes that no later open reads.
void watch_file(sql::Connection& conn, const StoreFileLock& lock, std::string file) {
    conn.check_writes([&lock, file = std::move(file)](sql::Connection&) {
        if (auto why = lock.replaced(file)) {
            logging::error(kLogTarget, "the meeting store's file was replaced while open",
                           {{"reason", *why}});
            throw sql::Error(*why, SQLITE_READONLY_DBMOVED);
        }
    });
}

// Whether a migration of this build is not recorded in the file yet.
bool migrations_pending(sql::Connection& conn) {
    if (!conn.value<sql::decode::Bool>({"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                        "name = '__schema_migrations')",
                                        {}})
             .value_or(false))
        return true;
    std::set<std::string> applied;
    for (auto& [version] : conn.load<sql::decode::Text>({"SELECT version FROM __schema_migrations", {}}))
        applied.insert(std::move(version));
    for (const auto& m : schema::migrations())
        if (!applied.count(m.version())) return true;
    return false;
}

// "PRAGMA quick_check" on the file: whether it is damaged, logged when it is. A database error other than
// damage is thrown.
bool found_damaged(sql::Connection& conn) {
    try {
        auto problems = conn.quick_check();
        if (problems.empty()) return false;
        logging::error(kLogTarget, "the meeting store failed its integrity check",
                       {{"problems", problems.size()}, {"first", problems.front()}});
    } catch (const sql::Error& e) {
        if (MeetingStoreError::from_database_error(e).kind != MeetingStoreError::Kind::Corrupted) throw;
        logging::error(kLogTarget, "the meeting store failed its integrity check", {{"error", e.what()}});
    }
    return true;
}

}  // namespace

MeetingStore::MeetingStore(std::unique_ptr<sql::Connection> connection, utils::Clock clock,
                           std::optional<StoreFileLock> file_lock)
    : file_lock_(std::move(file_lock)),
      connection_(this, 0, "connection lock poisoned", std::move(connection)),
      edits_(this, 1, "edits lock poisoned", std::make_unique<EditBookkeeping>()),
      clock_(std::move(clock)) {}

StoreResult<std::shared_ptr<MeetingStore>> MeetingStore::open(const std::string& path, utils::Clock clock) {
    logging::init();

    // SQLite reads a path only up to its first NUL, which would open another file than the one named.
    if (path.find('\0') != std::string::npos) {
        logging::error(kLogTarget, "could not open the meeting store");
        return utils::Err{
            MeetingStoreError{MeetingStoreError::Kind::StorageUnavailable, "unable to open database file"}};
    }

    if (auto refused = refused_unread(path)) return utils::Err{std::move(*refused)};

    std::unique_ptr<sql::Connection> conn;
    std::optional<StoreFileLock> file_lock;
    if (auto failed = open_locked(path, conn, file_lock)) return utils::Err{std::move(*failed)};

    // A file that a newer build migrated is left exactly as it is: this build would write rows that lack
    // what the newer one requires.
    bool damaged = false;
    bool deferred = false;
    std::string named;
    try {
        auto unknown = conn->unknown_migrations(schema::migrations());
        if (!unknown.empty()) {
            logging::error(kLogTarget, "the meeting store was written by a newer version",
                           {{"migration", unknown.back()}});
            return utils::Err{MeetingStoreError::newer_version("unknown migration " + unknown.back())};
        }
        // The check reads the whole file; an open that only reads leaves it for later (store.hpp).
        if (const char* name = sqlite3_db_filename(conn->handle(), "main")) named = name;
        deferred = !named.empty() && !migrations_pending(*conn) &&
                   !conn->value<sql::decode::Bool>(statements::left_recording()).value_or(false);
        if (!deferred) damaged = found_damaged(*conn);
    } catch (const sql::Error& e) {
        auto error = MeetingStoreError::from_migration_error(e);
        // A header that is no database at all stays as it is; damage further in is set aside below.
        if (error.kind != MeetingStoreError::Kind::Corrupted ||
            std::string_view(e.what()).find("file is not a database") != std::string_view::npos) {
            logging::error(kLogTarget, "could not migrate the meeting store");
            return utils::Err{std::move(error)};
        }
        logging::error(kLogTarget, "the meeting store failed its integrity check", {{"error", e.what()}});
        damaged = true;
    }

    std::optional<std::string> kept;
    if (damaged) {
        const std::string file = sqlite3_db_filename(conn->handle(), "main");
        kept = salvage::kept_name(file, clock());
        conn.reset();
        file_lock.reset();
        if (!salvage::move_aside(file, *kept)) {
            logging::error(kLogTarget, "the damaged meeting store could not be moved aside");
            return utils::Err{
                MeetingStoreError{MeetingStoreError::Kind::Corrupted, "database disk image is malformed"}};
        }
        logging::warn(kLogTarget, "the damaged meeting store was kept aside", {{"path", *kept}});
        if (auto failed = open_locked(path, conn, file_lock)) return utils::Err{std::move(*failed)};
    }

    log_ahead(*conn);

    std::size_t applied = 0;
    try {
        applied = conn->run_migrations(schema::migrations()).size();
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not migrate the meeting store");
        return utils::Err{MeetingStoreError::from_migration_error(e)};
    }
    logging::info(kLogTarget, "meeting store opened", {{"migrations", applied}});

    if (kept) {
        auto counts = salvage::copy_readable(*conn, *kept);
        logging::warn(kLogTarget, "rows of the damaged meeting store copied",
                      {{"copied", counts.copied}, {"unreadable", counts.unreadable}});
    }

    // Audio a previous run held aside while the store was locked is spooled before its meetings end.
    const std::string held = held_audio_path(path);
    if (std::filesystem::exists(held)) {
        const std::size_t spooled = spool_held_audio(*conn, held);
        if (spooled > 0) {
            logging::info(kLogTarget, "audio held aside by a previous run spooled", {{"chunks", spooled}});
        } else if (std::filesystem::exists(held)) {
            logging::warn(kLogTarget, "could not spool the audio a previous run held aside");
        }
    }

    // Notes typed while a previous run found the store locked.
    const std::string held_notes = held_notes_path(path);
    if (const std::size_t written = write_held_notes(*conn, held_notes); written > 0)
        logging::info(kLogTarget, "notes held aside by a previous run written", {{"edits", written}});

    std::int64_t ended = 0;
    std::vector<std::string> recovered;
    try {
        if (conn->value<sql::decode::Bool>(statements::left_recording()).value_or(false)) {
            for (auto& [id] : conn->load<sql::decode::Text>(
                     {"SELECT id FROM meetings WHERE capture_state = 'recording' ORDER BY started_at_ms, id", {}}))
                recovered.push_back(std::move(id));
            ended = conn->run({kRecoveryStatement, {}});
        }
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not end the meetings a previous run left recording");
        return utils::Err{MeetingStoreError::from_database_error(e)};
    }
    if (ended > 0)
        logging::info(kLogTarget, "ended meetings a previous run left recording", {{"meetings", ended}});
    for (const std::string& id : recovered)
        logging::info(kLogTarget, "a meeting a previous run left recording ends where its audio ends",
                      {{"meeting_id", id}});

    conn->checkpoint_on_close(true);
    auto store = std::shared_ptr<MeetingStore>(
        new MeetingStore(std::move(conn), std::move(clock), std::move(file_lock)));
    store->kept_damaged_file_ = std::move(kept);
    store->ended_at_open_ = std::move(recovered);
    store->held_audio_file_ = held;
    store->held_notes_file_ = held_notes;
    store->file_ = named;
    if (store->file_lock_) watch_file(**store->connection_.lock(), *store->file_lock_, named);
    if (deferred) {
        store->integrity_ = Integrity::unchecked;
        MeetingStore* self = store.get();
        auto held = store->connection_.lock();  // new: never broken
        (**held).gate_writes([self](sql::Connection& db) {
            self->integrity_ = Integrity::sound;
            if (!found_damaged(db)) return;
            self->integrity_ = Integrity::damaged;
            throw sql::Error("database disk image is malformed", SQLITE_CORRUPT);
        });
    }
    return store;
}

StoreResult<MeetingStore::ConnectionGuard> MeetingStore::connection() {
    auto held = connection_.lock();
    if (!held || integrity_ != Integrity::damaged) return held;
    if (auto aside = set_damaged_aside(*held); !aside) return utils::Err{std::move(aside).error()};
    return held;
}

StoreResult<std::optional<std::string>> MeetingStore::check_integrity() {
    auto held = connection();
    if (!held) return utils::Err{std::move(held).error()};
    if (integrity_ == Integrity::unchecked) {
        (**held).gate_writes(nullptr);
        try {
            integrity_ = found_damaged(**held) ? Integrity::damaged : Integrity::sound;
        } catch (const sql::Error& e) {
            return utils::Err{MeetingStoreError::from_database_error(e)};
        }
        if (integrity_ == Integrity::damaged)
            if (auto aside = set_damaged_aside(*held); !aside) return utils::Err{std::move(aside).error()};
    }
    return std::exchange(newly_kept_, std::nullopt);
}

StoreResult<void> MeetingStore::release_memory() {
    return with_connection([](sql::Connection& db) -> StoreResult<void> {
        db.release_memory();
        return {};
    });
}

StoreResult<std::optional<std::string>> MeetingStore::kept_damaged_file() {
    auto held = connection();
    if (!held) return utils::Err{std::move(held).error()};
    return kept_damaged_file_;
}

StoreResult<void> MeetingStore::set_damaged_aside(const ConnectionGuard& held) {
    const std::string& file = file_;
    const std::string kept = salvage::kept_name(file, clock_());
    // The damaged connection closes before its files move (closing removes its log by name); a connection
    // of no file stands in meanwhile.
    held.replace(sql::Connection::open(":memory:"));
    file_lock_.reset();
    const bool moved = salvage::move_aside(file, kept);
    std::unique_ptr<sql::Connection> conn;
    std::optional<StoreFileLock> file_lock;
    if (auto failed = open_locked(file, conn, file_lock)) return utils::Err{std::move(*failed)};
    if (!moved) {
        // The damaged file stays in use, and every operation fails on it as it would have.
        logging::error(kLogTarget, "the damaged meeting store could not be moved aside");
        held.replace(std::move(conn));
        file_lock_ = std::move(file_lock);
        return utils::Err{
            MeetingStoreError{MeetingStoreError::Kind::Corrupted, "database disk image is malformed"}};
    }
    logging::warn(kLogTarget, "the damaged meeting store was kept aside", {{"path", kept}});
    log_ahead(*conn);
    try {
        const std::size_t applied = conn->run_migrations(schema::migrations()).size();
        logging::info(kLogTarget, "meeting store opened", {{"migrations", applied}});
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not migrate the meeting store");
        return utils::Err{MeetingStoreError::from_migration_error(e)};
    }
    auto counts = salvage::copy_readable(*conn, kept);
    logging::warn(kLogTarget, "rows of the damaged meeting store copied",
                  {{"copied", counts.copied}, {"unreadable", counts.unreadable}});
    conn->checkpoint_on_close(true);
    file_lock_ = std::move(file_lock);
    if (file_lock_) watch_file(*conn, *file_lock_, file);
    held.replace(std::move(conn));
    integrity_ = Integrity::sound;
    kept_damaged_file_ = kept;
    newly_kept_ = kept;
    return {};
}

std::optional<std::string> stored_meeting_id(sql::Connection& conn, std::string_view id) {
    using M = schema::MeetingsTable;
    return conn.value<sql::decode::Text>(
        sql::select({M::id}).from(M::table).where(sql::in_spellings(M::id, id)).limit(1));
}

}  // namespace client_core::meetings
