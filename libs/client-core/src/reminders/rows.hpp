// The rows the reminder operations read from `reminders` and `suggestions`, with their decoders.
#pragma once

#include "sql/sql.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace client_core::reminders {

// The 14 columns of `reminders` that every reminder read returns, in select order.
struct ReminderRow {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;
    std::optional<std::string> source_kind;
    std::optional<std::string> source_id;
    std::string source_keys = "[]";
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const ReminderRow&) const = default;
};

// The 13 columns of a waiting suggestion, in select order.
struct SuggestionRow {
    std::string id;
    std::string team_id;
    std::string source_kind;
    std::optional<std::string> source_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::string source_keys = "[]";
    std::optional<std::string> list_id;
    std::optional<std::string> proposed_list;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const SuggestionRow&) const = default;
};

// A suggestion as the server sent it, in the column order of its whole-row write.
struct SuggestionWrite {
    std::string id;
    std::string team_id;
    std::string source_kind;
    std::optional<std::string> source_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::string source_keys = "[]";
    std::string state;
    std::optional<std::string> reminder_id;
    std::optional<std::string> list_id;
    std::optional<std::string> proposed_list;
    std::optional<std::string> urgency;
    std::string urgency_reason;
};

// The stored copy of a suggestion that a pull compares with.
struct StoredSuggestion {
    std::string state;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::string source_keys;
    std::optional<std::string> reminder_id;
    std::optional<std::string> decision;
    std::optional<std::string> list_id;
    std::optional<std::string> proposed_list;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const StoredSuggestion&) const = default;
};

namespace decode {

namespace d = sql::decode;

// Builds an aggregate from a tuple of its fields in order.
template <typename T, typename Tuple>
T braced(Tuple&& fields) {
    return std::apply([](auto&&... v) { return T{std::forward<decltype(v)>(v)...}; },
                      std::forward<Tuple>(fields));
}

struct Reminder {
    using type = ReminderRow;
    using Columns = d::Columns<d::Text, d::Text, d::Text, d::Text, d::OptText, d::OptText, d::OptI64,
                               d::Double, d::OptText, d::OptText, d::Text, d::OptText, d::OptText, d::Text>;
    static constexpr int width = Columns::width;
    static type read(const sql::Row& r, int p) { return braced<ReminderRow>(Columns::read(r, p)); }
};

struct Suggestion {
    using type = SuggestionRow;
    using Columns = d::Columns<d::Text, d::Text, d::Text, d::OptText, d::Text, d::Text, d::OptText,
                               d::OptText, d::Text, d::OptText, d::OptText, d::OptText, d::Text>;
    static constexpr int width = Columns::width;
    static type read(const sql::Row& r, int p) { return braced<SuggestionRow>(Columns::read(r, p)); }
};

struct Stored {
    using type = StoredSuggestion;
    using Columns = d::Columns<d::Text, d::Text, d::Text, d::OptText, d::OptText, d::Text, d::OptText,
                               d::OptText, d::OptText, d::OptText, d::OptText, d::Text>;
    static constexpr int width = Columns::width;
    static type read(const sql::Row& r, int p) { return braced<StoredSuggestion>(Columns::read(r, p)); }
};

}  // namespace decode
}  // namespace client_core::reminders
