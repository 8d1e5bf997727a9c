// The statements of the meeting store on `meetings`, `audio_chunks`, `transcript_lines`, `resumptions`,
// `local_account`, `teams` and `folders`. Each returns the composed text with its binds; a meeting id
// is matched in its three spellings unless said otherwise.
#pragma once

#include "meetings/rows.hpp"
#include "sql/sql.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client_core::meetings::statements {

using sql::Query;
using OptText = std::optional<std::string>;

// Meeting reads.
Query list_meetings();                     // the 18 row columns of every meeting not being recorded, unordered
Query list_meetings_last_written_first();  // the same, the last row written first (no sort: the table backwards)
// The same columns, newest first and equal starts in the order written, at most `count`.
Query list_newest_meetings(std::uint32_t count);
Query listed_meeting(std::string_view id);
Query is_stopped(std::string_view id);     // SELECT EXISTS over the full row
Query pending_by_team();                   // team id, COUNT(*)
Query newer_notes(std::string_view id);    // title, notes, notes_version, editor id and name
Query enhanced_note(std::string_view id);  // enhanced_state, enhanced_body, enhanced_version, enhanced_title
Query meeting_id(std::string_view id);     // the id as stored
Query meeting_exists_exactly(std::string_view id);  // SELECT EXISTS of this exact id, one spelling
Query notes_before_save(std::string_view id);
Query notes_stamp(std::string_view id);
Query enhanced_stamp(std::string_view id);
Query placement(std::string_view id);
Query title_and_stamp(std::string_view id);
Query enhanced_state(std::string_view id);
Query meeting(std::string_view id);
Query utc_offset(std::string_view id);
Query remote_open(std::string_view id);
Query meeting_without_lines(std::string_view id);
Query count_not_final(std::string_view id);
// Whether any meeting is left recording: asked first at an open, so that opening a store with nothing to
// recover writes nothing (it then opens a read-only file, or one another process is reading).
Query left_recording();
Query meetings_to_open();
Query upload_candidates();
Query ends_to_send();
// The same a page at a time, by start and then identifier: the first `limit`, or those after a start and id.
Query ends_to_send_first(std::uint32_t limit);
Query ends_to_send_after(std::int64_t started_at_ms, std::string_view id, std::uint32_t limit);
Query pending_notes();
// The start and id of the last meeting of a page; none for the first page.
using PageKey = std::optional<std::pair<std::int64_t, std::string_view>>;
// The same a page at a time with their starts last, by start and then identifier: the first `limit`, or
// those after the key.
Query pending_notes_page(const PageKey& after, std::uint32_t limit);
Query pending_placements();
Query pending_enhanced_edits();
// Whether the meeting's notes or its AI-note edit wait to be sent.
Query has_notes_or_edit_to_send(std::string_view id);
Query pending_enhanced_edits_page(const PageKey& after, std::uint32_t limit);
Query enhanced_notes_to_fetch(std::int64_t since_ms);
Query transcripts_to_fetch(std::int64_t since_ms);
Query meeting_ids();
Query synced_stopped_ids();
Query local_copies();

// Meeting writes.
Query insert_meeting(const Row& row);  // INSERT OR IGNORE of the eleven written columns
Query upsert_meeting(const Row& row);  // the save
Query mark_notes_changed(std::string_view id, std::int64_t stamp_ms);
Query restore_details(std::string_view id, const OptText& folder_id, std::int64_t notes_version,
                      const OptText& last_edited_by, const OptText& last_edited_by_name,
                      bool transcript_final);
Query insert_listed_meeting(const ListedMeetingRow& row);
Query raise_audio_end(std::int64_t end_sample, std::string_view stored_id);  // fixed text, one spelling
Query mark_start_conflicted(std::string_view id);
Query mark_remote_open(std::string_view id);
Query count_sync_attempt(std::string_view id);
Query set_transcript_final(std::string_view id, bool final);
Query reopen_for_resume(std::string_view id);
Query update_enhanced(std::string_view id, std::string_view body, std::int64_t version,
                      std::int64_t stamp_ms);
Query store_enhanced(std::string_view id, std::string_view state, const OptText& body,
                     std::optional<std::int64_t> since_ms, std::int64_t version, const OptText& title);
