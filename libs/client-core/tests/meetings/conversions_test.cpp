// Row and record conversions of meetings, lines, chunks, resumptions, the account, teams and folders.
#include "meetings/conversions.hpp"
#include "meetings/transcripts.hpp"

#include <gtest/gtest.h>

namespace mt = client_core::meetings;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

namespace {

const char* const kId = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

mt::MeetingRecord ended_record() {
    mt::MeetingRecord r;
    r.id = kId;
    r.title = "Weekly";
    r.started_at = {1'700'000'000, 0};
    r.ended_at = Timestamp{1'700'000'060, 0};
    r.duration = Duration{60, 0};
    r.notes = "notes";
    r.team_id = "team";
    r.folder_id = "ignored";
    r.notes_version = 9;
    r.recorded_by = mt::Recorder{std::string("p"), "Ana", 1};
    r.utc_offset_minutes = 120;
    return r;
}

std::string error_of(const mt::StoreResult<mt::Row>& r) {
    return r ? "" : r.error().message;
}

}  // namespace

TEST(MeetingRowConversion, RecordToRowChecksInOrder) {
    struct Case {
        const char* name;
        void (*change)(mt::MeetingRecord&);
        const char* message;
    };
    const Case cases[] = {
        {"upper case id", [](mt::MeetingRecord& r) { r.id = "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"; }, ""},
        {"braced id", [](mt::MeetingRecord& r) { r.id = std::string("{") + kId + "}"; }, ""},
        {"not a uuid", [](mt::MeetingRecord& r) { r.id = "meeting-1"; }, "id is not a UUID"},
        {"start before 1970",
         [](mt::MeetingRecord& r) {
             r.started_at = {-1, 0};
         },
         "started_at is before 1970"},
        {"no end, no duration",
         [](mt::MeetingRecord& r) {
             r.ended_at.reset();
             r.duration.reset();
         },
         "ended_at is missing"},
        {"end before 1970 before the missing duration",
         [](mt::MeetingRecord& r) {
             r.started_at = {0, 0};
             r.ended_at = Timestamp{-5, 0};
             r.duration.reset();
         },
         "ended_at is before 1970"},
        {"no duration", [](mt::MeetingRecord& r) { r.duration.reset(); }, "duration is missing"},
        {"end one second before start",
         [](mt::MeetingRecord& r) {
             r.ended_at = Timestamp{1'699'999'999, 0};
         },
         "ended_at is before started_at"},
        {"end equal to start, zero duration",
         [](mt::MeetingRecord& r) {
             r.ended_at = r.started_at;
             r.duration = Duration{0, 0};
         },
         ""},
        {"duration beyond 64 bits",
         [](mt::MeetingRecord& r) {
             r.duration = Duration{~std::uint64_t{0}, 0};
         },
         "duration is out of range"},
    };
    for (const auto& c : cases) {
        auto record = ended_record();
        c.change(record);
        auto row = mt::row_from_record(record);
        EXPECT_EQ(error_of(row), c.message) << c.name;
        if (row) {
            EXPECT_EQ(row->id, record.id) << c.name << ": the id is kept as given";
        }
    }
}

TEST(MeetingRowConversion, RowOfASavedRecord) {
    auto row = mt::row_from_record(ended_record());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->started_at_ms, 1'700'000'000'000);
    EXPECT_EQ(row->ended_at_ms, 1'700'000'060'000);
    EXPECT_EQ(row->duration_ms, 60'000);
    EXPECT_EQ(row->sync_state, "pending");
    EXPECT_EQ(row->sync_attempts, 0);
    EXPECT_EQ(row->capture_state, "stopped");
    EXPECT_EQ(row->utc_offset_minutes, 120);
    // The store sets folder, version, recorder and editor itself.
    EXPECT_EQ(row->folder_id, std::nullopt);
    EXPECT_EQ(row->notes_version, 0);
    EXPECT_EQ(row->recorder_name, std::nullopt);
}

TEST(MeetingRowConversion, MillisecondsRoundHalfUpAfterDroppingNanoseconds) {
    // 499 µs and 999 ns after a whole millisecond stays on it; 500 µs goes to the next.
    EXPECT_EQ(*mt::millis_since_epoch({1, 1'499'999}, "x"), 1001);
    EXPECT_EQ(*mt::millis_since_epoch({1, 1'500'000}, "x"), 1002);
    EXPECT_EQ(mt::millis_since_epoch({-1, 0}, "edited_at is before 1970").error().message,
              "edited_at is before 1970");
}

TEST(MeetingRowConversion, RowToRecord) {
    mt::Row row;
    row.id = kId;
    row.started_at_ms = 1500;
    row.recorded_by = "someone";

    auto record = mt::record_from_row(row);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->started_at, (Timestamp{1, 500'000'000}));
    EXPECT_FALSE(record->ended_at);
    EXPECT_FALSE(record->duration);
    EXPECT_FALSE(record->recorded_by) << "no recorder without a recorder name";

    row.recorder_name = "Ana";
    row.recorder_color = -1;
    row.ended_at_ms = 2500;
    row.duration_ms = 1001;
    record = mt::record_from_row(row);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->recorded_by, (mt::Recorder{std::string("someone"), "Ana", 0}));
    EXPECT_EQ(record->duration, (Duration{1, 1'000'000}));

    struct Case {
        void (*change)(mt::Row&);
        const char* message;
    };
    const Case failures[] = {
        {[](mt::Row& r) { r.id = "nope"; }, "stored id is not a UUID"},
        {[](mt::Row& r) { r.started_at_ms = -1; }, "stored milliseconds are negative"},
        {[](mt::Row& r) { r.ended_at_ms = -1; }, "stored milliseconds are negative"},
        {[](mt::Row& r) { r.duration_ms = -1; }, "stored milliseconds are negative"},
    };
    for (const auto& c : failures) {
        mt::Row bad = row;
        c.change(bad);
        auto r = mt::record_from_row(bad);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error(), mt::MeetingStoreError::invalid_record(c.message));
    }
    // One bad row fails the whole list.
    mt::Row bad = row;
    bad.id = "nope";
    EXPECT_FALSE(mt::records_from_rows({row, bad, row}));
}

