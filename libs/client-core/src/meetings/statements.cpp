#include "meetings/statements.hpp"

#include "sql/builder.hpp"

#include <initializer_list>

namespace client_core::meetings::statements {
namespace {

using namespace sql;

constexpr std::string_view kMeetings = "meetings";
constexpr std::string_view kChunks = "audio_chunks";
constexpr std::string_view kLines = "transcript_lines";
constexpr std::string_view kResumptions = "resumptions";
constexpr std::string_view kAccount = "local_account";
constexpr std::string_view kTeams = "teams";
constexpr std::string_view kFolders = "folders";

Col m(std::string_view column) {
    return {kMeetings, column};
}
Col ac(std::string_view column) {
    return {kChunks, column};
}
Col tl(std::string_view column) {
    return {kLines, column};
}
Col rs(std::string_view column) {
    return {kResumptions, column};
}
Col la(std::string_view column) {
    return {kAccount, column};
}
Col te(std::string_view column) {
    return {kTeams, column};
}
Col fo(std::string_view column) {
    return {kFolders, column};
}

std::vector<Item> items(std::string_view table, std::initializer_list<std::string_view> columns) {
    std::vector<Item> out;
    out.reserve(columns.size());
    for (auto c : columns) out.emplace_back(Col{table, c});
    return out;
}

// The 18 columns of a meeting row.
std::vector<Item> row_columns() {
    return items(kMeetings, {"id", "title", "started_at_ms", "ended_at_ms", "duration_ms", "notes",
                             "sync_state", "sync_attempts", "capture_state", "team_id", "folder_id",
                             "notes_version", "recorded_by", "recorder_name", "recorder_color",
                             "last_edited_by", "last_edited_by_name", "utc_offset_minutes"});
}

// Every column of `meetings`, in table order.
std::vector<Item> all_meeting_columns() {
    return items(kMeetings, {"id",
                             "title",
                             "started_at_ms",
                             "ended_at_ms",
                             "duration_ms",
                             "notes",
                             "sync_state",
                             "sync_attempts",
                             "capture_state",
                             "remote_open",
                             "audio_end_sample",
                             "notes_updated_at_ms",
                             "notes_sync_state",
                             "team_id",
                             "transcript_final",
                             "enhanced_state",
                             "enhanced_body",
                             "enhanced_since_ms",
                             "folder_id",
                             "notes_version",
                             "recorded_by",
                             "recorder_name",
                             "recorder_color",
                             "last_edited_by_name",
                             "placement_sync_state",
                             "last_edited_by",
                             "enhanced_version",
                             "enhanced_sync_state",
                             "enhanced_updated_at_ms",
                             "utc_offset_minutes"});
}

std::vector<Item> chunk_columns() {
    return items(kChunks, {"meeting_id", "channel", "seq", "start_sample", "payload"});
}

std::vector<Item> line_columns() {
    return items(kLines, {"meeting_id", "channel", "line_seq", "start_sample", "text", "end_sample",
                          "uploaded", "confidence", "language"});
}

std::vector<Item> line_row_columns() {
    return items(kLines,
                 {"channel", "line_seq", "start_sample", "end_sample", "text", "confidence", "language"});
}

Expr the_meeting(std::string_view id) {
    return in_spellings(m("id"), id);
}
Expr lines_of(std::string_view id) {
    return in_spellings(tl("meeting_id"), id);
}
Expr chunks_of(std::string_view id) {
    return in_spellings(ac("meeting_id"), id);
}

Expr has_spooled_audio_here() {
    return exists(select(chunk_columns()).from(kChunks).where(eq(ac("meeting_id"), m("id"))));
}

Expr has_unsent_lines_here() {
    return exists(
        select(line_columns()).from(kLines).where(eq(tl("meeting_id"), m("id")) && eq(tl("uploaded"), 0)));
}

// The same three sets as lists of ids on the meetings' key, read from their own small rows: the spool's
// chunks, the unsent lines (an index of their own) and the meetings being recorded (likewise). A read
// over them walks those rows, where a condition asked of each meeting walks the whole table.
Expr spooled_audio_here() {
    return in(m("id"), select({ac("meeting_id")}).from(kChunks));
}
Expr unsent_lines_here() {
    return in(m("id"), select({tl("meeting_id")}).from(kLines).where(eq(tl("uploaded"), 0)));
}
Expr recording_here() {
    return in(m("id"), select({m("id")}).from(kMeetings).where(eq(m("capture_state"), words::recording)));
}

template <typename T>
std::optional<Value> given(const std::optional<T>& v) {
    if (!v) return std::nullopt;
    return Value(*v);
}

// The eleven written columns of a meeting row, leaving out absent optionals.
InsertRow written_cells(const Row& row) {
    InsertRow cells{{"id", row.id}, {"title", row.title}, {"started_at_ms", row.started_at_ms}};
    if (row.ended_at_ms) cells.push_back({"ended_at_ms", *row.ended_at_ms});
    if (row.duration_ms) cells.push_back({"duration_ms", *row.duration_ms});
    cells.push_back({"notes", row.notes});
    cells.push_back({"sync_state", row.sync_state});
    cells.push_back({"sync_attempts", row.sync_attempts});
    cells.push_back({"capture_state", row.capture_state});
    cells.push_back({"team_id", row.team_id});
    if (row.utc_offset_minutes) cells.push_back({"utc_offset_minutes", *row.utc_offset_minutes});
    return cells;
}

Query lines_insert(Insert insert, const std::vector<NewLineRow>& rows, bool with_quality) {
    for (const auto& r : rows) {
        InsertRow cells{{"meeting_id", r.meeting_id}, {"channel", r.channel},
                        {"line_seq", r.line_seq},     {"start_sample", r.start_sample},
                        {"end_sample", r.end_sample}, {"text", r.text}};
        if (with_quality) {
            cells.push_back({"confidence", r.confidence});
            cells.push_back({"language", r.language});
        }
        insert.row(std::move(cells));
    }
    return insert;
}

}  // namespace

// ---- meeting reads

Query list_meetings() {
    return select(row_columns()).from(kMeetings).where(ne(m("capture_state"), words::recording));
}

Query list_meetings_last_written_first() {
    return select(row_columns())
        .from(kMeetings)
        .where(ne(m("capture_state"), words::recording))
        .order_by({desc(m("rowid"))});
}

Query list_newest_meetings(std::uint32_t count) {
    return select(row_columns())
        .from(kMeetings)
        .where(ne(m("capture_state"), words::recording))
        .order_by({desc(m("started_at_ms")), asc(m("rowid"))})
        .limit(count);
}

Query listed_meeting(std::string_view id) {
    return select(row_columns())
        .from(kMeetings)
        .where(the_meeting(id) && ne(m("capture_state"), words::recording))
        .limit(1);
}

Query is_stopped(std::string_view id) {
    return select_exists(select(all_meeting_columns())
                             .from(kMeetings)
                             .where(the_meeting(id) && eq(m("capture_state"), words::stopped)));
}

Query pending_by_team() {
    return select({m("team_id"), count_star()})
        .from(kMeetings)
        .where(ne(m("sync_state"), words::synced) || ne(m("notes_sync_state"), words::synced))
        .group_by(m("team_id"))
        .order_by({asc(m("team_id"))});
}

Query newer_notes(std::string_view id) {
    return select(
               items(kMeetings, {"title", "notes", "notes_version", "last_edited_by", "last_edited_by_name"}))
        .from(kMeetings)
        .where(the_meeting(id) && ne(m("notes_sync_state"), words::pending))
        .limit(1);
}

Query enhanced_note(std::string_view id) {
    return select(items(kMeetings, {"enhanced_state", "enhanced_body", "enhanced_version", "enhanced_title"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query meeting_id(std::string_view id) {
    return select({m("id")}).from(kMeetings).where(the_meeting(id)).limit(1);
}

Query notes_before_save(std::string_view id) {
    return select(items(kMeetings, {"title", "notes", "notes_updated_at_ms", "utc_offset_minutes"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query notes_stamp(std::string_view id) {
    return select(items(kMeetings, {"notes_updated_at_ms", "notes_version"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query enhanced_stamp(std::string_view id) {
    return select(items(kMeetings, {"enhanced_updated_at_ms", "enhanced_version"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query placement(std::string_view id) {
    return select(items(kMeetings, {"team_id", "folder_id"})).from(kMeetings).where(the_meeting(id)).limit(1);
}

Query title_and_stamp(std::string_view id) {
    return select(items(kMeetings, {"title", "notes_updated_at_ms"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query enhanced_state(std::string_view id) {
    return select(items(kMeetings, {"enhanced_state", "enhanced_body", "enhanced_since_ms", "ended_at_ms",
                                    "enhanced_version", "enhanced_sync_state", "enhanced_title"}))
        .from(kMeetings)
        .where(the_meeting(id))
        .limit(1);
}

Query meeting(std::string_view id) {
    return select(row_columns()).from(kMeetings).where(the_meeting(id)).limit(1);
}

Query utc_offset(std::string_view id) {
    return select({m("utc_offset_minutes")}).from(kMeetings).where(the_meeting(id)).limit(1);
}

Query remote_open(std::string_view id) {
    return select({m("remote_open")}).from(kMeetings).where(the_meeting(id)).limit(1);
}

Query meeting_without_lines(std::string_view id) {
    return select({m("id")})
        .from(kMeetings)
        .where(the_meeting(id) && !exists(select(line_columns()).from(kLines).where(lines_of(id))))
        .limit(1);
}

Query count_not_final(std::string_view id) {
    return select({count_star()}).from(kMeetings).where(the_meeting(id) && eq(m("transcript_final"), 0));
}

Query left_recording() {
    return select_exists(select({m("id")}).from(kMeetings).where(eq(m("capture_state"), words::recording)));
}

Query meetings_to_open() {
    return select(items(kMeetings, {"id", "started_at_ms", "team_id"}))
        .from(kMeetings)
        .where((eq(m("remote_open"), 0) && eq(m("sync_state"), words::pending)) &&
               (recording_here() || spooled_audio_here()))
        .order_by({asc(m("started_at_ms"))});
}

Query upload_candidates() {
    return select(items(kMeetings, {"id", "capture_state"}))
        .from(kMeetings)
        .where((eq(m("remote_open"), 1) && eq(m("sync_state"), words::pending)) &&
               (spooled_audio_here() || unsent_lines_here()))
        .order_by({asc(m("started_at_ms"))});
}

Query ends_to_send() {
    return select(row_columns())
        .from(kMeetings)
        .where((eq(m("sync_state"), words::pending) && eq(m("capture_state"), words::stopped)) &&
               !has_spooled_audio_here())
        .order_by({asc(m("started_at_ms"))});
}

namespace {

Expr end_to_send() {
    return (eq(m("sync_state"), words::pending) && eq(m("capture_state"), words::stopped)) &&
           !has_spooled_audio_here();
}

}  // namespace

Query ends_to_send_first(std::uint32_t limit) {
    return select(row_columns())
        .from(kMeetings)
        .where(end_to_send())
        .order_by({asc(m("started_at_ms")), asc(m("id"))})
        .limit(limit);
}

Query ends_to_send_after(std::int64_t started_at_ms, std::string_view id, std::uint32_t limit) {
    return select(row_columns())
        .from(kMeetings)
        .where(end_to_send() && (gt(m("started_at_ms"), started_at_ms) ||
                                 (eq(m("started_at_ms"), started_at_ms) && gt(m("id"), std::string(id)))))
        .order_by({asc(m("started_at_ms")), asc(m("id"))})
        .limit(limit);
}

namespace {

Expr notes_to_send() {
    return eq(m("notes_sync_state"), words::pending) &&
           (eq(m("remote_open"), 1) || eq(m("sync_state"), words::synced));
}

}  // namespace

Query pending_notes() {
    return select(items(kMeetings, {"id", "title", "notes", "notes_updated_at_ms", "notes_version"}))
        .from(kMeetings)
        .where(notes_to_send())
        .order_by({asc(m("started_at_ms"))});
}

namespace {

// The page of `where` that follows `after` (a start and an id), by start and then identifier.
Query page_of(std::initializer_list<std::string_view> columns, Expr where, const PageKey& after,
              std::uint32_t limit) {
    if (after)
        where = where && (gt(m("started_at_ms"), after->first) ||
                          (eq(m("started_at_ms"), after->first) && gt(m("id"), std::string(after->second))));
    return select(items(kMeetings, columns))
        .from(kMeetings)
        .where(where)
        .order_by({asc(m("started_at_ms")), asc(m("id"))})
        .limit(limit);
}

Expr enhanced_edit_to_send() {
    return (eq(m("enhanced_sync_state"), words::pending) && eq(m("sync_state"), words::synced)) &&
           eq(m("enhanced_state"), words::ready);
}

}  // namespace

Query has_notes_or_edit_to_send(std::string_view id) {
    return select_exists(
        select({m("id")}).from(kMeetings).where(the_meeting(id) && (notes_to_send() || enhanced_edit_to_send())));
}

Query pending_notes_page(const PageKey& after, std::uint32_t limit) {
    return page_of({"id", "title", "notes", "notes_updated_at_ms", "notes_version", "started_at_ms"},
                   notes_to_send(), after, limit);
}

Query pending_enhanced_edits_page(const PageKey& after, std::uint32_t limit) {
    return page_of({"id", "enhanced_body", "enhanced_updated_at_ms", "enhanced_version", "started_at_ms"},
                   enhanced_edit_to_send(), after, limit);
}

Query pending_placements() {
    return select(items(kMeetings, {"id", "team_id", "folder_id"}))
        .from(kMeetings)
        .where(eq(m("placement_sync_state"), words::pending) &&
               (eq(m("remote_open"), 1) || eq(m("sync_state"), words::synced)))
        .order_by({asc(m("started_at_ms"))});
}

Query pending_enhanced_edits() {
    return select(items(kMeetings, {"id", "enhanced_body", "enhanced_updated_at_ms", "enhanced_version"}))
        .from(kMeetings)
        .where(enhanced_edit_to_send())
        .order_by({asc(m("started_at_ms"))});
}

Query enhanced_notes_to_fetch(std::int64_t since_ms) {
    return select({m("id")})
        .from(kMeetings)
        .where((eq(m("sync_state"), words::synced) && is_not_null(m("ended_at_ms"))) &&
               (is_null(m("enhanced_state")) ||
                (eq(m("enhanced_state"), words::generating) && ge(m("enhanced_since_ms"), since_ms))))
        .order_by({asc(m("ended_at_ms"))});
}

Query transcripts_to_fetch(std::int64_t since_ms) {
    return select({m("id")})
        .from(kMeetings)
        .where(((eq(m("transcript_final"), 0) && eq(m("sync_state"), words::synced)) &&
                ge(m("ended_at_ms"), since_ms)) &&
               !has_unsent_lines_here())
        .order_by({asc(m("ended_at_ms"))});
}

Query meeting_ids() {
    return select({m("id")}).from(kMeetings);
}

Query synced_stopped_ids() {
    return select({m("id")}).from(kMeetings).where(eq(m("sync_state"), words::synced) &&
                                                   eq(m("capture_state"), words::stopped));
}

Query local_copies() {
    return select(items(kMeetings, {"id", "sync_state", "capture_state", "notes_sync_state",
                                    "placement_sync_state", "notes_version", "team_id", "folder_id",
                                    "recorded_by", "recorder_name", "recorder_color"}))
        .from(kMeetings);
}

// ---- meeting writes

Query meeting_exists_exactly(std::string_view id) {
    return {"SELECT EXISTS (SELECT 1 FROM meetings WHERE id = ?)", {id}};
}

Query insert_meeting(const Row& row) {
    return insert_or_ignore_into(kMeetings).row(written_cells(row));
}

Query upsert_meeting(const Row& row) {
    return insert_into(kMeetings)
        .row(written_cells(row))
        .on_conflict({"id"}, {set("title", row.title), set("started_at_ms", row.started_at_ms),
                              set_if("ended_at_ms", given(row.ended_at_ms)),
                              set_if("duration_ms", given(row.duration_ms)), set("notes", row.notes),
                              set("sync_state", row.sync_state), set("sync_attempts", row.sync_attempts),
                              set("capture_state", row.capture_state),
                              set_if("utc_offset_minutes", given(row.utc_offset_minutes))});
}

Query mark_notes_changed(std::string_view id, std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("notes_updated_at_ms", stamp_ms), set("notes_sync_state", words::pending)})
        .where(the_meeting(id));
}

Query restore_details(std::string_view id, const OptText& folder_id, std::int64_t notes_version,
                      const OptText& last_edited_by, const OptText& last_edited_by_name,
                      bool transcript_final) {
    return update(kMeetings)
        .set({set("folder_id", folder_id), set("notes_version", notes_version),
              set("last_edited_by", last_edited_by), set("last_edited_by_name", last_edited_by_name),
              set("notes_sync_state", words::synced), set("transcript_final", transcript_final)})
        .where(the_meeting(id));
}

Query insert_listed_meeting(const ListedMeetingRow& r) {
    return insert_into(kMeetings).row({{"id", r.id},
                                       {"title", r.title},
                                       {"started_at_ms", r.started_at_ms},
                                       {"ended_at_ms", r.ended_at_ms},
                                       {"duration_ms", r.duration_ms},
                                       {"notes", r.notes},
                                       {"sync_state", words::synced},
                                       {"capture_state", words::stopped},
                                       {"notes_sync_state", words::synced},
                                       {"team_id", r.team_id},
                                       {"transcript_final", false},
                                       {"folder_id", r.folder_id},
                                       {"notes_version", r.notes_version},
                                       {"recorded_by", r.recorded_by},
                                       {"recorder_name", r.recorder_name},
                                       {"recorder_color", r.recorder_color},
                                       {"last_edited_by", r.last_edited_by},
                                       {"last_edited_by_name", r.last_edited_by_name}});
}

Query raise_audio_end(std::int64_t end_sample, std::string_view stored_id) {
    return {"UPDATE meetings SET audio_end_sample = MAX(COALESCE(audio_end_sample, 0), ?) WHERE id = ?",
            {Value(end_sample), Value(stored_id)}};
}

Query mark_start_conflicted(std::string_view id) {
    return update(kMeetings).set({set("sync_state", words::conflict)}).where(the_meeting(id));
}

Query mark_remote_open(std::string_view id) {
    return update(kMeetings).set({set("remote_open", 1)}).where(the_meeting(id));
}

Query count_sync_attempt(std::string_view id) {
    return update(kMeetings).set({set_increment(m("sync_attempts"), 1)}).where(the_meeting(id));
}

Query set_transcript_final(std::string_view id, bool final) {
    return update(kMeetings).set({set("transcript_final", final)}).where(the_meeting(id));
}

Query reopen_for_resume(std::string_view id) {
    return update(kMeetings)
        .set({set("capture_state", words::recording), set("ended_at_ms", Null{}), set("duration_ms", Null{}),
              set("sync_state", words::pending), set("sync_attempts", 0), set("remote_open", 1),
              set("transcript_final", 0), set("enhanced_state", Null{})})
        .where(the_meeting(id));
}

Query update_enhanced(std::string_view id, std::string_view body, std::int64_t version,
                      std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("enhanced_body", body), set("enhanced_version", version),
              set("enhanced_updated_at_ms", stamp_ms), set("enhanced_sync_state", words::pending)})
        .where(the_meeting(id));
}

Query store_enhanced(std::string_view id, std::string_view state, const OptText& body,
                     std::optional<std::int64_t> since_ms, std::int64_t version, const OptText& title) {
    return update(kMeetings)
        .set({set("enhanced_state", state), set("enhanced_body", body), set("enhanced_since_ms", since_ms),
              set("enhanced_version", version), set("enhanced_title", title)})
        .where(the_meeting(id));
}

Query replace_notes_from_core(std::string_view id, std::int64_t stamp_ms, std::string_view title,
                              std::string_view notes, std::int64_t notes_version,
                              const OptText& last_edited_by, const OptText& last_edited_by_name) {
    return update(kMeetings)
        .set({set("title", title), set("notes", notes), set("notes_version", notes_version),
              set("last_edited_by", last_edited_by), set("last_edited_by_name", last_edited_by_name),
              set("notes_sync_state", words::synced)})
        .where(the_meeting(id) && eq(m("notes_updated_at_ms"), stamp_ms));
}

Query update_notes(std::string_view id, std::string_view title, std::string_view notes, std::int64_t version,
                   std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("title", title), set("notes", notes), set("notes_version", version),
              set("notes_updated_at_ms", stamp_ms), set("notes_sync_state", words::pending)})
        .where(the_meeting(id));
}

Query take_listed_notes(std::string_view id, std::string_view title, std::string_view notes,
                        std::int64_t notes_version, const OptText& last_edited_by,
                        const OptText& last_edited_by_name) {
    return update(kMeetings)
        .set({set("title", title), set("notes", notes), set("notes_version", notes_version),
              set("last_edited_by", last_edited_by), set("last_edited_by_name", last_edited_by_name)})
        .where(the_meeting(id));
}

Query adopt_ai_title(std::string_view id, std::string_view title, std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("title", title), set("notes_updated_at_ms", stamp_ms),
              set("notes_sync_state", words::pending)})
        .where(the_meeting(id));
}

Query take_listed_placement(std::string_view id, std::string_view team_id, const OptText& folder_id) {
    return update(kMeetings)
        .set({set("team_id", team_id), set("folder_id", folder_id)})
        .where(the_meeting(id));
}

Query set_placement(std::string_view id, std::string_view team_id, const OptText& folder_id,
                    std::string_view state) {
    return update(kMeetings)
        .set({set("team_id", team_id), set("folder_id", folder_id), set("placement_sync_state", state)})
        .where(the_meeting(id));
}

Query set_recorder(std::string_view id, const OptText& recorded_by, const OptText& recorder_name,
                   std::optional<std::int32_t> recorder_color) {
    return update(kMeetings)
        .set({set("recorded_by", recorded_by), set("recorder_name", recorder_name),
              set("recorder_color", recorder_color)})
        .where(the_meeting(id));
}

Query end_sent(std::string_view id, std::string_view state, std::int64_t started_at_ms,
               std::int64_t ended_at_ms, std::int64_t duration_ms) {
    return update(kMeetings)
        .set({set("sync_state", state)})
        .where(all_of({the_meeting(id), eq(m("started_at_ms"), started_at_ms),
                       eq(m("ended_at_ms"), ended_at_ms), eq(m("duration_ms"), duration_ms)}));
}

Query notes_version_sent(std::string_view id, std::int64_t base_version, std::int64_t new_version) {
    return update(kMeetings)
        .set({set("notes_version", new_version), set("last_edited_by", Null{}),
              set("last_edited_by_name", Null{})})
        .where(all_of(
            {the_meeting(id), eq(m("notes_version"), base_version), lt(m("notes_version"), new_version)}));
}

Query notes_synced(std::string_view id, std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("notes_sync_state", words::synced)})
        .where(the_meeting(id) && eq(m("notes_updated_at_ms"), stamp_ms));
}

Query enhanced_version_sent(std::string_view id, std::int64_t base_version, std::int64_t new_version) {
    return update(kMeetings)
        .set({set("enhanced_version", new_version)})
        .where(all_of({the_meeting(id), eq(m("enhanced_version"), base_version),
                       lt(m("enhanced_version"), new_version)}));
}

Query enhanced_synced(std::string_view id, std::int64_t stamp_ms) {
    return update(kMeetings)
        .set({set("enhanced_sync_state", words::synced)})
        .where(the_meeting(id) && eq(m("enhanced_updated_at_ms"), stamp_ms));
}

Query replace_enhanced_from_core(std::string_view id, std::int64_t stamp_ms, std::string_view body,
                                 std::int64_t version) {
    return update(kMeetings)
        .set({set("enhanced_body", body), set("enhanced_version", version),
              set("enhanced_sync_state", words::synced)})
        .where(the_meeting(id) && eq(m("enhanced_updated_at_ms"), stamp_ms));
}

Query make_transcript_final(std::string_view id) {
    return update(kMeetings)
        .set({set("transcript_final", 1)})
        .where((the_meeting(id) && eq(m("transcript_final"), 0)) &&
               !exists(select(line_columns()).from(kLines).where(lines_of(id) && eq(tl("uploaded"), 0))));
}

Query unfile_meetings(const std::vector<std::string>& stored_ids) {
    std::vector<Value> ids(stored_ids.begin(), stored_ids.end());
    return update(kMeetings).set({set("folder_id", Null{})}).where(in(m("id"), std::move(ids)));
}

Query unfile_folder(std::string_view folder_id) {
    return update(kMeetings).set({set("folder_id", Null{})}).where(eq(m("folder_id"), folder_id));
}

Query refile_vanished_teams(std::string_view personal_team_id) {
    return update(kMeetings)
        .set({set("team_id", personal_team_id)})
        .where(!in(m("team_id"), select({te("id")}).from(kTeams)));
}

Query delete_meeting(std::string_view id) {
    return delete_from(kMeetings).where(the_meeting(id));
}

// ---- audio chunks

Query insert_chunk(const NewChunkRow& row) {
    return insert_or_ignore_into(kChunks).row({{"meeting_id", row.meeting_id},
                                               {"channel", row.channel},
                                               {"seq", row.seq},
                                               {"start_sample", row.start_sample},
                                               {"payload", row.payload}});
}

Query chunks_from(std::string_view id, std::int64_t mic_from, std::int64_t system_from) {
    return select(items(kChunks, {"channel", "seq", "payload"}))
        .from(kChunks)
        .where(chunks_of(id) && ((eq(ac("channel"), words::mic) && ge(ac("seq"), mic_from)) ||
                                 (eq(ac("channel"), words::system) && ge(ac("seq"), system_from))))
        .order_by({asc(ac("seq")), asc(ac("channel"))});
}

Query delete_acked_chunks(std::string_view id, std::string_view channel, std::int64_t up_to_seq) {
    return delete_from(kChunks).where(
        all_of({chunks_of(id), eq(ac("channel"), channel), le(ac("seq"), up_to_seq)}));
}

Query has_spooled_audio(std::string_view id) {
    return select_exists(select(chunk_columns()).from(kChunks).where(chunks_of(id)));
}

Query end_message_owed(std::string_view id) {
    return select_exists(
        select({m("id")}).from(kMeetings).where(the_meeting(id) && eq(m("end_message_owed"), 1)));
}

Query set_end_message_owed(std::string_view id, bool owed) {
    return update(kMeetings).set({set("end_message_owed", owed ? 1 : 0)}).where(the_meeting(id));
}

Query owed_end_messages() {
    return select({m("id")})
        .from(kMeetings)
        .where(all_of({eq(m("remote_open"), 1), eq(m("sync_state"), words::pending),
                       eq(m("capture_state"), words::stopped), eq(m("end_message_owed"), 1)}))
        .order_by({asc(m("started_at_ms"))});
}

Query delete_chunks(std::string_view id) {
    return delete_from(kChunks).where(chunks_of(id));
}

// ---- transcript lines

Query upsert_live_line(const NewLineRow& r) {
    return insert_into(kLines)
        .row({{"meeting_id", r.meeting_id},
              {"channel", r.channel},
              {"line_seq", r.line_seq},
              {"start_sample", r.start_sample},
              {"end_sample", r.end_sample},
              {"text", r.text},
              {"confidence", r.confidence},
              {"language", r.language},
              {"uploaded", 0}})
        .on_conflict(
            {"meeting_id", "channel", "line_seq"},
            {set("start_sample", r.start_sample), set("end_sample", r.end_sample), set("text", r.text),
             set("confidence", r.confidence), set("language", r.language), set("uploaded", 0)});
}

Query last_line_seq(std::string_view id, std::string_view channel) {
    return select({max_of(tl("line_seq"))})
        .from(kLines)
        .where(all_of({lines_of(id), eq(tl("channel"), channel), lt(tl("line_seq"), kServerLineSeqBase)}))
        .limit(1);
}

Query transcript(std::string_view id) {
    return select(line_row_columns())
        .from(kLines)
        .where(lines_of(id))
        .order_by({asc(tl("start_sample")), asc(tl("channel"))});
}

Query unsent_lines(std::string_view id) {
    return select(line_row_columns())
        .from(kLines)
        .where(lines_of(id) && eq(tl("uploaded"), 0))
        .order_by({asc(tl("channel")), asc(tl("line_seq"))});
}

Query mark_line_uploaded(std::string_view id, std::string_view channel, std::int64_t line_seq,
                         std::string_view text) {
    return update(kLines)
        .set({set("uploaded", 1)})
        .where(all_of(
            {lines_of(id), eq(tl("channel"), channel), eq(tl("line_seq"), line_seq), eq(tl("text"), text)}));
}

Query has_unsent_lines(std::string_view id) {
    return select_exists(select(line_columns()).from(kLines).where(lines_of(id) && eq(tl("uploaded"), 0)));
}

Query server_lines(std::string_view id) {
    return select(items(kLines, {"channel", "line_seq", "start_sample", "end_sample", "text"}))
        .from(kLines)
        .where(lines_of(id) && ge(tl("line_seq"), kServerLineSeqBase));
}

Query delete_server_lines(std::string_view id) {
    return delete_from(kLines).where(lines_of(id) && ge(tl("line_seq"), kServerLineSeqBase));
}

Query insert_lines(const std::vector<NewLineRow>& rows) {
    return lines_insert(insert_into(kLines), rows, true);
}

Query insert_plain_lines(const std::vector<NewLineRow>& rows) {
    return lines_insert(insert_or_ignore_into(kLines), rows, false);
}

Query delete_lines(std::string_view id) {
    return delete_from(kLines).where(lines_of(id));
}

// ---- resumptions

Query store_resumption(std::string_view stored_id, std::int64_t resumed_at_ms, std::int64_t start_sample) {
    return insert_into(kResumptions)
        .row({{"meeting_id", stored_id}, {"resumed_at_ms", resumed_at_ms}, {"start_sample", start_sample}})
        .on_conflict({"meeting_id", "start_sample"}, {set_excluded("resumed_at_ms")});
}

Query resumptions(std::string_view id) {
    return select(items(kResumptions, {"resumed_at_ms", "start_sample"}))
        .from(kResumptions)
        .where(in_spellings(rs("meeting_id"), id))
        .order_by({asc(rs("start_sample"))});
}

Query delete_resumptions(std::string_view id) {
    return delete_from(kResumptions).where(in_spellings(rs("meeting_id"), id));
}

// ---- account, teams, folders

Query account() {
    return select(items(kAccount, {"person_id", "name", "email", "color", "personal_team_id"}))
        .from(kAccount)
        .limit(1);
}

Query stored_person() {
    return select({la("person_id")}).from(kAccount).limit(1);
}

Query stored_personal_team() {
    return select({la("personal_team_id")}).from(kAccount).limit(1);
}

Query insert_account(const AccountRow& row) {
    return insert_into(kAccount).row({{"id", 1},
                                      {"person_id", row.person_id},
                                      {"name", row.name},
                                      {"email", row.email},
                                      {"color", row.color},
                                      {"personal_team_id", row.personal_team_id}});
}

Query update_account(const AccountRow& row) {
    return update(kAccount).set({set("name", row.name), set("email", row.email), set("color", row.color),
                                 set("personal_team_id", row.personal_team_id)});
}

Query teams() {
    return select(items(kTeams, {"id", "name", "color", "personal", "owner"}))
        .from(kTeams)
        .order_by({asc(te("position"))});
}

Query delete_teams() {
    return delete_from(kTeams);
}

Query insert_teams(const std::vector<TeamRow>& rows) {
    Insert insert = insert_into(kTeams);
    for (const auto& t : rows)
        insert.row({{"id", t.id},
                    {"name", t.name},
                    {"color", t.color},
                    {"personal", t.personal},
                    {"owner", t.owner},
                    {"position", t.position}});
    return insert;
}

Query folders() {
    return select(items(kFolders, {"id", "team_id", "name", "color"}))
        .from(kFolders)
        .order_by({asc(fo("name")), asc(fo("id"))});
}

Query folder_ids() {
    return select({fo("id")}).from(kFolders);
}

Query folder_team(std::string_view folder_id) {
    return select({fo("team_id")}).from(kFolders).where(eq(fo("id"), folder_id)).limit(1);
}

namespace {
InsertRow folder_cells(const FolderRow& f) {
    return {{"id", f.id}, {"team_id", f.team_id}, {"name", f.name}, {"color", f.color}};
}
}  // namespace

Query replace_folder(const FolderRow& row) {
    return replace_into(kFolders).row(folder_cells(row));
}

Query delete_folder(std::string_view folder_id) {
    return delete_from(kFolders).where(eq(fo("id"), folder_id));
}

Query delete_folders() {
    return delete_from(kFolders);
}

Query insert_folders(const std::vector<FolderRow>& rows) {
    Insert insert = insert_into(kFolders);
    for (const auto& f : rows) insert.row(folder_cells(f));
    return insert;
}

Query meetings_in_vanished_folders() {
    return select({m("id")}).from(kMeetings).where(
        (is_not_null(m("folder_id")) && !in(m("folder_id"), select({fo("id")}).from(kFolders))) &&
        ne(m("placement_sync_state"), words::pending));
}

Query recorded_meetings_of_vanished_teams() {
    return select({m("id")}).from(kMeetings).where(!in(m("team_id"), select({te("id")}).from(kTeams)) &&
                                                   is_not_null(m("recorder_name")));
}

Query delete_all(std::string_view table) {
    return delete_from(table);
}

}  // namespace client_core::meetings::statements
