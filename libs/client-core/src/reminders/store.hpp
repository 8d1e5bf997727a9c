// Reminders and suggestions in the store: the conversions of their rows into records, and the records that
// the reminder sync pass reads from the store and gets back from applying a pull. The operations are
// members of client_core::meetings::MeetingStore.
#pragma once

#include "reminders/records.hpp"
#include "reminders/rows.hpp"
#include "utils/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::reminders {

// A reminder row as the application sees it; Storage when `source_keys` is not a JSON array of strings.
utils::Result<ReminderRecord, ReminderError> to_record(const ReminderRow& row);
utils::Result<SuggestionRecord, ReminderError> to_record(const SuggestionRow& row);

// The meeting a row came from: its source id when the kind is exactly "meeting".
std::optional<std::string> source_meeting_id(const std::optional<std::string>& kind,
                                             const std::optional<std::string>& id);

// The keys as a compact JSON array of strings.
utils::Result<std::string, ReminderError> source_keys_json(const std::vector<std::string>& keys);

// A reminder waiting to be sent, without its source.
struct PendingReminder {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;
    std::string urgency_reason;
    std::optional<std::int64_t> version;
    bool deleted = false;
    std::int64_t updated_at_ms = 0;

    bool operator==(const PendingReminder&) const = default;
};

// The reminder an accepted suggestion made, as the accept sends it.
struct AcceptedReminder {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    double position = 0;
    std::optional<std::string> list_id;

    bool operator==(const AcceptedReminder&) const = default;
};

// A decision on a suggestion still to be sent: accept with the reminder made from it, or dismiss.
struct PendingDecision {
    enum class Kind { Accept, Dismiss };

    Kind kind = Kind::Dismiss;
    std::string suggestion_id;
    std::optional<AcceptedReminder> reminder;  // set for Accept

    static PendingDecision accept(std::string suggestion_id, AcceptedReminder reminder) {
        return {Kind::Accept, std::move(suggestion_id), std::move(reminder)};
    }
    static PendingDecision dismiss(std::string suggestion_id) {
        return {Kind::Dismiss, std::move(suggestion_id), {}};
    }

    bool operator==(const PendingDecision&) const = default;
};

// What applying a pull did: the meetings with newly waiting suggestions (first met first, no repeats) and
// whether any row changed.
struct AppliedReminderChanges {
    std::vector<std::string> suggested_meeting_ids;
    bool changed = false;

    bool operator==(const AppliedReminderChanges&) const = default;
};

}  // namespace client_core::reminders
