// The error of the meeting, account, team and folder operations of the store.
#pragma once

#include "feature/names.hpp"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace client_core::sql {
class Error;
}

namespace client_core::meetings {

struct MeetingStoreError {
    // NewerVersion: the file records migrations this build does not know; it is left as it is.
    enum class Kind {
        StorageUnavailable,
        Corrupted,
        DiskFull,
        MigrationFailed,
        InvalidRecord,
        Unexpected,
        NewerVersion
    };

    Kind kind;
    std::string message;

    // Database errors, classified by their complete text: "file is not a database" and "database disk image
    // is malformed" give Corrupted, "database or disk is full" gives DiskFull, anything else the default of
    // the conversion (Unexpected, StorageUnavailable, MigrationFailed). The message is the whole text.
    static MeetingStoreError from_database_error(const sql::Error& error);
    static MeetingStoreError from_open_error(const sql::Error& error);
    static MeetingStoreError from_migration_error(const sql::Error& error);
    static MeetingStoreError from_database_error(std::string_view text);
    static MeetingStoreError from_open_error(std::string_view text);
    static MeetingStoreError from_migration_error(std::string_view text);

    static MeetingStoreError invalid_record(std::string_view message) {
        return {Kind::InvalidRecord, std::string(message)};
    }
    static MeetingStoreError unexpected(std::string_view message) {
        return {Kind::Unexpected, std::string(message)};
    }
    static MeetingStoreError newer_version(std::string_view message) {
        return {Kind::NewerVersion, std::string(message)};
    }

    // "storage corrupted: file is not a database"
    std::string display() const;
    // Corrupted { message: "file is not a database" }
    std::string debug() const;

    bool operator==(const MeetingStoreError&) const = default;
};
FEATURE_NAMES(MeetingStoreError::Kind, StorageUnavailable, Corrupted, DiskFull, MigrationFailed,
              InvalidRecord, Unexpected, NewerVersion)

std::string_view kind_name(MeetingStoreError::Kind kind);

inline std::ostream& operator<<(std::ostream& os, const MeetingStoreError& e) {
    return os << e.display();
}

// A text in double quotes with quotes, backslashes and control characters escaped (\" \\ \n \r \t \0 \u{1b}).
inline std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace client_core::meetings
