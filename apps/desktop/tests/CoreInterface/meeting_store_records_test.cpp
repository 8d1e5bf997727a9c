// The store's records, enumerations and errors on the application side: the shared byte layouts read
// leniently, defaults, equality, hashing and the errors' descriptions.
#include "StoreRecords.hpp"
#include "records_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace client_core;
using core_export::codec::DecodeError;
using abi_bytes::Bytes;
using client_core::utils::Duration;
using client_core::utils::Timestamp;
using abi_bytes::be32;
using abi_bytes::be64;
using abi_bytes::cat;
using abi_bytes::text;
using test::lift;
using test::lift_failure;
using test::lower;

template <typename T>
std::size_t hash_of(const T& v) {
    return std::hash<T>{}(v);
}

MeetingRecord sample_meeting() {
    MeetingRecord m;
    m.id = "0190a1b2-0000-7000-8000-000000000001";
    m.title = "Weekly";
    m.started_at = Timestamp{1'700'000'000, 500'000'000};
    m.ended_at = Timestamp{1'700'000'100, 0};
    m.duration = Duration{99, 500'000'000};
    m.notes = "# notes";
    m.team_id = "t";
    m.folder_id = "f";
    m.notes_version = 3;
    m.recorded_by = Recorder{"p", "Ana", 0x00FF00};
    m.last_edited_by = "p";
    m.last_edited_by_name = "Ana";
    m.utc_offset_minutes = 60;
    return m;
}

TEST(MeetingStoreRecordsTest, SharedLayoutsLowerAndLiftOnTheApplicationSide) {
    EXPECT_EQ(lower(TeamCount{"t1", 3}), (Bytes{0, 0, 0, 2, 0x74, 0x31, 0, 0, 0, 3}));
    EXPECT_EQ(lower(MoveSuggestionRecord{"a", "b", "c"}), cat({text("a"), text("b"), text("c")}));
    EXPECT_TRUE(lift<MeetingStoreError>(Bytes{0, 0, 0, 3, 0, 0, 0, 4, 0x66, 0x75, 0x6C, 0x6C}) ==
                (MeetingStoreError{MeetingStoreError::Kind::DiskFull, "full"}));
    EXPECT_TRUE(lift<ReminderError>(Bytes{0, 0, 0, 0x0B, 0, 0, 0, 0}) == ReminderError::storage(""));
    EXPECT_TRUE(lift<ReminderError>(be32(8)) == ReminderError(ReminderError::Kind::NameTaken));

    const MeetingRecord m = sample_meeting();
    EXPECT_EQ(lift<MeetingRecord>(lower(m)), m);
    EXPECT_EQ(lift<std::vector<MeetingRecord>>(cat({be32(2), lower(m), lower(m)})), (std::vector{m, m}));
    EXPECT_EQ(lift<std::vector<MeetingRecord>>(be32(0)), std::vector<MeetingRecord>{});

    // A recorder whose person is gone: the presence bytes 1 and 0 in a row before the name.
    MeetingRecord gone = m;
    gone.recorded_by = Recorder{std::nullopt, "Ana", 1};
    const Bytes tail = cat({be64(3), {1, 0}, text("Ana"), be32(1)});
    const Bytes bytes = lower(gone);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), tail.begin(), tail.end()), bytes.end());
}

TEST(MeetingStoreRecordsTest, DefaultsOfTheInitialisers) {
    MeetingRecord m;
    m.id = "m";
    m.title = "T";
    m.notes = "n";
    m.team_id = "t";
    EXPECT_EQ(m.notes_version, 0);
    EXPECT_FALSE(m.recorded_by || m.last_edited_by || m.last_edited_by_name || m.utc_offset_minutes);
    const Bytes mb = lower(m);
    EXPECT_EQ(Bytes(mb.end() - 12, mb.end()), Bytes(12, 0));

    EXPECT_EQ(EnhancedNote{}.version, 0);

    ReminderDraft d;
    d.id = "r";
    d.position = 1;
    EXPECT_FALSE(d.list_id || d.urgency);
    EXPECT_EQ(d.urgency_reason, "");
    const Bytes db = lower(d);
    EXPECT_EQ(Bytes(db.end() - 6, db.end()), Bytes(6, 0));

    ListDraft ld{"l", "N", "verde", 2};
    ListRecord lr{"l", "N", "verde", 2, 5};
    EXPECT_EQ(lower(lr), cat({lower(ld), be64(5)}));
}

