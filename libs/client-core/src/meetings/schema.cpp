#include "meetings/schema.hpp"

namespace client_core::meetings::schema {

std::span<const sql::Migration> migrations() {
    static const std::vector<sql::Migration> kMigrations = {
        {"2026-11-03-000001_create_meetings",
         R"sql(CREATE TABLE meetings (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    started_at_ms BIGINT NOT NULL,
    ended_at_ms BIGINT NOT NULL,
    duration_ms BIGINT NOT NULL,
    notes TEXT NOT NULL
);
)sql",
         R"sql(DROP TABLE meetings;
)sql"},

        {"2026-11-03-000002_meetings_sync_state",
         R"sql(ALTER TABLE meetings ADD COLUMN sync_state TEXT NOT NULL DEFAULT 'pending';
ALTER TABLE meetings ADD COLUMN sync_attempts INTEGER NOT NULL DEFAULT 0;
UPDATE meetings SET sync_state = 'local_only' WHERE substr(id, 15, 1) <> '7';
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN sync_attempts;
ALTER TABLE meetings DROP COLUMN sync_state;
)sql"},

        {"2026-11-04-000001_recording_and_spool",
         R"sql(CREATE TABLE meetings_new (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    started_at_ms BIGINT NOT NULL,
    ended_at_ms BIGINT,
    duration_ms BIGINT,
    notes TEXT NOT NULL,
    sync_state TEXT NOT NULL DEFAULT 'pending',
    sync_attempts INTEGER NOT NULL DEFAULT 0,
    capture_state TEXT NOT NULL DEFAULT 'stopped',
    remote_open INTEGER NOT NULL DEFAULT 0,
    audio_end_sample BIGINT
);
INSERT INTO meetings_new (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts)
SELECT id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts FROM meetings;
DROP TABLE meetings;
ALTER TABLE meetings_new RENAME TO meetings;
CREATE TABLE audio_chunks (
    meeting_id TEXT NOT NULL,
    channel TEXT NOT NULL,
    seq BIGINT NOT NULL,
    start_sample BIGINT NOT NULL,
    payload BLOB NOT NULL,
    PRIMARY KEY (meeting_id, channel, seq)
);
)sql",
         R"sql(DROP TABLE audio_chunks;
CREATE TABLE meetings_old (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    started_at_ms BIGINT NOT NULL,
    ended_at_ms BIGINT NOT NULL,
    duration_ms BIGINT NOT NULL,
    notes TEXT NOT NULL,
    sync_state TEXT NOT NULL DEFAULT 'pending',
    sync_attempts INTEGER NOT NULL DEFAULT 0
);
INSERT INTO meetings_old (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts)
SELECT id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts FROM meetings
WHERE ended_at_ms IS NOT NULL AND duration_ms IS NOT NULL;
DROP TABLE meetings;
ALTER TABLE meetings_old RENAME TO meetings;
)sql"},

        {"2026-11-04-000002_transcript_lines",
         R"sql(CREATE TABLE transcript_lines (
    meeting_id TEXT NOT NULL,
    channel TEXT NOT NULL,
    line_seq BIGINT NOT NULL,
    start_sample BIGINT NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (meeting_id, channel, line_seq)
);
)sql",
         R"sql(DROP TABLE transcript_lines;
)sql"},

        {"2026-11-05-000001_notes_sync",
         R"sql(ALTER TABLE meetings ADD COLUMN notes_updated_at_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE meetings ADD COLUMN notes_sync_state TEXT NOT NULL DEFAULT 'pending';
UPDATE meetings SET notes_updated_at_ms = started_at_ms;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN notes_sync_state;
ALTER TABLE meetings DROP COLUMN notes_updated_at_ms;
)sql"},

        {"2026-11-07-000001_local_account",
         R"sql(CREATE TABLE local_account (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    person_id TEXT NOT NULL,
    name TEXT NOT NULL,
    email TEXT NOT NULL,
    color INTEGER NOT NULL,
    personal_team_id TEXT NOT NULL
);
)sql",
         R"sql(DROP TABLE local_account;
)sql"},

        {"2026-11-07-000002_teams",
         R"sql(CREATE TABLE teams (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color INTEGER NOT NULL,
    personal INTEGER NOT NULL,
    owner INTEGER NOT NULL,
    position INTEGER NOT NULL
);
ALTER TABLE local_account ADD COLUMN current_team_id TEXT;
ALTER TABLE meetings ADD COLUMN team_id TEXT NOT NULL DEFAULT '';
UPDATE meetings SET team_id = (SELECT personal_team_id FROM local_account)
WHERE EXISTS (SELECT 1 FROM local_account);
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN team_id;
ALTER TABLE local_account DROP COLUMN current_team_id;
DROP TABLE teams;
)sql"},

        {"2026-11-08-000001_transcript_lines_upload",
         R"sql(ALTER TABLE transcript_lines ADD COLUMN end_sample BIGINT NOT NULL DEFAULT 0;
UPDATE transcript_lines SET end_sample = start_sample;
ALTER TABLE transcript_lines ADD COLUMN uploaded INTEGER NOT NULL DEFAULT 1;
)sql",
         R"sql(ALTER TABLE transcript_lines DROP COLUMN uploaded;
