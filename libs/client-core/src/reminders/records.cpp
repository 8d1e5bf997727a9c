#include "reminders/records.hpp"

#include "meetings/error.hpp"
#include "sql/sql.hpp"

namespace client_core::reminders {

using Kind = ReminderError::Kind;

// The text of the store error the database error maps to, with its prefix ("storage corrupted: …").
ReminderError ReminderError::from_database_error(const sql::Error& error) {
    return from_store_error(meetings::MeetingStoreError::from_database_error(error));
}

ReminderError ReminderError::from_store_error(const meetings::MeetingStoreError& error) {
    return storage(error.display());
}

std::string_view kind_name(Kind kind) {
    return feature::name(kind);
}

std::string ReminderError::display() const {
    switch (kind) {
        case Kind::InvalidId:
            return "invalid id";
        case Kind::InvalidPosition:
            return "invalid position";
        case Kind::InvalidTitle:
            return "invalid title";
        case Kind::InvalidNote:
            return "invalid note";
        case Kind::InvalidDue:
            return "invalid due";
        case Kind::InvalidUrgency:
            return "invalid urgency";
        case Kind::InvalidList:
            return "invalid list";
        case Kind::NameTaken:
            return "list name taken";
        case Kind::UnknownTeam:
            return "unknown team";
        case Kind::NotFound:
            return "reminder not found";
        case Kind::Storage:
            return "storage error: " + storage_message;
    }
    return "storage error: " + storage_message;
}

std::string ReminderError::debug() const {
    if (kind == Kind::Storage) return "Storage(" + meetings::debug_quoted(storage_message) + ")";
    return std::string(kind_name(kind));
}

}  // namespace client_core::reminders
