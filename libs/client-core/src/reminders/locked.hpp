// What every reminder, suggestion and list operation shares: the connection lock with its errors turned
// into ReminderError, refusals that roll a transaction back, and the change-time and sync-state rules.
#pragma once

#include "meetings/store.hpp"
#include "reminders/records.hpp"
#include "sql/sql.hpp"
#include "utils/result.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace client_core::reminders::detail {

// Thrown inside an operation to end it with a ReminderError (rolling back the transaction around it).
using Refusal = sql::Refusal<ReminderError>;
[[noreturn]] inline void refuse(ReminderError error) {
    throw Refusal{std::move(error)};
}

// Runs f(connection) under the connection lock; f returns a T or a Result. Database errors become Storage
// with their message, a broken lock Storage with the text of its Unexpected error, a refusal its error.
template <typename T, typename F>
utils::Result<T, ReminderError> locked(meetings::MeetingStore& store, F&& f) {
    return store.with_reminder_connection([&](sql::Connection& conn) -> utils::Result<T, ReminderError> {
        try {
            if constexpr (std::is_void_v<T>) {
                f(conn);
                return {};
            } else {
                return f(conn);
            }
        } catch (const Refusal& r) {
            return utils::Err{r.error};
        }
    });
}

// The store's clock in milliseconds, 0 before the epoch.
inline std::int64_t clock_ms(const meetings::MeetingStore& store) {
    std::int64_t now = store.now_ms();
    return now < 0 ? 0 : now;
}

// The change time of an existing row: the greater of now and the stored time + 1 (saturating).
inline std::int64_t edit_time(std::int64_t now, std::int64_t stored) {
    std::int64_t next = stored == std::numeric_limits<std::int64_t>::max() ? stored : stored + 1;
    return now > next ? now : next;
}

// The writes of a checked draft (a new reminder, or an edit of a live one, at `now`) and of a deletion,
// inside the caller's transaction; a refusal for a deleted or missing reminder or an unknown team.
void write_draft(sql::Connection& conn, const ReminderDraft& draft, std::int64_t now);
void write_deletion(sql::Connection& conn, std::string_view id, std::int64_t now);
// The stored reminder's change time, tombstones included; none for a reminder not stored.
std::optional<std::int64_t> changed_at(sql::Connection& conn, std::string_view id);

// A local change keeps "accepting" and otherwise writes "pending".
inline std::string_view kept_sync_state(std::string_view stored) {
    return stored == "accepting" ? std::string_view("accepting") : std::string_view("pending");
}

}  // namespace client_core::reminders::detail
