// The records of reminders, lists and suggestions that the store takes and returns, and the error of the
// reminder, suggestion and list operations. Fields keep their declaration order; records check nothing.
#pragma once

#include "feature/names.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::sql {
class Error;
}
namespace client_core::meetings {
struct MeetingStoreError;
}

namespace client_core::reminders {

// A reminder as the application saves it.
struct ReminderDraft {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;  // "YYYY-MM-DD"
    std::optional<std::string> due_time;  // "HH:MM"
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;  // "low", "medium" or "high"
    std::string urgency_reason;          // empty when the person set the urgency

    bool operator==(const ReminderDraft&) const = default;
};

struct ReminderRecord {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;
    std::optional<std::string> source_meeting_id;
    std::vector<std::string> source_keys;
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const ReminderRecord&) const = default;
};

// A reminder the server suggests from a meeting, waiting for the person.
struct SuggestionRecord {
    std::string id;
    std::string team_id;
    std::optional<std::string> source_meeting_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::vector<std::string> source_keys;
    std::optional<std::string> list_id;
    std::optional<std::string> proposed_list;  // a new list's name, when list_id is empty
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const SuggestionRecord&) const = default;
};

struct ListDraft {
    std::string id;
    std::string name;
    std::string color;  // "jacinto", "verde", "ouro", "barro" or "grafite"
    double position = 0;

    bool operator==(const ListDraft&) const = default;
};

struct ListRecord {
    std::string id;
    std::string name;
    std::string color;
    double position = 0;
    std::int64_t open_count = 0;  // reminders neither completed nor deleted

    bool operator==(const ListRecord&) const = default;
};

// An offer to make a list out of reminders that share a subject.
struct ListSuggestionRecord {
    std::string id;
    std::string name;
    std::string color;
    std::int64_t item_count = 0;

    bool operator==(const ListSuggestionRecord&) const = default;
};

// An offer to move an open reminder without a list into a list.
struct MoveSuggestionRecord {
    std::string id;
    std::string reminder_id;
    std::string list_id;

    bool operator==(const MoveSuggestionRecord&) const = default;
};

struct ReminderError {
    enum class Kind {
        InvalidId,
        InvalidPosition,
        InvalidTitle,
        InvalidNote,
        InvalidDue,
        InvalidUrgency,
        InvalidList,
        NameTaken,
        UnknownTeam,
        NotFound,
        Storage,
    };

    Kind kind;
    std::string storage_message;  // the text of Storage; empty for the other cases

    ReminderError(Kind k) : kind(k) {}  // a case without text converts to its error
    static ReminderError storage(std::string_view message) {
        ReminderError e(Kind::Storage);
        e.storage_message = std::string(message);
        return e;
    }
    // A failure of the database layer: Storage with the display text of the store error it maps to.
    static ReminderError from_database_error(const sql::Error& error);
    // A store failure (a broken connection lock): Storage with the error's display text.
    static ReminderError from_store_error(const meetings::MeetingStoreError& error);

    // "invalid id", …, "storage error: " + text
    std::string display() const;
    // InvalidId, …, Storage("text")
    std::string debug() const;

    bool operator==(const ReminderError&) const = default;
};
FEATURE_NAMES(ReminderError::Kind, InvalidId, InvalidPosition, InvalidTitle, InvalidNote, InvalidDue,
              InvalidUrgency, InvalidList, NameTaken, UnknownTeam, NotFound, Storage)

std::string_view kind_name(ReminderError::Kind kind);

inline std::ostream& operator<<(std::ostream& os, const ReminderError& e) {
    return os << e.display();
}

}  // namespace client_core::reminders