ALTER TABLE transcript_lines DROP COLUMN end_sample;
)sql"},

        {"2026-11-09-000001_transcript_lines_quality",
         R"sql(ALTER TABLE transcript_lines ADD COLUMN confidence REAL NULL;
ALTER TABLE transcript_lines ADD COLUMN language TEXT NULL;
)sql",
         R"sql(ALTER TABLE transcript_lines DROP COLUMN language;
ALTER TABLE transcript_lines DROP COLUMN confidence;
)sql"},

        {"2026-11-09-000002_meetings_transcript_final",
         R"sql(ALTER TABLE meetings ADD COLUMN transcript_final INTEGER NOT NULL DEFAULT 0;
UPDATE meetings SET transcript_final = 1 WHERE ended_at_ms IS NOT NULL;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN transcript_final;
)sql"},

        {"2026-11-15-000001_meetings_enhanced_notes",
         R"sql(ALTER TABLE meetings ADD COLUMN enhanced_state TEXT;
ALTER TABLE meetings ADD COLUMN enhanced_body TEXT;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN enhanced_body;
ALTER TABLE meetings DROP COLUMN enhanced_state;
)sql"},

        {"2026-11-15-000002_meetings_enhanced_since",
         R"sql(ALTER TABLE meetings ADD COLUMN enhanced_since_ms BIGINT;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN enhanced_since_ms;
)sql"},

        {"2026-11-17-000001_folders_and_shared_notes",
         R"sql(CREATE TABLE folders (
    id TEXT PRIMARY KEY NOT NULL,
    team_id TEXT NOT NULL,
    name TEXT NOT NULL,
    color INTEGER NOT NULL
);
ALTER TABLE meetings ADD COLUMN folder_id TEXT;
ALTER TABLE meetings ADD COLUMN notes_version BIGINT NOT NULL DEFAULT 0;
ALTER TABLE meetings ADD COLUMN recorded_by TEXT;
ALTER TABLE meetings ADD COLUMN recorder_name TEXT;
ALTER TABLE meetings ADD COLUMN recorder_color INTEGER;
ALTER TABLE meetings ADD COLUMN last_edited_by_name TEXT;
ALTER TABLE meetings ADD COLUMN placement_sync_state TEXT NOT NULL DEFAULT 'synced';
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN placement_sync_state;
ALTER TABLE meetings DROP COLUMN last_edited_by_name;
ALTER TABLE meetings DROP COLUMN recorder_color;
ALTER TABLE meetings DROP COLUMN recorder_name;
ALTER TABLE meetings DROP COLUMN recorded_by;
ALTER TABLE meetings DROP COLUMN notes_version;
ALTER TABLE meetings DROP COLUMN folder_id;
DROP TABLE folders;
)sql"},

        {"2026-11-20-000001_meetings_last_edited_by",
         R"sql(ALTER TABLE meetings ADD COLUMN last_edited_by TEXT;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN last_edited_by;
)sql"},

        {"2026-12-03-000001_meeting_resumptions",
         R"sql(CREATE TABLE resumptions (
    meeting_id TEXT NOT NULL,
    resumed_at_ms BIGINT NOT NULL,
    start_sample BIGINT NOT NULL,
    PRIMARY KEY (meeting_id, start_sample)
);
)sql",
         R"sql(DROP TABLE resumptions;
)sql"},

        {"2026-12-04-000001_enhanced_edits",
         R"sql(ALTER TABLE meetings ADD COLUMN enhanced_version BIGINT NOT NULL DEFAULT 0;
ALTER TABLE meetings ADD COLUMN enhanced_sync_state TEXT NOT NULL DEFAULT 'synced';
ALTER TABLE meetings ADD COLUMN enhanced_updated_at_ms BIGINT NOT NULL DEFAULT 0;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN enhanced_updated_at_ms;
ALTER TABLE meetings DROP COLUMN enhanced_sync_state;
ALTER TABLE meetings DROP COLUMN enhanced_version;
)sql"},

        {"2026-12-06-000001_reminders",
         R"sql(CREATE TABLE reminders (
    id TEXT PRIMARY KEY NOT NULL,
    team_id TEXT NOT NULL,
    title TEXT NOT NULL,
    note TEXT NOT NULL,
    due_date TEXT,
    due_time TEXT,
    completed_at_ms BIGINT,
    position DOUBLE NOT NULL,
    source_kind TEXT,
    source_id TEXT,
    source_keys TEXT NOT NULL DEFAULT '[]',
    version BIGINT,
    deleted INTEGER NOT NULL DEFAULT 0,
    sync_state TEXT NOT NULL DEFAULT 'pending',
    updated_at_ms BIGINT NOT NULL
);
CREATE TABLE suggestions (
    id TEXT PRIMARY KEY NOT NULL,
    team_id TEXT NOT NULL,
    source_kind TEXT NOT NULL,
    source_id TEXT,
    title TEXT NOT NULL,
    note TEXT NOT NULL,
    due_date TEXT,
    due_time TEXT,
    source_keys TEXT NOT NULL DEFAULT '[]',
    state TEXT NOT NULL,
    reminder_id TEXT,
    decision TEXT
);
CREATE TABLE reminders_cursor (
    id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1),
    cursor BIGINT NOT NULL
);
ALTER TABLE meetings ADD COLUMN utc_offset_minutes SMALLINT;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN utc_offset_minutes;
DROP TABLE reminders_cursor;
DROP TABLE suggestions;
DROP TABLE reminders;
)sql"},

        {"2026-12-06-000002_drop_current_team",
         R"sql(ALTER TABLE local_account DROP COLUMN current_team_id;
)sql",
         R"sql(ALTER TABLE local_account ADD COLUMN current_team_id TEXT;
)sql"},

        {"2026-12-09-000001_reminder_lists",
         R"sql(CREATE TABLE lists (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color TEXT NOT NULL,
    position DOUBLE NOT NULL,
    version BIGINT,
    deleted INTEGER NOT NULL DEFAULT 0,
    sync_state TEXT NOT NULL DEFAULT 'pending',
    updated_at_ms BIGINT NOT NULL
);
CREATE TABLE list_suggestions (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color TEXT NOT NULL,
    state TEXT NOT NULL,
    list_id TEXT,
    item_count BIGINT NOT NULL,
    decision TEXT
);
CREATE TABLE move_suggestions (
    id TEXT PRIMARY KEY NOT NULL,
    reminder_id TEXT NOT NULL,
    list_id TEXT NOT NULL,
    state TEXT NOT NULL,
    decision TEXT
);
ALTER TABLE reminders ADD COLUMN list_id TEXT;
ALTER TABLE reminders ADD COLUMN urgency TEXT;
ALTER TABLE reminders ADD COLUMN urgency_reason TEXT NOT NULL DEFAULT '';
ALTER TABLE suggestions ADD COLUMN list_id TEXT;
ALTER TABLE suggestions ADD COLUMN proposed_list TEXT;
ALTER TABLE suggestions ADD COLUMN urgency TEXT;
ALTER TABLE suggestions ADD COLUMN urgency_reason TEXT NOT NULL DEFAULT '';
)sql",
         R"sql(ALTER TABLE suggestions DROP COLUMN urgency_reason;