TEST(LineRowConversion, ChecksInOrder) {
    struct Case {
        mt::LineRow row;
        const char* message;
    };
    const Case cases[] = {
        {{"Mic", 1, 0, 0, "t", {}, {}}, "stored channel is unknown"},
        {{"mic ", 1, 0, 0, "t", {}, {}}, "stored channel is unknown"},
        {{"MIC", -1, 0, 0, "t", {}, {}}, "stored channel is unknown"},
        {{"mic", -1, 0, 0, "t", {}, {}}, "stored line_seq is negative"},
        {{"system", 1, -1, -1, "t", {}, {}}, "stored start_sample is negative"},
        {{"system", 1, 5, -1, "t", {}, {}}, "stored end_sample is negative"},
        {{"system", 1, 9, 3, "t", 0.5f, std::string("de")}, ""},
    };
    for (const auto& c : cases) {
        auto line = mt::stored_line_from_row(c.row);
        EXPECT_EQ(line ? "" : line.error().message, c.message) << c.row.channel;
    }
    auto line = mt::stored_line_from_row(cases[6].row);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->channel, protocol::Channel::System);
    EXPECT_EQ(line->end_sample, 3u) << "an end before the start converts";
    EXPECT_EQ(line->language, "de");
}

TEST(LineRowConversion, PositionsBeyondTheSignedRangeAreRefused) {
    mt::StoredTranscriptLine line;
    line.text = "x";
    line.start_sample = 9'223'372'036'854'775'807u;
    EXPECT_TRUE(mt::new_line_row("m", line));
    for (auto field : {&mt::StoredTranscriptLine::line_seq, &mt::StoredTranscriptLine::start_sample,
                       &mt::StoredTranscriptLine::end_sample}) {
        mt::StoredTranscriptLine bad = line;
        bad.*field = 9'223'372'036'854'775'808u;
        auto row = mt::new_line_row("m", bad);
        ASSERT_FALSE(row);
        EXPECT_EQ(row.error().message, "transcript position is out of range");
    }
}

TEST(ChunkAndResumptionRows, Conversions) {
    EXPECT_EQ(mt::frame_from_row({"mic", -5, {}}).error().message, "stored seq is negative");
    EXPECT_EQ(mt::frame_from_row({"speaker", 5, {}}).error().message, "stored channel is unknown");
    auto frame = mt::frame_from_row({"system", 5, {1, 2}});
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (mt::SpooledFrame{protocol::Channel::System, 5, {1, 2}}));

    EXPECT_EQ(mt::resumption_from_row(0, -1).error().message, "stored start sample is negative");
    EXPECT_EQ(*mt::resumption_from_row(-1, 48000), (mt::ResumptionMark{-1, 48000}));
}

TEST(AccountTeamFolderRows, ColourRanges) {
    const std::uint32_t top = 2'147'483'647u;
    EXPECT_TRUE(mt::account_row({"p", "n", "e", top, "t"}));
    EXPECT_EQ(mt::account_row({"p", "n", "e", top + 1, "t"}).error().message, "color is out of range");
    EXPECT_TRUE(mt::folder_row({"f", "t", "n", top}));
    EXPECT_EQ(mt::folder_row({"f", "t", "n", top + 1}).error().message, "folder color is out of range");
    EXPECT_EQ(mt::team_rows({{"a", "A", 1, true, false}, {"b", "B", top + 1, false, false}}).error().message,
              "color is out of range");

    auto teams = mt::team_rows({{"a", "A", 1, true, false}, {"b", "B", top, false, true}});
    ASSERT_TRUE(teams);
    EXPECT_EQ((*teams)[1].position, 1);

    EXPECT_EQ(mt::account_from_row({"p", "n", "e", -1, "t"}).error().message, "stored color is negative");
    EXPECT_EQ(mt::team_from_row({"a", "A", -1, true, false, 0}).error().message,
              "stored team color is negative");
    EXPECT_EQ(mt::folder_from_row({"f", "t", "n", -1}).error().message, "stored folder color is negative");

    EXPECT_EQ(mt::stored_recorder_color(top), 2'147'483'647);
    EXPECT_EQ(mt::stored_recorder_color(top + 1), std::nullopt);
}
