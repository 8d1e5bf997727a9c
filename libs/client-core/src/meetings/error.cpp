#include "meetings/error.hpp"

#include "sql/sql.hpp"

#include <cstdio>

namespace client_core::meetings {
namespace {

using Kind = MeetingStoreError::Kind;

MeetingStoreError classify(std::string_view text, Kind fallback) {
    Kind kind = fallback;
    if (text.find("file is not a database") != std::string_view::npos)
        kind = Kind::Corrupted;
    else if (text.find("database disk image is malformed") != std::string_view::npos)
        kind = Kind::Corrupted;
    else if (text.find("the database file was replaced while in use") != std::string_view::npos)
        kind = Kind::StorageUnavailable;
    else if (text.find("database or disk is full") != std::string_view::npos)
        kind = Kind::DiskFull;
    return {kind, std::string(text)};
}

}  // namespace

MeetingStoreError MeetingStoreError::from_database_error(std::string_view text) {
    return classify(text, Kind::Unexpected);
}
MeetingStoreError MeetingStoreError::from_open_error(std::string_view text) {
    return classify(text, Kind::StorageUnavailable);
}
MeetingStoreError MeetingStoreError::from_migration_error(std::string_view text) {
    return classify(text, Kind::MigrationFailed);
}
MeetingStoreError MeetingStoreError::from_database_error(const sql::Error& error) {
    return from_database_error(std::string_view(error.what()));
}
MeetingStoreError MeetingStoreError::from_open_error(const sql::Error& error) {
    return from_open_error(std::string_view(error.what()));
}
MeetingStoreError MeetingStoreError::from_migration_error(const sql::Error& error) {
    return from_migration_error(std::string_view(error.what()));
}

std::string_view kind_name(Kind kind) {
    return feature::name(kind);
}

std::string MeetingStoreError::display() const {
    std::string_view prefix;
    switch (kind) {
        case Kind::StorageUnavailable:
            prefix = "storage unavailable: ";
            break;
        case Kind::Corrupted:
            prefix = "storage corrupted: ";
            break;
        case Kind::DiskFull:
            prefix = "disk full: ";
            break;
        case Kind::MigrationFailed:
            prefix = "migration failed: ";
            break;
        case Kind::InvalidRecord:
            prefix = "invalid record: ";
            break;
        case Kind::Unexpected:
            prefix = "unexpected storage error: ";
            break;
        case Kind::NewerVersion:
            prefix = "written by a newer version: ";
            break;
    }
    return std::string(prefix) + message;
}

std::string MeetingStoreError::debug() const {
    return std::string(kind_name(kind)) + " { message: " + debug_quoted(message) + " }";
}


}  // namespace client_core::meetings