TEST(MeetingStoreRecordsTest, LenientReading) {
    // A boolean byte 2 reads as true; ill-formed UTF-8 is repaired.
    EXPECT_EQ(lift<RemoteTeam>(cat({text("i"), text("N"), be32(1), {2, 0}})),
              (RemoteTeam{"i", "N", 1, true, false}));
    EXPECT_EQ(lift<RemoteFolder>(cat({text("i"), text("t"), {0, 0, 0, 1, 0xFF}, be32(1)})).name,
              "\xEF\xBF\xBD");

    const Bytes meeting = lower(sample_meeting());
    Bytes bad_tag = meeting;
    bad_tag[bad_tag.size() - 3] = 2;
    Bytes longer = meeting;
    longer.push_back(0);

    struct Case {
        const char* name;
        DecodeError::Kind got;
        DecodeError::Kind want;
    };
    const Case cases[] = {
        {"presence byte 2", lift_failure<MeetingRecord>(bad_tag), DecodeError::Kind::UnexpectedOptionalTag},
        {"one byte left", lift_failure<MeetingRecord>(longer), DecodeError::Kind::IncompleteData},
        {"cut short", lift_failure<MeetingRecord>(Bytes(meeting.begin(), meeting.end() - 1)),
         DecodeError::Kind::BufferOverflow},
        {"state 0", lift_failure<EnhancedNote>(cat({be32(0), {0, 0}, be64(0)})),
         DecodeError::Kind::UnexpectedEnumCase},
        {"state 5", lift_failure<EnhancedNote>(cat({be32(5), {0, 0}, be64(0)})),
         DecodeError::Kind::UnexpectedEnumCase},
        {"store error 0", lift_failure<MeetingStoreError>(cat({be32(0), text("")})),
         DecodeError::Kind::UnexpectedEnumCase},
        {"store error 8", lift_failure<MeetingStoreError>(cat({be32(8), text("")})),
         DecodeError::Kind::UnexpectedEnumCase},
        {"reminder error 12", lift_failure<ReminderError>(be32(12)), DecodeError::Kind::UnexpectedEnumCase},
        {"sequence of 3 with 2",
         lift_failure<std::vector<TeamCount>>(
             cat({be32(3), lower(TeamCount{"a", 1}), lower(TeamCount{"b", 2})})),
         DecodeError::Kind::BufferOverflow},
        {"absent account and more", lift_failure<std::optional<LocalAccount>>(Bytes{0, 0}),
         DecodeError::Kind::IncompleteData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(MeetingStoreRecordsTest, EqualityAndHashing) {
    const MeetingRecord a = sample_meeting();
    MeetingRecord b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hash_of(a), hash_of(b));
    b.folder_id.reset();
    EXPECT_NE(a, b);
    EXPECT_NE(hash_of(a), hash_of(b));

    // Positions compare as numbers: both zeros alike, NaN equal to nothing.
    const ListRecord zero{"l", "N", "ouro", 0.0, 1};
    const ListRecord negative_zero{"l", "N", "ouro", -0.0, 1};
    EXPECT_EQ(zero, negative_zero);
    EXPECT_EQ(hash_of(zero), hash_of(negative_zero));
    const ListRecord nan{"l", "N", "ouro", std::numeric_limits<double>::quiet_NaN(), 1};
    EXPECT_FALSE(nan == nan);

    // Sequences compare in order; an absent optional differs from a present empty text.
    ReminderRecord r1{"r", "t", "T", "", {}, {}, {}, 1, {}, {"a", "b"}, {}, {}, ""};
    ReminderRecord r2 = r1;
    r2.source_keys = {"b", "a"};
    EXPECT_NE(r1, r2);
    r2 = r1;
    r2.urgency = "";
    EXPECT_NE(r1, r2);
    EXPECT_NE(hash_of(r1), hash_of(r2));

    EXPECT_EQ(hash_of(ReminderError::storage("x")), hash_of(ReminderError::storage("x")));
    EXPECT_NE(hash_of(ReminderError::storage("x")), hash_of(ReminderError(ReminderError::Kind::NotFound)));
}

TEST(MeetingStoreRecordsTest, ErrorDescriptions) {
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {errorDescription(MeetingStoreError{MeetingStoreError::Kind::DiskFull, "full"}),
         "Pelmoset.MeetingStoreError.DiskFull(message: \"full\")"},
        {errorDescription(MeetingStoreError{MeetingStoreError::Kind::Corrupted, "say \"hi\"\nthen\\go"}),
         "Pelmoset.MeetingStoreError.Corrupted(message: \"say \\\"hi\\\"\\nthen\\\\go\")"},
        {errorDescription(MeetingStoreError{MeetingStoreError::Kind::StorageUnavailable, "ção\t\r"}),
         "Pelmoset.MeetingStoreError.StorageUnavailable(message: \"ção\\t\\r\")"},
        {errorDescription(ReminderError(ReminderError::Kind::NameTaken)), "Pelmoset.ReminderError.NameTaken"},
        {errorDescription(ReminderError(ReminderError::Kind::InvalidDue)),
         "Pelmoset.ReminderError.InvalidDue"},
        {errorDescription(ReminderError::storage("locked")), "Pelmoset.ReminderError.Storage(\"locked\")"},
        {errorDescription(ReminderError::storage("")), "Pelmoset.ReminderError.Storage(\"\")"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