// Guarded by the edit time that was sent, like its AI-note twin: a later local edit stays pending.
Query replace_notes_from_core(std::string_view id, std::int64_t stamp_ms, std::string_view title,
                              std::string_view notes, std::int64_t notes_version,
                              const OptText& last_edited_by, const OptText& last_edited_by_name);
Query update_notes(std::string_view id, std::string_view title, std::string_view notes, std::int64_t version,
                   std::int64_t stamp_ms);
Query take_listed_notes(std::string_view id, std::string_view title, std::string_view notes,
                        std::int64_t notes_version, const OptText& last_edited_by,
                        const OptText& last_edited_by_name);
Query adopt_ai_title(std::string_view id, std::string_view title, std::int64_t stamp_ms);
Query take_listed_placement(std::string_view id, std::string_view team_id, const OptText& folder_id);
Query set_placement(std::string_view id, std::string_view team_id, const OptText& folder_id,
                    std::string_view state);
Query set_recorder(std::string_view id, const OptText& recorded_by, const OptText& recorder_name,
                   std::optional<std::int32_t> recorder_color);
Query end_sent(std::string_view id, std::string_view state, std::int64_t started_at_ms,
               std::int64_t ended_at_ms, std::int64_t duration_ms);
Query notes_version_sent(std::string_view id, std::int64_t base_version, std::int64_t new_version);
Query notes_synced(std::string_view id, std::int64_t stamp_ms);
Query enhanced_version_sent(std::string_view id, std::int64_t base_version, std::int64_t new_version);
Query enhanced_synced(std::string_view id, std::int64_t stamp_ms);
Query replace_enhanced_from_core(std::string_view id, std::int64_t stamp_ms, std::string_view body,
                                 std::int64_t version);
Query make_transcript_final(std::string_view id);
Query unfile_meetings(const std::vector<std::string>& stored_ids);  // each id once, as stored
Query unfile_folder(std::string_view folder_id);
Query refile_vanished_teams(std::string_view personal_team_id);
Query delete_meeting(std::string_view id);

// Audio chunks.
Query insert_chunk(const NewChunkRow& row);
Query chunks_from(std::string_view id, std::int64_t mic_from, std::int64_t system_from);
Query delete_acked_chunks(std::string_view id, std::string_view channel, std::int64_t up_to_seq);
Query has_spooled_audio(std::string_view id);
// The end message that the audio socket owes the server (chunks were sent since the last one).
Query end_message_owed(std::string_view id);
Query set_end_message_owed(std::string_view id, bool owed);
// Open on the server, pending and stopped, owing the end message; oldest first.
Query owed_end_messages();
Query delete_chunks(std::string_view id);

// Transcript lines.
Query upsert_live_line(const NewLineRow& row);  // written with `uploaded` 0
Query last_line_seq(std::string_view id, std::string_view channel);
Query transcript(std::string_view id);
Query unsent_lines(std::string_view id);
Query mark_line_uploaded(std::string_view id, std::string_view channel, std::int64_t line_seq,
                         std::string_view text);
Query has_unsent_lines(std::string_view id);
Query server_lines(std::string_view id);
Query delete_server_lines(std::string_view id);
Query insert_lines(const std::vector<NewLineRow>& rows);        // eight columns
Query insert_plain_lines(const std::vector<NewLineRow>& rows);  // OR IGNORE, six columns
Query delete_lines(std::string_view id);

// Resumptions.
Query store_resumption(std::string_view stored_id, std::int64_t resumed_at_ms, std::int64_t start_sample);
Query resumptions(std::string_view id);
Query delete_resumptions(std::string_view id);

// Account, teams and folders; their identifiers are compared exactly.
Query account();
Query stored_person();
Query stored_personal_team();
Query insert_account(const AccountRow& row);
Query update_account(const AccountRow& row);
Query teams();
Query delete_teams();
Query insert_teams(const std::vector<TeamRow>& rows);
Query folders();
Query folder_ids();
Query folder_team(std::string_view folder_id);
Query replace_folder(const FolderRow& row);
Query delete_folder(std::string_view folder_id);
Query delete_folders();
Query insert_folders(const std::vector<FolderRow>& rows);
Query meetings_in_vanished_folders();
Query recorded_meetings_of_vanished_teams();

// Every row of a table (the store's wipe).
Query delete_all(std::string_view table);

}  // namespace client_core::meetings::statements
