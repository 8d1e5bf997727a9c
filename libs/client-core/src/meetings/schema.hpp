// The store's schema: the embedded migrations and the tables and columns that composed statements name.
#pragma once

#include "sql/builder.hpp"
#include "sql/sql.hpp"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace client_core::meetings::schema {

// The 19 migrations, in version order, each run in its own transaction; down scripts are kept, never run.
std::span<const sql::Migration> migrations();

// The tables: each column as a sql::Col, and `columns`: every column in declaration order.
struct MeetingsTable {
    static constexpr std::string_view table = "meetings";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col title{table, "title"};
    static constexpr sql::Col started_at_ms{table, "started_at_ms"};
    static constexpr sql::Col ended_at_ms{table, "ended_at_ms"};
    static constexpr sql::Col duration_ms{table, "duration_ms"};
    static constexpr sql::Col notes{table, "notes"};
    static constexpr sql::Col sync_state{table, "sync_state"};
    static constexpr sql::Col sync_attempts{table, "sync_attempts"};
    static constexpr sql::Col capture_state{table, "capture_state"};
    static constexpr sql::Col remote_open{table, "remote_open"};
    static constexpr sql::Col audio_end_sample{table, "audio_end_sample"};
    static constexpr sql::Col notes_updated_at_ms{table, "notes_updated_at_ms"};
    static constexpr sql::Col notes_sync_state{table, "notes_sync_state"};
    static constexpr sql::Col team_id{table, "team_id"};
    static constexpr sql::Col transcript_final{table, "transcript_final"};
    static constexpr sql::Col enhanced_state{table, "enhanced_state"};
    static constexpr sql::Col enhanced_body{table, "enhanced_body"};
    static constexpr sql::Col enhanced_since_ms{table, "enhanced_since_ms"};
    static constexpr sql::Col folder_id{table, "folder_id"};
    static constexpr sql::Col notes_version{table, "notes_version"};
    static constexpr sql::Col recorded_by{table, "recorded_by"};
    static constexpr sql::Col recorder_name{table, "recorder_name"};
    static constexpr sql::Col recorder_color{table, "recorder_color"};
    static constexpr sql::Col last_edited_by_name{table, "last_edited_by_name"};
    static constexpr sql::Col placement_sync_state{table, "placement_sync_state"};
    static constexpr sql::Col last_edited_by{table, "last_edited_by"};
    static constexpr sql::Col enhanced_version{table, "enhanced_version"};
    static constexpr sql::Col enhanced_sync_state{table, "enhanced_sync_state"};
    static constexpr sql::Col enhanced_updated_at_ms{table, "enhanced_updated_at_ms"};
    static constexpr sql::Col utc_offset_minutes{table, "utc_offset_minutes"};
    static constexpr sql::Col end_message_owed{table, "end_message_owed"};
    static constexpr sql::Col enhanced_title{table, "enhanced_title"};
    // clang-format off
    static constexpr std::array<sql::Col, 32> columns = {
        id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts, capture_state,
        remote_open, audio_end_sample, notes_updated_at_ms, notes_sync_state, team_id, transcript_final,
        enhanced_state, enhanced_body, enhanced_since_ms, folder_id, notes_version, recorded_by,
        recorder_name, recorder_color, last_edited_by_name, placement_sync_state, last_edited_by,
        enhanced_version, enhanced_sync_state, enhanced_updated_at_ms, utc_offset_minutes, end_message_owed,
        enhanced_title};
    // clang-format on
};

struct AudioChunksTable {
    static constexpr std::string_view table = "audio_chunks";
    static constexpr sql::Col meeting_id{table, "meeting_id"};
    static constexpr sql::Col channel{table, "channel"};
    static constexpr sql::Col seq{table, "seq"};
    static constexpr sql::Col start_sample{table, "start_sample"};
    static constexpr sql::Col payload{table, "payload"};
    static constexpr std::array<sql::Col, 5> columns = {meeting_id, channel, seq, start_sample, payload};
};

