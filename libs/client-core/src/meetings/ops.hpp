// Helpers shared by the meeting store's operations: turning database failures and an operation's own
// refusals into MeetingStoreError, and the row writers that run inside a caller's transaction.
#pragma once

#include "live/lines.hpp"
#include "meetings/conversions.hpp"
#include "meetings/error.hpp"
#include "sql/sql.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::meetings::ops {

// An operation's own refusal inside a transaction: thrown to roll the transaction back, caught by guarded().
using Refusal = sql::Refusal<MeetingStoreError>;

[[noreturn]] inline void refuse(std::string_view message) {
    throw Refusal{MeetingStoreError::invalid_record(message)};
}
[[noreturn]] inline void refuse(MeetingStoreError error) {
    throw Refusal{std::move(error)};
}

// Runs f (which returns a StoreResult) and turns a database failure or a refusal that escapes it into the
// store's error, so that it never leaves the operation as an exception.
template <typename F>
auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const sql::Error& e) {
        return utils::Err{MeetingStoreError::from_database_error(e)};
    } catch (const Refusal& r) {
        return utils::Err{r.error};
    }
}

// The value or a thrown refusal, for conversions inside a transaction.
template <typename T>
T take(StoreResult<T> result) {
    if (!result) refuse(std::move(result).error());
    return std::move(result).value();
}

inline std::int64_t plus_one(std::int64_t v) {
    return v == std::numeric_limits<std::int64_t>::max() ? v : v + 1;
}

// An edit time that is later than the stored one: max(edit, stored + 1).
inline std::int64_t next_stamp(std::int64_t edit_ms, std::int64_t stored_ms) {
    return std::max(edit_ms, plus_one(stored_ms));
}

// The stored id, or the id as given when no meeting has it.
std::string stored_or_given(sql::Connection& db, std::string_view id);

// Deletes a meeting with its audio chunks, transcript lines and resumptions.
void delete_meeting_rows(sql::Connection& db, std::string_view id);

// Every row of the account's local data.
void delete_all_rows(sql::Connection& db);

// Converts every line first ("transcript position is out of range"), then inserts them in statements of at
// most 500 rows; `plain` writes the six-column INSERT OR IGNORE form.
void insert_lines(sql::Connection& db, std::string_view stored_meeting_id,
                  const std::vector<live::StoredTranscriptLine>& lines, bool plain = false);
void insert_line_rows(sql::Connection& db, const std::vector<NewLineRow>& rows, bool plain = false);

}  // namespace client_core::meetings::ops
