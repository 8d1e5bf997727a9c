// The core's local store: one SQLite connection behind the connection lock, the edit bookkeeping behind
// the edits lock, and the clock the operations read.
#pragma once

#include "meetings/error.hpp"
#include "meetings/lock.hpp"
#include "meetings/records.hpp"
#include "reminders/lists.hpp"
#include "reminders/mod.hpp"
#include "reminders/records.hpp"
#include "reminders/remote.hpp"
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
#include <vector>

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

    // Reminders and suggestions, for the application (reminders/mod.cpp).
    utils::Result<std::vector<reminders::ReminderRecord>, reminders::ReminderError> reminders();
    utils::Result<reminders::ReminderRecord, reminders::ReminderError> save_reminder(
        const reminders::ReminderDraft& draft);
    utils::Result<void, reminders::ReminderError> delete_reminder(std::string_view id);
    utils::Result<std::vector<reminders::SuggestionRecord>, reminders::ReminderError> suggestions();
    utils::Result<reminders::ReminderRecord, reminders::ReminderError> accept_suggestion(
        std::string_view suggestion_id, const reminders::ReminderDraft& draft);
    utils::Result<void, reminders::ReminderError> dismiss_suggestion(std::string_view suggestion_id);

    // Lists, list suggestions and move suggestions, for the application (reminders/lists.cpp).
    utils::Result<std::vector<reminders::ListRecord>, reminders::ReminderError> lists();
    utils::Result<std::vector<reminders::ListSuggestionRecord>, reminders::ReminderError> list_suggestions();
    utils::Result<std::vector<reminders::MoveSuggestionRecord>, reminders::ReminderError> move_suggestions();
    utils::Result<reminders::ListRecord, reminders::ReminderError> save_list(const reminders::ListDraft& draft);
    utils::Result<void, reminders::ReminderError> delete_list(std::string_view id);
    utils::Result<reminders::ListRecord, reminders::ReminderError> accept_list_suggestion(
        std::string_view suggestion_id, std::string_view list_id, std::string_view name, std::string_view color);
    utils::Result<void, reminders::ReminderError> accept_move_suggestion(std::string_view id);
    utils::Result<void, reminders::ReminderError> dismiss_list_suggestion(std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> dismiss_move_suggestion(std::string_view id);

    // The reminder sync pass (reminders/lists.cpp, reminders/sync.cpp). Ids are used exactly as given.
    // Lists.
    utils::Result<std::vector<reminders::lists::PendingList>, reminders::ReminderError> pending_lists();
    utils::Result<void, reminders::ReminderError> mark_list_sent(std::string_view id, std::int64_t sent_updated_at_ms,
                                                                 std::int64_t version);
    utils::Result<void, reminders::ReminderError> set_list_version(std::string_view id, std::int64_t version);
    utils::Result<void, reminders::ReminderError> remove_list_row(std::string_view id);
    utils::Result<void, reminders::ReminderError> replace_list_with_server_copy(const reminders::RemoteList& list);
    utils::Result<void, reminders::ReminderError> drop_refused_list(std::string_view id);
    utils::Result<void, reminders::ReminderError> refetch_list(std::string_view id);
    // List-suggestion decisions.
    utils::Result<std::vector<reminders::lists::PendingListDecision>, reminders::ReminderError>
    pending_list_decisions();
    utils::Result<void, reminders::ReminderError> settle_accepted_list_suggestion(std::string_view suggestion_id,
                                                                                  const reminders::RemoteList& list);
    utils::Result<void, reminders::ReminderError> settle_dismissed_list_suggestion(std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> settle_refused_list_suggestion(std::string_view suggestion_id,
                                                                                 bool name_taken);
    // Suggestion decisions.
    utils::Result<std::vector<reminders::PendingDecision>, reminders::ReminderError> pending_decisions();
    utils::Result<void, reminders::ReminderError> clear_reminder_list(std::string_view reminder_id);
    utils::Result<void, reminders::ReminderError> settle_accepted_suggestion(std::string_view suggestion_id,
                                                                             const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> settle_dismissed_suggestion(std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> settle_closed_suggestion(std::string_view suggestion_id);
    // Reminders.
    utils::Result<std::vector<reminders::PendingReminder>, reminders::ReminderError> pending_reminders();
    utils::Result<void, reminders::ReminderError> mark_reminder_sent(std::string_view id,
                                                                     std::int64_t sent_updated_at_ms,
                                                                     std::int64_t version);
    utils::Result<void, reminders::ReminderError> set_reminder_version(std::string_view id, std::int64_t version);
    utils::Result<void, reminders::ReminderError> remove_reminder_row(std::string_view id);
    utils::Result<void, reminders::ReminderError> replace_reminder_with_server_copy(
        const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> rehome_refused_reminder(std::string_view id);
    // Move-suggestion decisions.
    utils::Result<std::vector<reminders::lists::PendingMoveDecision>, reminders::ReminderError>
    pending_move_decisions();
    utils::Result<void, reminders::ReminderError> settle_accepted_move_suggestion(
        std::string_view id, const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> settle_dismissed_move_suggestion(std::string_view id);
    utils::Result<void, reminders::ReminderError> settle_closed_move_suggestion(std::string_view id);
    // Pull.
    utils::Result<std::int64_t, reminders::ReminderError> pull_cursor();
    utils::Result<reminders::AppliedReminderChanges, reminders::ReminderError> apply_reminder_changes(
        const reminders::ReminderChanges& changes);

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