ALTER TABLE suggestions DROP COLUMN urgency;
ALTER TABLE suggestions DROP COLUMN proposed_list;
ALTER TABLE suggestions DROP COLUMN list_id;
ALTER TABLE reminders DROP COLUMN urgency_reason;
ALTER TABLE reminders DROP COLUMN urgency;
ALTER TABLE reminders DROP COLUMN list_id;
DROP TABLE move_suggestions;
DROP TABLE list_suggestions;
DROP TABLE lists;
)sql"},

        {"2026-12-17-000001_meetings_end_message_owed",
         R"sql(ALTER TABLE meetings ADD COLUMN end_message_owed INTEGER NOT NULL DEFAULT 0;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN end_message_owed;
)sql"},

        // The AI note's title, so that a page can tell a title the meeting took from it.
        {"2026-12-18-000001_meetings_enhanced_title",
         R"sql(ALTER TABLE meetings ADD COLUMN enhanced_title TEXT;
)sql",
         R"sql(ALTER TABLE meetings DROP COLUMN enhanced_title;
)sql"},

        // The newest-first read of a list's first screenful walks this index instead of sorting the table;
        // its order (newest start first, then the order written) is the read's own.
        {"2026-12-31-000001_meetings_newest_index",
         R"sql(CREATE INDEX meetings_newest ON meetings (started_at_ms DESC);
)sql",
         R"sql(DROP INDEX meetings_newest;
)sql"},

        // The reads of the few meetings in a passing state (being recorded, owing an end message) and of
        // the lines not uploaded yet walk only those rows: each index holds just them.
        {"2026-12-31-000002_narrow_state_indexes",
         R"sql(CREATE INDEX meetings_recording ON meetings (started_at_ms) WHERE capture_state = 'recording';
CREATE INDEX meetings_end_owed ON meetings (started_at_ms) WHERE end_message_owed = 1;
CREATE INDEX transcript_lines_unsent ON transcript_lines (meeting_id) WHERE uploaded = 0;
)sql",
         R"sql(DROP INDEX transcript_lines_unsent;
