#include "meetings/error.hpp"
#include "meetings/store.hpp"
#include "reminders/records.hpp"
#include "sql/sql.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using client_core::meetings::MeetingStoreError;
using client_core::reminders::ReminderError;
using Kind = MeetingStoreError::Kind;
namespace sql = client_core::sql;

struct Classified {
    std::string text;
    Kind operation;
    Kind open;
    Kind migration;
};

TEST(MeetingStoreError, ClassifiesDatabaseErrorsBySubstringsOfTheirWholeText) {
    const std::vector<Classified> cases = {
        {"file is not a database", Kind::Corrupted, Kind::Corrupted, Kind::Corrupted},
        {"database disk image is malformed", Kind::Corrupted, Kind::Corrupted, Kind::Corrupted},
        {"database or disk is full", Kind::DiskFull, Kind::DiskFull, Kind::DiskFull},
        {"while reading: file is not a database (26)", Kind::Corrupted, Kind::Corrupted, Kind::Corrupted},
        // The first rule that matches decides.
        {"database or disk is full; database disk image is malformed", Kind::Corrupted, Kind::Corrupted,
         Kind::Corrupted},
        // Case-sensitive.
        {"Database Or Disk Is Full", Kind::Unexpected, Kind::StorageUnavailable, Kind::MigrationFailed},
        {"unable to open database file", Kind::Unexpected, Kind::StorageUnavailable, Kind::MigrationFailed},
        {"database is locked", Kind::Unexpected, Kind::StorageUnavailable, Kind::MigrationFailed},
        {"Error deserializing field 'title': Unexpected null for non-null column", Kind::Unexpected,
         Kind::StorageUnavailable, Kind::MigrationFailed},
        {"", Kind::Unexpected, Kind::StorageUnavailable, Kind::MigrationFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sql::Error error(c.text);
        EXPECT_EQ(MeetingStoreError::from_database_error(error), (MeetingStoreError{c.operation, c.text}));
        EXPECT_EQ(MeetingStoreError::from_open_error(error), (MeetingStoreError{c.open, c.text}));
        EXPECT_EQ(MeetingStoreError::from_migration_error(error), (MeetingStoreError{c.migration, c.text}));
    }
}

TEST(MeetingStoreError, DisplayAndDebugForms) {
    struct Case {
        Kind kind;
        std::string display;
        std::string debug;
    };
    const std::vector<Case> cases = {
        {Kind::StorageUnavailable, "storage unavailable: m", "StorageUnavailable { message: \"m\" }"},
        {Kind::Corrupted, "storage corrupted: m", "Corrupted { message: \"m\" }"},
        {Kind::DiskFull, "disk full: m", "DiskFull { message: \"m\" }"},
        {Kind::MigrationFailed, "migration failed: m", "MigrationFailed { message: \"m\" }"},
        {Kind::InvalidRecord, "invalid record: m", "InvalidRecord { message: \"m\" }"},
        {Kind::Unexpected, "unexpected storage error: m", "Unexpected { message: \"m\" }"},
    };
    for (const auto& c : cases) {
        MeetingStoreError e{c.kind, "m"};
        EXPECT_EQ(e.display(), c.display);
        EXPECT_EQ(e.debug(), c.debug);
    }
    EXPECT_EQ(MeetingStoreError::from_open_error("file is not a database").display(),
              "storage corrupted: file is not a database");
    MeetingStoreError odd{Kind::Unexpected, "say \"hi\"\nback\\slash\ttab"};
    EXPECT_EQ(odd.debug(), "Unexpected { message: \"say \\\"hi\\\"\\nback\\\\slash\\ttab\" }");
    EXPECT_EQ(odd.display(), "unexpected storage error: say \"hi\"\nback\\slash\ttab");
}

TEST(MeetingStoreError, InvalidRecordCopiesItsMessage) {
    std::string text = "id is not a UUID";
    auto e = MeetingStoreError::invalid_record(text);
    text.clear();
    EXPECT_EQ(e, (MeetingStoreError{Kind::InvalidRecord, "id is not a UUID"}));
}

TEST(ReminderError, DisplayDebugAndConversions) {
    using RK = ReminderError::Kind;
    struct Case {
        RK kind;
        std::string display;
        std::string debug;
    };
    const std::vector<Case> cases = {
        {RK::InvalidId, "invalid id", "InvalidId"},
        {RK::InvalidPosition, "invalid position", "InvalidPosition"},
        {RK::InvalidTitle, "invalid title", "InvalidTitle"},
        {RK::InvalidNote, "invalid note", "InvalidNote"},
        {RK::InvalidDue, "invalid due", "InvalidDue"},
        {RK::InvalidUrgency, "invalid urgency", "InvalidUrgency"},
        {RK::InvalidList, "invalid list", "InvalidList"},
        {RK::NameTaken, "list name taken", "NameTaken"},
        {RK::UnknownTeam, "unknown team", "UnknownTeam"},
        {RK::NotFound, "reminder not found", "NotFound"},
    };
    for (const auto& c : cases) {
        ReminderError e(c.kind);
        EXPECT_EQ(e.display(), c.display);
        EXPECT_EQ(e.debug(), c.debug);
    }
    EXPECT_EQ(ReminderError::storage("locked").display(), "storage error: locked");
    EXPECT_EQ(ReminderError::storage("locked").debug(), "Storage(\"locked\")");
    EXPECT_EQ(ReminderError::storage("").debug(), "Storage(\"\")");

    EXPECT_EQ(ReminderError::from_database_error(sql::Error("database is locked")),
              ReminderError::storage("unexpected storage error: database is locked"));
    EXPECT_EQ(ReminderError::from_database_error(sql::Error("file is not a database")),
              ReminderError::storage("storage corrupted: file is not a database"));
    EXPECT_EQ(ReminderError::from_store_error(MeetingStoreError::unexpected("connection lock poisoned")),
              ReminderError::storage("unexpected storage error: connection lock poisoned"));
    EXPECT_NE(ReminderError(RK::NotFound), ReminderError::storage(""));
}

}  // namespace