struct TranscriptLinesTable {
    static constexpr std::string_view table = "transcript_lines";
    static constexpr sql::Col meeting_id{table, "meeting_id"};
    static constexpr sql::Col channel{table, "channel"};
    static constexpr sql::Col line_seq{table, "line_seq"};
    static constexpr sql::Col start_sample{table, "start_sample"};
    static constexpr sql::Col text{table, "text"};
    static constexpr sql::Col end_sample{table, "end_sample"};
    static constexpr sql::Col uploaded{table, "uploaded"};
    static constexpr sql::Col confidence{table, "confidence"};
    static constexpr sql::Col language{table, "language"};
    // clang-format off
    static constexpr std::array<sql::Col, 9> columns = {
        meeting_id, channel, line_seq, start_sample, text, end_sample, uploaded, confidence, language};
    // clang-format on
};

struct LocalAccountTable {
    static constexpr std::string_view table = "local_account";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col person_id{table, "person_id"};
    static constexpr sql::Col name{table, "name"};
    static constexpr sql::Col email{table, "email"};
    static constexpr sql::Col color{table, "color"};
    static constexpr sql::Col personal_team_id{table, "personal_team_id"};
    static constexpr std::array<sql::Col, 6> columns = {id, person_id, name, email, color, personal_team_id};
};

struct TeamsTable {
    static constexpr std::string_view table = "teams";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col name{table, "name"};
    static constexpr sql::Col color{table, "color"};
    static constexpr sql::Col personal{table, "personal"};
    static constexpr sql::Col owner{table, "owner"};
    static constexpr sql::Col position{table, "position"};
    static constexpr std::array<sql::Col, 6> columns = {id, name, color, personal, owner, position};
};

struct FoldersTable {
    static constexpr std::string_view table = "folders";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col team_id{table, "team_id"};
    static constexpr sql::Col name{table, "name"};
    static constexpr sql::Col color{table, "color"};
    static constexpr std::array<sql::Col, 4> columns = {id, team_id, name, color};
};

struct ResumptionsTable {
    static constexpr std::string_view table = "resumptions";
    static constexpr sql::Col meeting_id{table, "meeting_id"};
    static constexpr sql::Col resumed_at_ms{table, "resumed_at_ms"};
    static constexpr sql::Col start_sample{table, "start_sample"};
    static constexpr std::array<sql::Col, 3> columns = {meeting_id, resumed_at_ms, start_sample};
};

struct RemindersTable {
    static constexpr std::string_view table = "reminders";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col team_id{table, "team_id"};
    static constexpr sql::Col title{table, "title"};
    static constexpr sql::Col note{table, "note"};
    static constexpr sql::Col due_date{table, "due_date"};
    static constexpr sql::Col due_time{table, "due_time"};
    static constexpr sql::Col completed_at_ms{table, "completed_at_ms"};
    static constexpr sql::Col position{table, "position"};
    static constexpr sql::Col source_kind{table, "source_kind"};
    static constexpr sql::Col source_id{table, "source_id"};
    static constexpr sql::Col source_keys{table, "source_keys"};
    static constexpr sql::Col version{table, "version"};
    static constexpr sql::Col deleted{table, "deleted"};
    static constexpr sql::Col sync_state{table, "sync_state"};
    static constexpr sql::Col updated_at_ms{table, "updated_at_ms"};
    static constexpr sql::Col list_id{table, "list_id"};
    static constexpr sql::Col urgency{table, "urgency"};
    static constexpr sql::Col urgency_reason{table, "urgency_reason"};
    // clang-format off
    static constexpr std::array<sql::Col, 18> columns = {
        id, team_id, title, note, due_date, due_time, completed_at_ms, position, source_kind, source_id,
        source_keys, version, deleted, sync_state, updated_at_ms, list_id, urgency, urgency_reason};
    // clang-format on
};

