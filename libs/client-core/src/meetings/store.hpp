// The core's local store: one SQLite connection behind the connection lock, the edit bookkeeping behind
// the edits lock, and the clock the operations read.
#pragma once

#include "meetings/error.hpp"
#include "meetings/lock.hpp"
#include "meetings/records.hpp"
#include "reminders/records.hpp"
#include "sql/sql.hpp"
#include "utils/result.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace client_core::meetings {

inline constexpr std::string_view kLogTarget = "client_core::meetings";
inline constexpr std::string_view kRemindersLogTarget = "client_core::reminders";

template <typename T>
using StoreResult = utils::Result<T, MeetingStoreError>;

// What local edits and the sync engine's pushes and pulls learn of each other; kept in memory only and
// empty whenever a store opens.
struct EditBookkeeping {
    // Meeting id in lower case → notes version of the last title-and-notes copy taken from the server.
    std::unordered_map<std::string, std::int64_t> received_notes_versions;
    // Meeting id in lower case → version of the last AI-note text taken from the server.
    std::unordered_map<std::string, std::int64_t> received_enhanced_versions;
    // Folder id → folder_edit_generation at its last local change.
    std::unordered_map<std::string, std::uint64_t> folder_edits;
    // Meeting id in lower case → delete_generation at its local deletion.
    std::unordered_map<std::string, std::uint64_t> deleted_meetings;
    std::uint64_t folder_edit_generation = 0;  // raised by one per local folder change
    std::uint64_t delete_generation = 0;       // raised by one per local meeting deletion
};

class MeetingStore {
  public:
    using ConnectionGuard = BreakableLock<sql::Connection>::Held;
    using EditsGuard = BreakableLock<EditBookkeeping>::Held;
    enum class Begin { Deferred, Immediate };

    // Installs the core's logging, opens (or creates) the database file at `path`, applies the missing
    // migrations and ends the meetings a previous run left recording. `clock` gives "now" to the operations.
    static StoreResult<std::shared_ptr<MeetingStore>> open(const std::string& path,
                                                           utils::Clock clock = utils::system_clock());

    MeetingStore(const MeetingStore&) = delete;
    MeetingStore& operator=(const MeetingStore&) = delete;

    // ----- Locks, transactions and time -----

    // The held connection, or Unexpected "connection lock poisoned". Always taken before the edits lock.
    StoreResult<ConnectionGuard> connection() { return connection_.lock(); }
    // The held edit bookkeeping, or Unexpected "edits lock poisoned". Taken alone or inside the connection
    // lock, never the other way round.
    StoreResult<EditsGuard> edits() { return edits_.lock(); }

    // Runs op(sql::Connection&) under the connection lock. op returns a StoreResult; a database error it
    // throws becomes from_database_error. Any other exception escapes and breaks the connection lock.
    template <typename Op>
    auto with_connection(Op&& op) -> decltype(op(std::declval<sql::Connection&>())) {
        auto held = connection();
        if (!held) return utils::Err{std::move(held).error()};
        try {
            return op(**held);
        } catch (const sql::Error& e) {
            return utils::Err{MeetingStoreError::from_database_error(e)};
        }
    }

    // The same for reminder, suggestion and list operations: op returns a Result with ReminderError; a
    // broken lock gives Storage with the lock error's display text, a database error Storage with its text.
    template <typename Op>
    auto with_reminder_connection(Op&& op) -> decltype(op(std::declval<sql::Connection&>())) {
        auto held = connection();
        if (!held) return utils::Err{reminders::ReminderError::from_store_error(held.error())};
        try {
            return op(**held);
        } catch (const sql::Error& e) {
            return utils::Err{reminders::ReminderError::from_database_error(e)};
        }
    }

    // Runs body() in one transaction on the held connection: "BEGIN" (or "BEGIN IMMEDIATE"), "COMMIT"
    // when body returns a value, "ROLLBACK" when it returns an error or throws. Database errors (of BEGIN, of
    // the body, of COMMIT, or of a failing ROLLBACK, which then replaces the body's) are thrown for
    // with_connection to convert.
    template <typename Body>
    static auto transaction(sql::Connection& conn, Body&& body, Begin begin = Begin::Deferred)
        -> decltype(body()) {
        begin == Begin::Immediate ? conn.begin_immediate() : conn.begin();
        std::optional<decltype(body())> result;
        try {
            result.emplace(body());
        } catch (const sql::Error&) {
            roll_back(conn);
            throw;
        } catch (...) {
            conn.rollback_quietly();
            throw;
        }
        if (!result->ok()) {
            roll_back(conn);
            return std::move(*result);
        }
        try {
            conn.commit();
        } catch (const sql::Error&) {
            conn.rollback_quietly();
            throw;
        }
        return std::move(*result);
    }

    // The current time from the store's clock, in milliseconds since the epoch (negative before it).
    std::int64_t now_ms() const { return clock_(); }

    // ----- Meetings, notes, audio, transcripts, resumptions, account, teams and folders -----
    // (meetings/*.cpp)

    // ----- Reminders, suggestions, lists and the reminder sync -----
    // (reminders/*.cpp)

  private:
    MeetingStore(std::unique_ptr<sql::Connection> connection, utils::Clock clock);
    // "ROLLBACK" when a transaction is still open (the database may have ended it on its own already);
    // throws the database error when it fails.
    static void roll_back(sql::Connection& conn);

    BreakableLock<sql::Connection> connection_;
    BreakableLock<EditBookkeeping> edits_;
    utils::Clock clock_;
};

// The id of the `meetings` row that matches `id` in one of its three spellings, exactly as stored, or none.
// Runs on the caller's held connection (inside its transaction); database errors are thrown unconverted.
std::optional<std::string> stored_meeting_id(sql::Connection& conn, std::string_view id);

}  // namespace client_core::meetings
