#include "meetings/store.hpp"

#include "logging/logging.hpp"
#include "meetings/file_lock.hpp"
#include "meetings/schema.hpp"
#include "sql/builder.hpp"

#include <sqlite3.h>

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

// Whether any meeting is left recording: asked first, so that opening a store with nothing to recover
// writes nothing (it then opens a read-only file, or one another process is reading).
constexpr const char* kLeftRecordingStatement =
    "SELECT EXISTS (SELECT 1 FROM meetings WHERE capture_state = 'recording')";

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

    std::unique_ptr<sql::Connection> conn;
    try {
        conn = sql::Connection::open(path);
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not open the meeting store");
        return utils::Err{MeetingStoreError::from_open_error(e)};
    }

    // One store per file: a second one would end the recordings the first is still making. Files of no
    // name (in memory) have nobody to share them with.
    std::optional<StoreFileLock> file_lock;
    if (const char* file = sqlite3_db_filename(conn->handle(), "main"); file && *file) {
        std::string why;
        file_lock = StoreFileLock::take(file, why);
        if (!file_lock) {
            logging::error(kLogTarget, "could not open the meeting store", {{"reason", why}});
            return utils::Err{MeetingStoreError{MeetingStoreError::Kind::StorageUnavailable, why}};
        }
    }

    std::size_t applied = 0;
    try {
        applied = conn->run_migrations(schema::migrations()).size();
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not migrate the meeting store");
        return utils::Err{MeetingStoreError::from_migration_error(e)};
    }
    logging::info(kLogTarget, "meeting store opened", {{"migrations", applied}});

    std::int64_t ended = 0;
    try {
        if (conn->value<sql::decode::Bool>({kLeftRecordingStatement, {}}).value_or(false))
            ended = conn->run({kRecoveryStatement, {}});
    } catch (const sql::Error& e) {
        logging::error(kLogTarget, "could not end the meetings a previous run left recording");
        return utils::Err{MeetingStoreError::from_database_error(e)};
    }
    if (ended > 0)
        logging::info(kLogTarget, "ended meetings a previous run left recording", {{"meetings", ended}});

    return std::shared_ptr<MeetingStore>(
        new MeetingStore(std::move(conn), std::move(clock), std::move(file_lock)));
}

std::optional<std::string> stored_meeting_id(sql::Connection& conn, std::string_view id) {
    using M = schema::MeetingsTable;
    return conn.value<sql::decode::Text>(
        sql::select({M::id}).from(M::table).where(sql::in_spellings(M::id, id)).limit(1));
}

}  // namespace client_core::meetings
