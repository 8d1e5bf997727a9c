// The store's records, enumerations and errors in the interface encoding, as the core writes them and reads
// them strictly: worked byte vectors, field layouts and the failure texts of broken buffers.
#include "bytes.hpp"
#include "core_export/records_store.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace core_export_store_test;
using namespace client_core::core_export::codec;
namespace meetings = client_core::meetings;
namespace reminders = client_core::reminders;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

template <typename T>
void expect_round_trip(const T& value, const Bytes& bytes) {
    EXPECT_EQ(write_whole(value, Side::Core), bytes);
    EXPECT_EQ(read_whole<T>(bytes.data(), bytes.size(), Side::Core), value);
}

template <typename T>
DecodeError strict_failure(const Bytes& bytes) {
    return client_core::abi_bytes::decode_failure<T>(bytes, Side::Core);
}

meetings::MeetingRecord full_meeting() {
    meetings::MeetingRecord m;
    m.id = "m";
    m.title = "T";
    m.started_at = Timestamp{1'700'000'000, 250'000'000};
    m.ended_at = Timestamp{1'700'000'060, 0};
    m.duration = Duration{59, 750'000'000};
    m.notes = "n";
    m.team_id = "t";
    m.folder_id = "f";
    m.notes_version = 7;
    m.recorded_by = meetings::Recorder{std::nullopt, "R", 0x112233};
    m.last_edited_by = "e";
    m.last_edited_by_name = "E";
    m.utc_offset_minutes = -180;
    return m;
}

TEST(StoreRecordsTest, WorkedVectors) {
    expect_round_trip(meetings::TeamCount{"t1", 3}, Bytes{0, 0, 0, 2, 0x74, 0x31, 0, 0, 0, 3});
    expect_round_trip(std::vector<meetings::TeamCount>{{"abc", 2}}, cat({be32(1), text("abc"), be32(2)}));
    expect_round_trip(std::vector<meetings::TeamCount>{}, Bytes{0, 0, 0, 0});
    expect_round_trip(std::optional<meetings::LocalAccount>{}, Bytes{0});

    const Bytes move = cat({text("a"), text("b"), text("c")});
    EXPECT_EQ(move.size(), 15u);
    expect_round_trip(reminders::MoveSuggestionRecord{"a", "b", "c"}, move);
    expect_round_trip(std::vector<reminders::MoveSuggestionRecord>{{"a", "b", "c"}}, cat({be32(1), move}));

    expect_round_trip(meetings::MeetingStoreError{meetings::MeetingStoreError::Kind::DiskFull, "full"},
                      Bytes{0, 0, 0, 3, 0, 0, 0, 4, 0x66, 0x75, 0x6C, 0x6C});
    expect_round_trip(reminders::ReminderError::storage(""), Bytes{0, 0, 0, 0x0B, 0, 0, 0, 0});
    expect_round_trip(reminders::ReminderError::storage("storage corrupted: x"),
                      cat({be32(11), text("storage corrupted: x")}));
}

TEST(StoreRecordsTest, EveryErrorCaseHasItsNumber) {
    using MK = meetings::MeetingStoreError::Kind;
    const MK store_kinds[] = {MK::StorageUnavailable, MK::Corrupted,     MK::DiskFull,
                              MK::MigrationFailed,    MK::InvalidRecord, MK::Unexpected};
    for (int i = 0; i < 6; ++i)
        expect_round_trip(meetings::MeetingStoreError{store_kinds[i], "m"}, cat({be32(i + 1), text("m")}));

    using RK = reminders::ReminderError::Kind;
    const RK reminder_kinds[] = {RK::InvalidId,   RK::InvalidPosition, RK::InvalidTitle, RK::InvalidNote,
                                 RK::InvalidDue,  RK::InvalidUrgency,  RK::InvalidList,  RK::NameTaken,
                                 RK::UnknownTeam, RK::NotFound};
    for (int i = 0; i < 10; ++i) expect_round_trip(reminders::ReminderError(reminder_kinds[i]), be32(i + 1));

    using ES = meetings::EnhancedState;
    const ES states[] = {ES::Generating, ES::Ready, ES::Empty, ES::Failed};
    for (int i = 0; i < 4; ++i) expect_round_trip(states[i], be32(i + 1));
}

TEST(StoreRecordsTest, MeetingRecordLayout) {
    // clang-format off
    const Bytes full = cat({text("m"), text("T"),
                            be64(1'700'000'000), be32(250'000'000),  // started_at
                            {1}, be64(1'700'000'060), be32(0),       // ended_at
                            {1}, be64(59), be32(750'000'000),        // duration
                            text("n"), text("t"),
                            {1}, text("f"),                          // folder_id
                            be64(7),                                 // notes_version
                            {1, 0}, text("R"), be32(0x112233),       // recorded_by, person_id absent
                            {1}, text("e"), {1}, text("E"),
                            {1, 0xFF, 0x4C}});                       // utc_offset_minutes -180
    // clang-format on
    expect_round_trip(full_meeting(), full);

    // Only the first eight fields: the notes version's eight zero bytes, then four absent optionals.
    meetings::MeetingRecord short_one;
    short_one.id = "m";
    short_one.title = "T";
    short_one.team_id = "t";
    const Bytes bytes = write_whole(short_one, Side::Core);
    const Bytes tail(bytes.end() - 12, bytes.end());
    EXPECT_EQ(tail, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read_whole<meetings::MeetingRecord>(bytes.data(), bytes.size(), Side::Core), short_one);
}

// A meeting read as views stays in the bytes read and writes the same bytes as its record, on either side;
// a buffer cut anywhere is refused, and ill-formed text is refused, or repaired into a kept copy.
TEST(StoreRecordsTest, MeetingViewsReadInPlaceAsTheirRecords) {
    meetings::MeetingRecord bare;
    bare.id = "m";
    meetings::MeetingRecord large = full_meeting();
    large.notes.clear();
    while (large.notes.size() < (std::size_t{3} << 20)) large.notes += "- a point, café, 会議\n";
    meetings::MeetingRecord recorder = full_meeting();
    recorder.recorded_by = meetings::Recorder{"p", "Ré", 7};
    recorder.folder_id.reset();
    const struct {
        const char* name;
        meetings::MeetingRecord record;
    } cases[] = {{"every field", full_meeting()},
                 {"only an id", bare},
                 {"3 MB of notes", large},
                 {"a recorder with an id", recorder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = write_whole(c.record, Side::Core);
        for (const Side side : {Side::Core, Side::App}) {
            const auto view = read_whole<meetings::MeetingView>(bytes.data(), bytes.size(), side);
            // (The application's side reads its times through 64-bit floats.)
            EXPECT_EQ(view.record(), read_whole<meetings::MeetingRecord>(bytes.data(), bytes.size(), side));
            EXPECT_EQ(write_whole(view, Side::Core), bytes);
            const char* begin = reinterpret_cast<const char*>(bytes.data());
            EXPECT_TRUE(view.notes.empty() || (view.notes.data() >= begin &&
                                               view.notes.data() + view.notes.size() <= begin + bytes.size()))
                << "the notes are read in place";
        }
    }

    const Bytes full = write_whole(full_meeting(), Side::Core);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        for (const Side side : {Side::Core, Side::App})
            EXPECT_EQ(client_core::abi_bytes::decode_failure<meetings::MeetingView>(
                          Bytes(full.begin(), full.begin() + cut), side)
                          .kind,
                      DecodeError::Kind::BufferOverflow);
    }
    Bytes longer = full;
    longer.push_back(0);
    EXPECT_EQ(strict_failure<meetings::MeetingView>(longer).kind, DecodeError::Kind::IncompleteData);

    Bytes bad = full;
    bad[4] = 0xFF;  // the id's only byte
    EXPECT_EQ(strict_failure<meetings::MeetingView>(bad).message,
              "invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(client_core::abi_bytes::decode_failure<meetings::MeetingView>(bad, Side::App).kind,
              DecodeError::Kind::InvalidUtf8)
        << "no place to keep a repaired copy";
    std::deque<std::string> repairs;
    Reader r(bad.data(), bad.size(), Side::App);
    r.keep_repairs_in(&repairs);
    const auto repaired = get<meetings::MeetingView>(r);
    r.finish();
    EXPECT_EQ(repaired.id, "\xEF\xBF\xBD");
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repaired.id.data(), repairs.front().data());
    EXPECT_EQ(repaired.title, "T");
}

TEST(StoreRecordsTest, OtherStoreRecordLayouts) {
    expect_round_trip(meetings::NotesCopy{"T", "N", 4, std::nullopt, "E"},
                      cat({text("T"), text("N"), be64(4), {0, 1}, text("E")}));
    expect_round_trip(meetings::EnhancedNote{meetings::EnhancedState::Ready, "b", std::nullopt, 9},
                      cat({be32(2), {1}, text("b"), {0}, be64(9)}));
    expect_round_trip(meetings::LocalAccount{"p", "N", "e@x", 0xABCDEF, "pt"},
                      cat({text("p"), text("N"), text("e@x"), be32(0xABCDEF), text("pt")}));
    expect_round_trip(meetings::RemoteTeam{"i", "N", 5, true, false},
                      cat({text("i"), text("N"), be32(5), {1, 0}}));
    expect_round_trip(meetings::RemoteFolder{"i", "t", "N", 6},
                      cat({text("i"), text("t"), text("N"), be32(6)}));
}

TEST(StoreRecordsTest, ReminderAndListRecordLayouts) {
    reminders::ReminderDraft draft;
    draft.id = "r";
    draft.team_id = "t";
    draft.title = "T";
    draft.note = "N";
    draft.due_date = "2025-01-02";
    draft.completed_at_ms = 5;
    draft.position = 1.5;
    const Bytes head = cat({text("r"),
                            text("t"),
                            text("T"),
                            text("N"),
                            {1},
                            text("2025-01-02"),
                            {0},
                            {1},
                            be64(5),
                            be64(0x3FF8000000000000)});
    // Without its last three fields a draft ends in two absent optionals and an empty reason.
    expect_round_trip(draft, cat({head, {0, 0, 0, 0, 0, 0}}));

    // A record with the same values shares the first eight fields byte for byte.
    reminders::ReminderRecord record{"r", "t", "T", "N", "2025-01-02", std::nullopt, 5,
                                     1.5, "m", {},  "l", "high",       "why"};
    expect_round_trip(record,
                      cat({head, {1}, text("m"), be32(0), {1}, text("l"), {1}, text("high"), text("why")}));
    record.source_keys = {"k1", "k2"};
    record.source_meeting_id.reset();
    expect_round_trip(
        record,
        cat({head, {0}, be32(2), text("k1"), text("k2"), {1}, text("l"), {1}, text("high"), text("why")}));

    reminders::SuggestionRecord suggestion{"s",     "t",   "m",          "T",   "N",          std::nullopt,
                                           "09:30", {"k"}, std::nullopt, "New", std::nullopt, ""};
    expect_round_trip(suggestion, cat({text("s"),
                                       text("t"),
                                       {1},
                                       text("m"),
                                       text("T"),
                                       text("N"),
                                       {0},
                                       {1},
                                       text("09:30"),
                                       be32(1),
                                       text("k"),
                                       {0, 1},
                                       text("New"),
                                       {0},
                                       be32(0)}));

    const Bytes list_draft = write_whole(reminders::ListDraft{"l", "Work", "ouro", 2.0}, Side::Core);
    const Bytes list_record = write_whole(reminders::ListRecord{"l", "Work", "ouro", 2.0, 3}, Side::Core);
    EXPECT_EQ(list_record, cat({list_draft, be64(3)}));
    expect_round_trip(reminders::ListSuggestionRecord{"s", "N", "verde", 4},
                      cat({text("s"), text("N"), text("verde"), be64(4)}));
}

TEST(StoreRecordsTest, StrictReadingStopsWithTheCoresTexts) {
    const Bytes meeting = write_whole(full_meeting(), Side::Core);
    Bytes longer = meeting;
    longer.push_back(0);
    Bytes bad_tag = meeting;
    bad_tag[bad_tag.size() - 3] = 2;  // the UTC offset's presence byte
    Bytes bad_utf8 = meeting;
    bad_utf8[4] = 0xFF;  // the id's only byte

    Bytes team = write_whole(meetings::RemoteTeam{"i", "N", 5, true, false}, Side::Core);
    team[team.size() - 2] = 2;  // personal

    reminders::ReminderDraft plain;
    plain.position = 1.0;
    const Bytes draft = write_whole(plain, Side::Core);
    // Cut inside the position: 3 of its 8 bytes are left.
    const Bytes draft_cut(draft.begin(), draft.end() - 6 - 5);

    struct Case {
        const char* name;
        DecodeError error;
        DecodeError::Kind kind;
        std::string message;
    };
    const Case cases[] = {
        {"one byte too many", strict_failure<meetings::MeetingRecord>(longer),
         DecodeError::Kind::IncompleteData, "junk data left in buffer after lifting (count: 1)"},
        {"optional tag 2", strict_failure<meetings::MeetingRecord>(bad_tag),
         DecodeError::Kind::UnexpectedOptionalTag, "unexpected tag byte for Option"},
        {"ill-formed UTF-8", strict_failure<meetings::MeetingRecord>(bad_utf8),
         DecodeError::Kind::InvalidUtf8, "invalid utf-8 sequence of 1 bytes from index 0"},
        {"boolean 2", strict_failure<meetings::RemoteTeam>(team), DecodeError::Kind::UnexpectedBoolean,
         "unexpected byte for Boolean"},
        {"position cut short", strict_failure<reminders::ReminderDraft>(draft_cut),
         DecodeError::Kind::BufferOverflow, "not enough bytes remaining in buffer (3 < 8)"},
        {"enhanced state 5", strict_failure<meetings::EnhancedNote>(cat({be32(5), {0, 0}, be64(0)})),
         DecodeError::Kind::UnexpectedEnumCase, "Invalid EnhancedState enum value: 5"},
        {"enhanced state 0", strict_failure<meetings::EnhancedState>(be32(0)),
         DecodeError::Kind::UnexpectedEnumCase, "Invalid EnhancedState enum value: 0"},
        {"store error 8", strict_failure<meetings::MeetingStoreError>(cat({be32(8), text("")})),
         DecodeError::Kind::UnexpectedEnumCase, "Invalid MeetingStoreError enum value: 8"},
        {"reminder error 12", strict_failure<reminders::ReminderError>(be32(12)),
         DecodeError::Kind::UnexpectedEnumCase, "Invalid ReminderError enum value: 12"},
        {"storage without its text", strict_failure<reminders::ReminderError>(be32(11)),
         DecodeError::Kind::BufferOverflow, "not enough bytes remaining in buffer (0 < 4)"},
        {"sequence count beyond its elements",
         strict_failure<std::vector<reminders::MoveSuggestionRecord>>(
             cat({be32(3), text("a"), text("b"), text("c"), text("a"), text("b"), text("c")})),
         DecodeError::Kind::BufferOverflow, "not enough bytes remaining in buffer (0 < 4)"},
        {"negative count", strict_failure<std::vector<meetings::RemoteFolder>>(be32(-1)),
         DecodeError::Kind::NegativeCount, "out of range integral type conversion attempted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.kind, c.kind);
        EXPECT_EQ(c.error.message, c.message);
    }
}

}  // namespace
