// Reminder lists, list suggestions and move suggestions in the store: the helpers that run on the locked
// connection (inside the caller's transaction) and the records the reminder sync pass reads.
#pragma once

#include "reminders/records.hpp"
#include "reminders/remote.hpp"
#include "sql/sql.hpp"
#include "utils/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::reminders::lists {

// A list waiting to be sent.
struct PendingList {
    std::string id;
    std::string name;
    std::string color;
    double position = 0;
    std::optional<std::int64_t> version;
    bool deleted = false;
    std::int64_t updated_at_ms = 0;

    bool operator==(const PendingList&) const = default;
};

// A decision on a list suggestion still to be sent: accept with the list made from it (its present name
// and colour, or the ones chosen at the accept when the list row is gone), or dismiss.
struct PendingListDecision {
    enum class Kind { Accept, Dismiss };

    Kind kind = Kind::Dismiss;
    std::string suggestion_id;
    std::string list_id;  // the fields below are empty for Dismiss
    std::string name;
    std::string color;

    bool operator==(const PendingListDecision&) const = default;
};

// A decision on a move suggestion still to be sent.
struct PendingMoveDecision {
    enum class Kind { Accept, Dismiss };

    Kind kind = Kind::Dismiss;
    std::string id;

    bool operator==(const PendingMoveDecision&) const = default;
};

// The sync state, tombstone flag and last change time of a list row.
struct ListState {
    std::string sync_state;
    bool deleted = false;
    std::int64_t updated_at_ms = 0;
};

// The helpers below throw sql::Error for database failures.

// NameTaken when another live list's name has the same name key.
utils::Result<void, ReminderError> check_list_name(sql::Connection& conn, std::string_view id,
                                                   std::string_view name);
std::optional<ListState> list_state(sql::Connection& conn, std::string_view id);
// The list's record with its open count; sql::Error "record not found" when no row has the id.
ListRecord list_record(sql::Connection& conn, std::string_view id);
// Every reminder of the list leaves it; their sync state and change time stay.
void detach_list_reminders(sql::Connection& conn, std::string_view list_id);
// The server's copy: a deleted list removes the row and empties it; otherwise the row is replaced as synced.
void store_remote_list(sql::Connection& conn, const RemoteList& list, std::int64_t now_ms);

// Pulled rows, each true when it changed the store. A pulled list deletion wins over a local change; a
// local change otherwise stays. An offer that holds a local decision is never written over.
bool apply_pulled_list(sql::Connection& conn, const RemoteList& list, std::int64_t now_ms);
bool apply_pulled_list_suggestion(sql::Connection& conn, const RemoteListSuggestion& offer);
bool apply_pulled_move_suggestion(sql::Connection& conn, const RemoteMoveSuggestion& offer);

}  // namespace client_core::reminders::lists