struct SuggestionsTable {
    static constexpr std::string_view table = "suggestions";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col team_id{table, "team_id"};
    static constexpr sql::Col source_kind{table, "source_kind"};
    static constexpr sql::Col source_id{table, "source_id"};
    static constexpr sql::Col title{table, "title"};
    static constexpr sql::Col note{table, "note"};
    static constexpr sql::Col due_date{table, "due_date"};
    static constexpr sql::Col due_time{table, "due_time"};
    static constexpr sql::Col source_keys{table, "source_keys"};
    static constexpr sql::Col state{table, "state"};
    static constexpr sql::Col reminder_id{table, "reminder_id"};
    static constexpr sql::Col decision{table, "decision"};
    static constexpr sql::Col list_id{table, "list_id"};
    static constexpr sql::Col proposed_list{table, "proposed_list"};
    static constexpr sql::Col urgency{table, "urgency"};
    static constexpr sql::Col urgency_reason{table, "urgency_reason"};
    // clang-format off
    static constexpr std::array<sql::Col, 16> columns = {
        id, team_id, source_kind, source_id, title, note, due_date, due_time, source_keys, state, reminder_id,
        decision, list_id, proposed_list, urgency, urgency_reason};
    // clang-format on
};

struct RemindersCursorTable {
    static constexpr std::string_view table = "reminders_cursor";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col cursor{table, "cursor"};
    static constexpr std::array<sql::Col, 2> columns = {id, cursor};
};

struct ListsTable {
    static constexpr std::string_view table = "lists";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col name{table, "name"};
    static constexpr sql::Col color{table, "color"};
    static constexpr sql::Col position{table, "position"};
    static constexpr sql::Col version{table, "version"};
    static constexpr sql::Col deleted{table, "deleted"};
    static constexpr sql::Col sync_state{table, "sync_state"};
    static constexpr sql::Col updated_at_ms{table, "updated_at_ms"};
    // clang-format off
    static constexpr std::array<sql::Col, 8> columns = {
        id, name, color, position, version, deleted, sync_state, updated_at_ms};
    // clang-format on
};

struct ListSuggestionsTable {
    static constexpr std::string_view table = "list_suggestions";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col name{table, "name"};
    static constexpr sql::Col color{table, "color"};
    static constexpr sql::Col state{table, "state"};
    static constexpr sql::Col list_id{table, "list_id"};
    static constexpr sql::Col item_count{table, "item_count"};
    static constexpr sql::Col decision{table, "decision"};
    // clang-format off
    static constexpr std::array<sql::Col, 7> columns = {
        id, name, color, state, list_id, item_count, decision};
    // clang-format on
};

struct MoveSuggestionsTable {
    static constexpr std::string_view table = "move_suggestions";
    static constexpr sql::Col id{table, "id"};
    static constexpr sql::Col reminder_id{table, "reminder_id"};
    static constexpr sql::Col list_id{table, "list_id"};
    static constexpr sql::Col state{table, "state"};
    static constexpr sql::Col decision{table, "decision"};
    static constexpr std::array<sql::Col, 5> columns = {id, reminder_id, list_id, state, decision};
};

inline constexpr std::array<std::string_view, 13> kTables{
    MeetingsTable::table,        AudioChunksTable::table, TranscriptLinesTable::table,
    LocalAccountTable::table,    TeamsTable::table,       FoldersTable::table,
    ResumptionsTable::table,     RemindersTable::table,   SuggestionsTable::table,
    RemindersCursorTable::table, ListsTable::table,       ListSuggestionsTable::table,
    MoveSuggestionsTable::table};

// The orderings of the lists the store returns.
namespace order {

std::vector<sql::Order> resumptions();
std::vector<sql::Order> teams();
std::vector<sql::Order> folders();
// The application's reminders; the reminders waiting to be sent.
std::vector<sql::Order> reminders();
std::vector<sql::Order> reminders_to_send();
// The application's suggestions; the suggestion decisions waiting to be sent.
std::vector<sql::Order> suggestions();
std::vector<sql::Order> suggestions_to_send();
// The application's lists; the lists waiting to be sent.
std::vector<sql::Order> lists();
std::vector<sql::Order> lists_to_send();
// List and move suggestions, and their decisions waiting to be sent.
std::vector<sql::Order> list_suggestions();
std::vector<sql::Order> move_suggestions();

}  // namespace order

}  // namespace client_core::meetings::schema