DROP INDEX meetings_end_owed;
DROP INDEX meetings_recording;
)sql"},
    };
    return kMigrations;
}

namespace order {

using sql::asc;

std::vector<sql::Order> resumptions() {
    return {asc(ResumptionsTable::start_sample)};
}
std::vector<sql::Order> teams() {
    return {asc(TeamsTable::position)};
}
std::vector<sql::Order> folders() {
    return {asc(FoldersTable::name), asc(FoldersTable::id)};
}
std::vector<sql::Order> reminders() {
    return {asc(RemindersTable::position), asc(RemindersTable::id)};
}
std::vector<sql::Order> reminders_to_send() {
    return {asc(RemindersTable::id)};
}
std::vector<sql::Order> suggestions() {
    return {asc(SuggestionsTable::source_id), asc(SuggestionsTable::id)};
}
std::vector<sql::Order> suggestions_to_send() {
    return {asc(SuggestionsTable::id)};
}
std::vector<sql::Order> lists() {
    return {asc(ListsTable::position), asc(ListsTable::id)};
}
std::vector<sql::Order> lists_to_send() {
    return {asc(ListsTable::id)};
}
std::vector<sql::Order> list_suggestions() {
    return {asc(ListSuggestionsTable::id)};
}
std::vector<sql::Order> move_suggestions() {
    return {asc(MoveSuggestionsTable::id)};
}

}  // namespace order

}  // namespace client_core::meetings::schema
