// Edits the store refused, kept in a file of their own beside the store as the held audio is: while another
// process holds the store locked, each refused edit the person made (a meeting's title and notes, its AI
// note, its team and folder, a reminder written, completed or deleted) is appended, so that a crash or a
// kill during the lock loses none of them. The next open, and the next edit the store takes, write back in
// order what the file holds (an edit older than the stored one changes nothing) and remove it.
#pragma once

#include "reminders/records.hpp"
#include "sql/sql.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace client_core::meetings {

struct HeldNotes {
    std::string meeting_id;
    std::string title;
    std::string notes;
    std::int64_t edited_ms = 0;
    std::int64_t base_version = 0;
};

struct HeldEnhanced {
    std::string meeting_id;
    std::string body;
    std::int64_t edited_ms = 0;
    std::int64_t base_version = 0;
};

struct HeldPlacement {
    std::string meeting_id;
    std::string team_id;
    std::optional<std::string> folder_id;
};

// A reminder written (new, edited or completed): the checked draft and when it was made.
struct HeldReminder {
    reminders::ReminderDraft draft;
    std::int64_t edited_ms = 0;
};

struct HeldReminderDeletion {
    std::string id;
    std::int64_t edited_ms = 0;
};

using HeldEdit = std::variant<HeldNotes, HeldEnhanced, HeldPlacement, HeldReminder, HeldReminderDeletion>;

// The held edits' file of the store at `store_path`.
std::string held_notes_path(const std::string& store_path);

// Appends the edit in one write, synced; false when the file could not take it.
bool append_held_edit(const std::string& path, const HeldEdit& edit);
inline bool append_held_notes(const std::string& path, const HeldNotes& edit) {
    return append_held_edit(path, HeldEdit{edit});
}

// What the file holds, in the order written, up to a record cut short by the end of a run; a record of a
// kind this build does not know is passed over.
std::vector<HeldEdit> read_held_edits(const std::string& path);

// Writes what the file holds into the store on `db`, in one transaction, each edit only over older ones,
// and removes the file; the number of edits written (0 and the file kept when the store refused them).
// Database errors other than the store's refusal are not thrown.
std::size_t write_held_notes(sql::Connection& db, const std::string& path);

// Whether a database error is another writer's lock refusing the statement.
inline bool refused_by_lock(const sql::Error& e) {
    return (e.code() & 0xff) == SQLITE_BUSY || (e.code() & 0xff) == SQLITE_LOCKED;
}

// While alive, an edit waits a moment for another writer's lock instead of the connection's whole busy
// time: the edit is then held aside at once.
class BriefBusyWait {
  public:
    static constexpr int kWaitMs = 250;
    explicit BriefBusyWait(sql::Connection& db) : handle_(db.handle()) { sqlite3_busy_timeout(handle_, kWaitMs); }
    ~BriefBusyWait() { sqlite3_busy_timeout(handle_, sql::Connection::kBusyTimeoutMs); }
    BriefBusyWait(const BriefBusyWait&) = delete;
    BriefBusyWait& operator=(const BriefBusyWait&) = delete;

  private:
    sqlite3* handle_;
};

// A refused edit appended to the file at `path` (none: nothing is held), logged.
void hold_edit(const std::string& path, const HeldEdit& edit);
// After an edit the store took on `db`: what the file at `path` held goes in after it, logged.
void write_back_held(sql::Connection& db, const std::string& path);

}  // namespace client_core::meetings
