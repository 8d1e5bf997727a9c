// Rows of the meeting store's tables as the statements read and write them, with their decoders.
#pragma once

#include "sql/sql.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::meetings {

// The state words the store writes and compares with.
namespace words {
inline constexpr std::string_view pending = "pending";
inline constexpr std::string_view synced = "synced";
inline constexpr std::string_view conflict = "conflict";
inline constexpr std::string_view local_only = "local_only";
inline constexpr std::string_view recording = "recording";
inline constexpr std::string_view stopped = "stopped";
inline constexpr std::string_view generating = "generating";
inline constexpr std::string_view ready = "ready";
inline constexpr std::string_view empty = "empty";
inline constexpr std::string_view failed = "failed";
inline constexpr std::string_view mic = "mic";
inline constexpr std::string_view system = "system";
}  // namespace words

// Lines the server numbered start here; a device's live lines are numbered below.
inline constexpr std::int64_t kServerLineSeqBase = std::int64_t{1} << 40;

// Transcript lines written per INSERT statement.
inline constexpr std::size_t kLinesPerInsert = 500;

// The 18 columns of a meeting that cross to and from a MeetingRecord. Writing uses eleven of them: `id`,
// `title`, `started_at_ms`, `ended_at_ms`, `duration_ms`, `notes`, `sync_state`, `sync_attempts`,
// `capture_state`, `team_id` and `utc_offset_minutes`; an absent optional is left out of the statement.
struct Row {
    std::string id;
    std::string title;
    std::int64_t started_at_ms = 0;
    std::optional<std::int64_t> ended_at_ms;
    std::optional<std::int64_t> duration_ms;
    std::string notes;
    std::string sync_state;
    std::int32_t sync_attempts = 0;
    std::string capture_state;
    std::string team_id;
    std::optional<std::string> folder_id;
    std::int64_t notes_version = 0;
    std::optional<std::string> recorded_by;
    std::optional<std::string> recorder_name;
    std::optional<std::int32_t> recorder_color;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;
    std::optional<std::int16_t> utc_offset_minutes;

    bool operator==(const Row&) const = default;
};

// The same columns as read in place: the texts are views into the statement's row, gone once it moves on.
struct RowView {
    std::string_view id;
    std::string_view title;
    std::int64_t started_at_ms = 0;
    std::optional<std::int64_t> ended_at_ms;
    std::optional<std::int64_t> duration_ms;
    std::string_view notes;
    std::string_view sync_state;
    std::int32_t sync_attempts = 0;
    std::string_view capture_state;
    std::string_view team_id;
    std::optional<std::string_view> folder_id;
    std::int64_t notes_version = 0;
    std::optional<std::string_view> recorded_by;
    std::optional<std::string_view> recorder_name;
    std::optional<std::int32_t> recorder_color;
    std::optional<std::string_view> last_edited_by;
    std::optional<std::string_view> last_edited_by_name;
    std::optional<std::int16_t> utc_offset_minutes;
};

// What the meeting pull reads of every stored meeting.
struct LocalCopy {
    std::string id;
    std::string sync_state;
    std::string capture_state;
    std::string notes_sync_state;
    std::string placement_sync_state;
    std::int64_t notes_version = 0;
    std::string team_id;
    std::optional<std::string> folder_id;
    std::optional<std::string> recorded_by;
    std::optional<std::string> recorder_name;
    std::optional<std::int32_t> recorder_color;

    bool operator==(const LocalCopy&) const = default;
};

// A meeting first seen in the Core API's list, inserted with all 18 columns of that insert.
struct ListedMeetingRow {
    std::string id;
    std::string title;
    std::int64_t started_at_ms = 0;
    std::int64_t ended_at_ms = 0;
    std::int64_t duration_ms = 0;
    std::string notes;
    std::string team_id;
    std::optional<std::string> folder_id;
    std::int64_t notes_version = 0;
    std::optional<std::string> recorded_by;
    std::optional<std::string> recorder_name;
    std::optional<std::int32_t> recorder_color;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;
};

// A transcript line as read for display or upload.
struct LineRow {
    std::string channel;
    std::int64_t line_seq = 0;
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    std::string text;
    std::optional<float> confidence;
    std::optional<std::string> language;

    bool operator==(const LineRow&) const = default;
};

// A stored server line as the open-transcript merge compares it.
struct MergeLineRow {
    std::string channel;
    std::int64_t line_seq = 0;
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    std::string text;

    auto operator<=>(const MergeLineRow&) const = default;
};

// A transcript line as written. `uploaded` is written only by the live-line upsert.
struct NewLineRow {
    std::string meeting_id;
    std::string channel;
    std::int64_t line_seq = 0;
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    std::string text;
    std::optional<float> confidence;
    std::optional<std::string> language;
};

// A spooled chunk as written.
struct NewChunkRow {
    std::string meeting_id;
    std::string channel;
    std::int64_t seq = 0;
    std::int64_t start_sample = 0;
    sql::Bytes payload;
};

// A spooled chunk as the uploader reads it (its start sample is inside the payload).
struct ChunkRow {
    std::string channel;
    std::int64_t seq = 0;
    sql::Bytes payload;
};

// Colours are read as stored, all 64 bits, so that a value beyond the column's 32 bits is refused by the
// conversion instead of passing as its low bits.
struct AccountRow {
    std::string person_id;
    std::string name;
    std::string email;
    std::int64_t color = 0;
    std::string personal_team_id;
};

// The debugging text, with "<redacted>" for the name and the e-mail address.
std::string debug_text(const AccountRow& row);

struct TeamRow {
    std::string id;
    std::string name;
    std::int64_t color = 0;
    bool personal = false;
    bool owner = false;
    std::int32_t position = 0;
};

struct FolderRow {
    std::string id;
    std::string team_id;
    std::string name;
    std::int64_t color = 0;

    bool operator==(const FolderRow&) const = default;
};

// Positional decoders of the row shapes above.
namespace decode {
namespace d = sql::decode;

struct RowReader {
    using type = Row;
    static constexpr int width = 18;
    static type read(const sql::Row& r, int p);
};
struct RowViewReader {
    using type = RowView;
    static constexpr int width = 18;
    static type read(const sql::Row& r, int p);
};
struct LocalCopyReader {
    using type = LocalCopy;
    static constexpr int width = 11;
    static type read(const sql::Row& r, int p);
};
struct LineRowReader {
    using type = LineRow;
    static constexpr int width = 7;
    static type read(const sql::Row& r, int p);
};
struct MergeLineRowReader {
    using type = MergeLineRow;
    static constexpr int width = 5;
    static type read(const sql::Row& r, int p);
};
struct ChunkRowReader {
    using type = ChunkRow;
    static constexpr int width = 3;
    static type read(const sql::Row& r, int p);
};
struct AccountRowReader {
    using type = AccountRow;
    static constexpr int width = 5;
    static type read(const sql::Row& r, int p);
};
// The team list: every column but `position`, which only orders it.
struct TeamRowReader {
    using type = TeamRow;
    static constexpr int width = 5;
    static type read(const sql::Row& r, int p);
};
struct FolderRowReader {
    using type = FolderRow;
    static constexpr int width = 4;
    static type read(const sql::Row& r, int p);
};

}  // namespace decode
}  // namespace client_core::meetings
