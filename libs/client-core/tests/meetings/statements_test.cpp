// Golden texts and bind lists of the meeting store's statements.
#include "meetings/statements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace st = client_core::meetings::statements;
namespace mt = client_core::meetings;
using client_core::sql::Null;
using client_core::sql::Query;
using client_core::sql::Value;

namespace {

std::string show(const Value& v) {
    struct V {
        std::string operator()(Null) const { return "NULL"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return "r" + std::to_string(d); }
        std::string operator()(const std::string& s) const { return "'" + s + "'"; }
        std::string operator()(const client_core::sql::Bytes& b) const {
            return "x" + std::to_string(b.size());
        }
    };
    return std::visit(V{}, v.storage());
}

std::string show(const std::vector<Value>& binds) {
    std::string out;
    for (const auto& b : binds) out += (out.empty() ? "" : ", ") + show(b);
    return out;
}

struct Golden {
    const char* name;
    Query query;
    std::string text;
    std::vector<Value> binds;
};

void check(const std::vector<Golden>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(c.query.text, c.text) << c.name;
        EXPECT_EQ(show(c.query.binds), show(c.binds)) << c.name;
    }
}

const std::string kRecord =
    "`meetings`.`id`, `meetings`.`title`, `meetings`.`started_at_ms`, `meetings`.`ended_at_ms`, "
    "`meetings`.`duration_ms`, `meetings`.`notes`, `meetings`.`sync_state`, `meetings`.`sync_attempts`, "
    "`meetings`.`capture_state`, `meetings`.`team_id`, `meetings`.`folder_id`, `meetings`.`notes_version`, "
    "`meetings`.`recorded_by`, `meetings`.`recorder_name`, `meetings`.`recorder_color`, "
    "`meetings`.`last_edited_by`, `meetings`.`last_edited_by_name`, `meetings`.`utc_offset_minutes`";

const std::string kAll =
    "`meetings`.`id`, `meetings`.`title`, `meetings`.`started_at_ms`, `meetings`.`ended_at_ms`, "
    "`meetings`.`duration_ms`, `meetings`.`notes`, `meetings`.`sync_state`, `meetings`.`sync_attempts`, "
    "`meetings`.`capture_state`, `meetings`.`remote_open`, `meetings`.`audio_end_sample`, "
    "`meetings`.`notes_updated_at_ms`, `meetings`.`notes_sync_state`, `meetings`.`team_id`, "
    "`meetings`.`transcript_final`, `meetings`.`enhanced_state`, `meetings`.`enhanced_body`, "
    "`meetings`.`enhanced_since_ms`, `meetings`.`folder_id`, `meetings`.`notes_version`, "
    "`meetings`.`recorded_by`, "
    "`meetings`.`recorder_name`, `meetings`.`recorder_color`, `meetings`.`last_edited_by_name`, "
    "`meetings`.`placement_sync_state`, `meetings`.`last_edited_by`, `meetings`.`enhanced_version`, "
    "`meetings`.`enhanced_sync_state`, `meetings`.`enhanced_updated_at_ms`, `meetings`.`utc_offset_minutes`";

const std::string kChunkCols =
    "`audio_chunks`.`meeting_id`, `audio_chunks`.`channel`, `audio_chunks`.`seq`, "
    "`audio_chunks`.`start_sample`, "
    "`audio_chunks`.`payload`";

const std::string kLineCols =
    "`transcript_lines`.`meeting_id`, `transcript_lines`.`channel`, `transcript_lines`.`line_seq`, "
    "`transcript_lines`.`start_sample`, `transcript_lines`.`text`, `transcript_lines`.`end_sample`, "
    "`transcript_lines`.`uploaded`, `transcript_lines`.`confidence`, `transcript_lines`.`language`";

const std::string kLineRow =
    "`transcript_lines`.`channel`, `transcript_lines`.`line_seq`, `transcript_lines`.`start_sample`, "
    "`transcript_lines`.`end_sample`, `transcript_lines`.`text`, `transcript_lines`.`confidence`, "
    "`transcript_lines`.`language`";

const std::string kId = "(`meetings`.`id` IN (?, ?, ?))";
const std::string kSpooled = "EXISTS (SELECT " + kChunkCols +
                             " FROM `audio_chunks` WHERE (`audio_chunks`.`meeting_id` = `meetings`.`id`))";
const std::string kUnsent =
    "EXISTS (SELECT " + kLineCols +
    " FROM `transcript_lines` WHERE ((`transcript_lines`.`meeting_id` = `meetings`.`id`) AND "
    "(`transcript_lines`.`uploaded` = ?)))";

const std::string kSpooledIds = "(`meetings`.`id` IN (SELECT `audio_chunks`.`meeting_id` FROM `audio_chunks`))";
const std::string kUnsentIds =
    "(`meetings`.`id` IN (SELECT `transcript_lines`.`meeting_id` FROM `transcript_lines` WHERE "
    "(`transcript_lines`.`uploaded` = ?)))";

// A mixed-case id: its three spellings differ.
const char* const kMeeting = "Ab";
const std::vector<Value> kSpell = {"Ab", "ab", "AB"};

std::vector<Value> cat(std::vector<Value> a, const std::vector<Value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(MeetingStatements, Reads) {
    const std::int64_t since = 1'700'000'000'000 - 86'400'000;
    check({
        {"1 list",
         st::list_meetings(),
         "SELECT " + kRecord +
             " FROM `meetings` WHERE (`meetings`.`capture_state` != ?)",
         {"recording"}},
        {"2 is stopped", st::is_stopped(kMeeting),
         "SELECT EXISTS (SELECT " + kAll + " FROM `meetings` WHERE (" + kId +
             " AND (`meetings`.`capture_state` = ?)))",
         cat(kSpell, {"stopped"})},
        {"3 pending by team",
         st::pending_by_team(),
         "SELECT `meetings`.`team_id`, COUNT(*) FROM `meetings` WHERE ((`meetings`.`sync_state` != ?) OR "
         "(`meetings`.`notes_sync_state` != ?)) GROUP BY `meetings`.`team_id` ORDER BY `meetings`.`team_id` "
         "ASC",
         {"synced", "synced"}},
        {"4 newer notes", st::newer_notes(kMeeting),
         "SELECT `meetings`.`title`, `meetings`.`notes`, `meetings`.`notes_version`, "
         "`meetings`.`last_edited_by`, "
         "`meetings`.`last_edited_by_name` FROM `meetings` WHERE (" +
             kId + " AND (`meetings`.`notes_sync_state` != ?)) LIMIT ?",
         cat(kSpell, {"pending", 1})},
        {"5 enhanced note", st::enhanced_note(kMeeting),
         "SELECT `meetings`.`enhanced_state`, `meetings`.`enhanced_body`, `meetings`.`enhanced_version`, "
         "`meetings`.`enhanced_title` FROM `meetings` WHERE " +
             kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"7 before save", st::notes_before_save(kMeeting),
         "SELECT `meetings`.`title`, `meetings`.`notes`, `meetings`.`notes_updated_at_ms`, "
         "`meetings`.`utc_offset_minutes` FROM `meetings` WHERE " +
             kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"8 notes stamp", st::notes_stamp(kMeeting),
         "SELECT `meetings`.`notes_updated_at_ms`, `meetings`.`notes_version` FROM `meetings` WHERE " + kId +
             " LIMIT ?",
         cat(kSpell, {1})},
        {"9 enhanced stamp", st::enhanced_stamp(kMeeting),
         "SELECT `meetings`.`enhanced_updated_at_ms`, `meetings`.`enhanced_version` FROM `meetings` WHERE " +
             kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"10 placement", st::placement(kMeeting),
         "SELECT `meetings`.`team_id`, `meetings`.`folder_id` FROM `meetings` WHERE " + kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"11 title", st::title_and_stamp(kMeeting),
         "SELECT `meetings`.`title`, `meetings`.`notes_updated_at_ms` FROM `meetings` WHERE " + kId +
             " LIMIT ?",
         cat(kSpell, {1})},
        {"12 enhanced state", st::enhanced_state(kMeeting),
         "SELECT `meetings`.`enhanced_state`, `meetings`.`enhanced_body`, `meetings`.`enhanced_since_ms`, "
         "`meetings`.`ended_at_ms`, `meetings`.`enhanced_version`, `meetings`.`enhanced_sync_state`, "
         "`meetings`.`enhanced_title` FROM `meetings` "
         "WHERE " +
             kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"13 meeting", st::meeting(kMeeting),
         "SELECT " + kRecord + " FROM `meetings` WHERE " + kId + " LIMIT ?", cat(kSpell, {1})},
        {"14 offset", st::utc_offset(kMeeting),
         "SELECT `meetings`.`utc_offset_minutes` FROM `meetings` WHERE " + kId + " LIMIT ?",
         cat(kSpell, {1})},
        {"15 remote open", st::remote_open(kMeeting),
         "SELECT `meetings`.`remote_open` FROM `meetings` WHERE " + kId + " LIMIT ?", cat(kSpell, {1})},
        {"16 without lines", st::meeting_without_lines(kMeeting),
         "SELECT `meetings`.`id` FROM `meetings` WHERE (" + kId + " AND  NOT (EXISTS (SELECT " + kLineCols +
             " FROM `transcript_lines` WHERE (`transcript_lines`.`meeting_id` IN (?, ?, ?))))) LIMIT ?",
         cat(cat(kSpell, kSpell), {1})},
        {"17 not final", st::count_not_final(kMeeting),
         "SELECT COUNT(*) FROM `meetings` WHERE (" + kId + " AND (`meetings`.`transcript_final` = ?))",
         cat(kSpell, {0})},
        {"18 to open",
         st::meetings_to_open(),
         "SELECT `meetings`.`id`, `meetings`.`started_at_ms`, `meetings`.`team_id` FROM `meetings` WHERE "
         "(((`meetings`.`remote_open` = ?) AND (`meetings`.`sync_state` = ?)) AND "
         "((`meetings`.`id` IN (SELECT `meetings`.`id` FROM `meetings` WHERE (`meetings`.`capture_state` = ?))) "
         "OR " +
             kSpooledIds + ")) ORDER BY `meetings`.`started_at_ms` ASC",
         {0, "pending", "recording"}},
        {"19 upload",
         st::upload_candidates(),
         "SELECT `meetings`.`id`, `meetings`.`capture_state` FROM `meetings` WHERE "
         "(((`meetings`.`remote_open` = ?) "
         "AND (`meetings`.`sync_state` = ?)) AND (" +
             kSpooledIds + " OR " + kUnsentIds + ")) ORDER BY `meetings`.`started_at_ms` ASC",
         {1, "pending", 0}},
        {"20 to end",
         st::ends_to_send(),
         "SELECT " + kRecord +
             " FROM `meetings` WHERE (((`meetings`.`sync_state` = ?) AND (`meetings`.`capture_state` = ?)) "
             "AND  NOT "
             "(" +
             kSpooled + ")) ORDER BY `meetings`.`started_at_ms` ASC",
         {"pending", "stopped"}},
        {"21 notes",
         st::pending_notes(),
         "SELECT `meetings`.`id`, `meetings`.`title`, `meetings`.`notes`, `meetings`.`notes_updated_at_ms`, "
         "`meetings`.`notes_version` FROM `meetings` WHERE ((`meetings`.`notes_sync_state` = ?) AND "
         "((`meetings`.`remote_open` = ?) OR (`meetings`.`sync_state` = ?))) ORDER BY "
         "`meetings`.`started_at_ms` ASC",
         {"pending", 1, "synced"}},
        {"22 placements",
         st::pending_placements(),
         "SELECT `meetings`.`id`, `meetings`.`team_id`, `meetings`.`folder_id` FROM `meetings` WHERE "
         "((`meetings`.`placement_sync_state` = ?) AND ((`meetings`.`remote_open` = ?) OR "
         "(`meetings`.`sync_state` = "
         "?))) ORDER BY `meetings`.`started_at_ms` ASC",
         {"pending", 1, "synced"}},
        {"23 ai edits",
         st::pending_enhanced_edits(),
         "SELECT `meetings`.`id`, `meetings`.`enhanced_body`, `meetings`.`enhanced_updated_at_ms`, "
         "`meetings`.`enhanced_version` FROM `meetings` WHERE (((`meetings`.`enhanced_sync_state` = ?) AND "
         "(`meetings`.`sync_state` = ?)) AND (`meetings`.`enhanced_state` = ?)) ORDER BY "
         "`meetings`.`started_at_ms` "
         "ASC",
         {"pending", "synced", "ready"}},
        {"24 ai notes to fetch",
         st::enhanced_notes_to_fetch(since),
         "SELECT `meetings`.`id` FROM `meetings` WHERE (((`meetings`.`sync_state` = ?) AND "
         "(`meetings`.`ended_at_ms` "
         "IS NOT NULL)) AND ((`meetings`.`enhanced_state` IS NULL) OR ((`meetings`.`enhanced_state` = ?) AND "
         "(`meetings`.`enhanced_since_ms` >= ?)))) ORDER BY `meetings`.`ended_at_ms` ASC",
         {"synced", "generating", since}},
        {"25 transcripts to fetch",
         st::transcripts_to_fetch(since),
         "SELECT `meetings`.`id` FROM `meetings` WHERE ((((`meetings`.`transcript_final` = ?) AND "
         "(`meetings`.`sync_state` = ?)) AND (`meetings`.`ended_at_ms` >= ?)) AND  NOT (" +
             kUnsent + ")) ORDER BY `meetings`.`ended_at_ms` ASC",
         {0, "synced", since, 0}},
        {"26 ids", st::meeting_ids(), "SELECT `meetings`.`id` FROM `meetings`", {}},
        {"27 synced stopped",
         st::synced_stopped_ids(),
         "SELECT `meetings`.`id` FROM `meetings` WHERE ((`meetings`.`sync_state` = ?) AND "
         "(`meetings`.`capture_state` "
         "= ?))",
         {"synced", "stopped"}},
        {"28 local state",
         st::local_copies(),
         "SELECT `meetings`.`id`, `meetings`.`sync_state`, `meetings`.`capture_state`, "
         "`meetings`.`notes_sync_state`, "
         "`meetings`.`placement_sync_state`, `meetings`.`notes_version`, `meetings`.`team_id`, "
         "`meetings`.`folder_id`, "
         "`meetings`.`recorded_by`, `meetings`.`recorder_name`, `meetings`.`recorder_color` FROM `meetings`",
         {}},
    });
}

TEST(MeetingStatements, Inserts) {
    mt::Row begun;
    begun.id = "Ab";
    begun.title = "T";
    begun.started_at_ms = 1000;
    begun.sync_state = "pending";
    begun.capture_state = "recording";
    begun.team_id = "team";

    mt::Row with_offset = begun;
    with_offset.utc_offset_minutes = -120;

    mt::Row saved = begun;
    saved.ended_at_ms = 5000;
    saved.duration_ms = 4000;
    saved.notes = "n";
    saved.capture_state = "stopped";

    mt::Row saved_offset = saved;
    saved_offset.utc_offset_minutes = 60;

    mt::ListedMeetingRow listed;
    listed.id = "L";
    listed.title = "t";
    listed.started_at_ms = 1;
    listed.ended_at_ms = 2;
    listed.duration_ms = 1;
    listed.notes = "n";
    listed.team_id = "team";
    listed.notes_version = 4;
    listed.recorder_name = "Ana";
    listed.recorder_color = 255;

    check({
        {"1 begin",
         st::insert_meeting(begun),
         "INSERT OR IGNORE INTO `meetings` (`id`, `title`, `started_at_ms`, `notes`, `sync_state`, "
         "`sync_attempts`, "
         "`capture_state`, `team_id`) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {"Ab", "T", 1000, "", "pending", 0, "recording", "team"}},
        {"1 begin with offset",
         st::insert_meeting(with_offset),
         "INSERT OR IGNORE INTO `meetings` (`id`, `title`, `started_at_ms`, `notes`, `sync_state`, "
         "`sync_attempts`, "
         "`capture_state`, `team_id`, `utc_offset_minutes`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {"Ab", "T", 1000, "", "pending", 0, "recording", "team", -120}},
        {"2 restore details",
         st::restore_details("Ab", std::string("f"), 7, std::nullopt, std::string("Bo"), true),
         "UPDATE `meetings` SET `folder_id` = ?, `notes_version` = ?, `last_edited_by` = ?, "
         "`last_edited_by_name` = "
         "?, `notes_sync_state` = ?, `transcript_final` = ? WHERE " +
             kId,
         cat({"f", 7, Null{}, "Bo", "synced", 1}, kSpell)},
        {"3 save",
         st::upsert_meeting(saved),
         "INSERT INTO `meetings` (`id`, `title`, `started_at_ms`, `ended_at_ms`, `duration_ms`, `notes`, "
         "`sync_state`, `sync_attempts`, `capture_state`, `team_id`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
         "ON "
         "CONFLICT (`id`) DO UPDATE SET `title` = ?, `started_at_ms` = ?, `ended_at_ms` = ?, `duration_ms` = "
         "?, "
         "`notes` = ?, `sync_state` = ?, `sync_attempts` = ?, `capture_state` = ?",
         {"Ab", "T", 1000, 5000, 4000, "n", "pending", 0, "stopped", "team", "T", 1000, 5000, 4000, "n",
          "pending", 0, "stopped"}},
        {"3 save with offset",
         st::upsert_meeting(saved_offset),
         "INSERT INTO `meetings` (`id`, `title`, `started_at_ms`, `ended_at_ms`, `duration_ms`, `notes`, "
         "`sync_state`, `sync_attempts`, `capture_state`, `team_id`, `utc_offset_minutes`) VALUES (?, ?, ?, "
         "?, ?, ?, "
         "?, ?, ?, ?, ?) ON CONFLICT (`id`) DO UPDATE SET `title` = ?, `started_at_ms` = ?, `ended_at_ms` = "
         "?, "
         "`duration_ms` = ?, `notes` = ?, `sync_state` = ?, `sync_attempts` = ?, `capture_state` = ?, "
         "`utc_offset_minutes` = ?",
         {"Ab", "T", 1000, 5000, 4000, "n", "pending", 0, "stopped", "team",
          60,   "T", 1000, 5000, 4000, "n", "pending", 0, "stopped", 60}},
        {"3 save notes stamp", st::mark_notes_changed("Ab", 9),
         "UPDATE `meetings` SET `notes_updated_at_ms` = ?, `notes_sync_state` = ? WHERE " + kId,
         cat({9, "pending"}, kSpell)},
        {"4 listed",
         st::insert_listed_meeting(listed),
         "INSERT INTO `meetings` (`id`, `title`, `started_at_ms`, `ended_at_ms`, `duration_ms`, `notes`, "
         "`sync_state`, `capture_state`, `notes_sync_state`, `team_id`, `transcript_final`, `folder_id`, "
         "`notes_version`, `recorded_by`, `recorder_name`, `recorder_color`, `last_edited_by`, "
         "`last_edited_by_name`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {"L", "t", 1, 2, 1, "n", "synced", "stopped", "synced", "team", 0, Null{}, 4, Null{}, "Ana", 255,
          Null{}, Null{}}},
        {"6 audio end",
         st::raise_audio_end(96000, "Ab"),
         "UPDATE meetings SET audio_end_sample = MAX(COALESCE(audio_end_sample, 0), ?) WHERE id = ?",
         {96000, "Ab"}},
    });
}

TEST(MeetingStatements, Updates) {
    const std::string f = "f";
    check({
        {"7 conflict", st::mark_start_conflicted(kMeeting),
         "UPDATE `meetings` SET `sync_state` = ? WHERE " + kId, cat({"conflict"}, kSpell)},
        {"8 open", st::mark_remote_open(kMeeting), "UPDATE `meetings` SET `remote_open` = ? WHERE " + kId,
         cat({1}, kSpell)},
        {"9 attempt", st::count_sync_attempt(kMeeting),
         "UPDATE `meetings` SET `sync_attempts` = (`meetings`.`sync_attempts` + ?) WHERE " + kId,
         cat({1}, kSpell)},
        {"10 final", st::set_transcript_final(kMeeting, true),
         "UPDATE `meetings` SET `transcript_final` = ? WHERE " + kId, cat({1}, kSpell)},
        {"11 reopen", st::reopen_for_resume(kMeeting),
         "UPDATE `meetings` SET `capture_state` = ?, `ended_at_ms` = ?, `duration_ms` = ?, `sync_state` = ?, "
         "`sync_attempts` = ?, `remote_open` = ?, `transcript_final` = ?, `enhanced_state` = ? WHERE " +
             kId,
         cat({"recording", Null{}, Null{}, "pending", 0, 1, 0, Null{}}, kSpell)},
        {"12 ai edit", st::update_enhanced(kMeeting, "b", 3, 44),
         "UPDATE `meetings` SET `enhanced_body` = ?, `enhanced_version` = ?, `enhanced_updated_at_ms` = ?, "
         "`enhanced_sync_state` = ? WHERE " +
             kId,
         cat({"b", 3, 44, "pending"}, kSpell)},
        {"13 ai state", st::store_enhanced(kMeeting, "generating", std::nullopt, 77, 2, std::string("T")),
         "UPDATE `meetings` SET `enhanced_state` = ?, `enhanced_body` = ?, `enhanced_since_ms` = ?, "
         "`enhanced_version` = ?, `enhanced_title` = ? WHERE " +
             kId,
         cat({"generating", Null{}, 77, 2, "T"}, kSpell)},
        {"14 core notes, guarded by the edit time",
         st::replace_notes_from_core(kMeeting, 8, "t", "n", 5, std::string("p"), std::nullopt),
         "UPDATE `meetings` SET `title` = ?, `notes` = ?, `notes_version` = ?, `last_edited_by` = ?, "
         "`last_edited_by_name` = ?, `notes_sync_state` = ? WHERE (" +
             kId + " AND (`meetings`.`notes_updated_at_ms` = ?))",
         cat(cat({"t", "n", 5, "p", Null{}, "synced"}, kSpell), {8})},
        {"15 notes edit", st::update_notes(kMeeting, "t", "n", 3, 99),
         "UPDATE `meetings` SET `title` = ?, `notes` = ?, `notes_version` = ?, `notes_updated_at_ms` = ?, "
         "`notes_sync_state` = ? WHERE " +
             kId,
         cat({"t", "n", 3, 99, "pending"}, kSpell)},
        {"16 listed notes", st::take_listed_notes(kMeeting, "t", "n", 6, std::nullopt, std::string("Bo")),
         "UPDATE `meetings` SET `title` = ?, `notes` = ?, `notes_version` = ?, `last_edited_by` = ?, "
         "`last_edited_by_name` = ? WHERE " +
             kId,
         cat({"t", "n", 6, Null{}, "Bo"}, kSpell)},
        {"17 ai title", st::adopt_ai_title(kMeeting, "AI", 11),
         "UPDATE `meetings` SET `title` = ?, `notes_updated_at_ms` = ?, `notes_sync_state` = ? WHERE " + kId,
         cat({"AI", 11, "pending"}, kSpell)},
        {"18 listed placement", st::take_listed_placement(kMeeting, "team", std::nullopt),
         "UPDATE `meetings` SET `team_id` = ?, `folder_id` = ? WHERE " + kId, cat({"team", Null{}}, kSpell)},
        {"19 place", st::set_placement(kMeeting, "team", f, "pending"),
         "UPDATE `meetings` SET `team_id` = ?, `folder_id` = ?, `placement_sync_state` = ? WHERE " + kId,
         cat({"team", "f", "pending"}, kSpell)},
        {"20 recorder", st::set_recorder(kMeeting, std::nullopt, std::string("Ana"), 12),
         "UPDATE `meetings` SET `recorded_by` = ?, `recorder_name` = ?, `recorder_color` = ? WHERE " + kId,
         cat({Null{}, "Ana", 12}, kSpell)},
    });
}

TEST(MeetingStatements, GuardedUpdatesRefilingAndDelete) {
    check({
        {"21 end sent", st::end_sent(kMeeting, "synced", 1, 2, 3),
         "UPDATE `meetings` SET `sync_state` = ? WHERE ((((`meetings`.`id` IN (?, ?, ?)) AND "
         "(`meetings`.`started_at_ms` = ?)) AND (`meetings`.`ended_at_ms` = ?)) AND "
         "(`meetings`.`duration_ms` = ?))",
         cat(cat({"synced"}, kSpell), {1, 2, 3})},
        {"22 notes version", st::notes_version_sent(kMeeting, 4, 5),
         "UPDATE `meetings` SET `notes_version` = ?, `last_edited_by` = ?, `last_edited_by_name` = ? WHERE "
         "(((`meetings`.`id` IN (?, ?, ?)) AND (`meetings`.`notes_version` = ?)) AND "
         "(`meetings`.`notes_version` < "
         "?))",
         cat(cat({5, Null{}, Null{}}, kSpell), {4, 5})},
        {"23 notes synced", st::notes_synced(kMeeting, 9),
         "UPDATE `meetings` SET `notes_sync_state` = ? WHERE (" + kId +
             " AND (`meetings`.`notes_updated_at_ms` = ?))",
         cat(cat({"synced"}, kSpell), {9})},
        {"24 ai version", st::enhanced_version_sent(kMeeting, 4, 5),
         "UPDATE `meetings` SET `enhanced_version` = ? WHERE (((`meetings`.`id` IN (?, ?, ?)) AND "
         "(`meetings`.`enhanced_version` = ?)) AND (`meetings`.`enhanced_version` < ?))",
         cat(cat({5}, kSpell), {4, 5})},
        {"25 ai synced", st::enhanced_synced(kMeeting, 9),
         "UPDATE `meetings` SET `enhanced_sync_state` = ? WHERE (" + kId +
             " AND (`meetings`.`enhanced_updated_at_ms` = ?))",
         cat(cat({"synced"}, kSpell), {9})},
        {"26 core ai note", st::replace_enhanced_from_core(kMeeting, 9, "b", 6),
         "UPDATE `meetings` SET `enhanced_body` = ?, `enhanced_version` = ?, `enhanced_sync_state` = ? WHERE "
         "(" +
             kId + " AND (`meetings`.`enhanced_updated_at_ms` = ?))",
         cat(cat({"b", 6, "synced"}, kSpell), {9})},
        {"27 final", st::make_transcript_final(kMeeting),
         "UPDATE `meetings` SET `transcript_final` = ? WHERE (((`meetings`.`id` IN (?, ?, ?)) AND "
         "(`meetings`.`transcript_final` = ?)) AND  NOT (EXISTS (SELECT " +
             kLineCols +
             " FROM `transcript_lines` WHERE ((`transcript_lines`.`meeting_id` IN (?, ?, ?)) AND "
             "(`transcript_lines`.`uploaded` = ?)))))",
         cat(cat(cat(cat({1}, kSpell), {0}), kSpell), {0})},
        {"28 unfile",
         st::unfile_meetings({"A", "b"}),
         "UPDATE `meetings` SET `folder_id` = ? WHERE (`meetings`.`id` IN (?, ?))",
         {Null{}, "A", "b"}},
        {"28 unfile none",
         st::unfile_meetings({}),
         "UPDATE `meetings` SET `folder_id` = ? WHERE (1=0)",
         {Null{}}},
        {"29 folder removed",
         st::unfile_folder("f"),
         "UPDATE `meetings` SET `folder_id` = ? WHERE (`meetings`.`folder_id` = ?)",
         {Null{}, "f"}},
        {"30 vanished teams",
         st::refile_vanished_teams("p"),
         "UPDATE `meetings` SET `team_id` = ? WHERE  NOT ((`meetings`.`team_id` IN (SELECT `teams`.`id` FROM "
         "`teams`)))",
         {"p"}},
        {"31 delete", st::delete_meeting(kMeeting), "DELETE FROM `meetings` WHERE " + kId, kSpell},
        {"every meeting", st::delete_all("meetings"), "DELETE FROM `meetings`", {}},
    });
}

TEST(MeetingStatements, ChunksLinesAndResumptions) {
    mt::NewChunkRow chunk{"Ab", "mic", 3, 960, {1, 1, 0}};
    mt::NewLineRow live{"Ab", "system", 7, 100, 200, "hi", 0.5f, std::nullopt};
    mt::NewLineRow a{"Ab", "mic", 1, 10, 20, "a", std::nullopt, std::string("en")};
    mt::NewLineRow b{"Ab", "system", 2, 30, 40, "b", 0.25f, std::nullopt};
    const std::int64_t base = std::int64_t{1} << 40;
    const std::string kIn = "(`transcript_lines`.`meeting_id` IN (?, ?, ?))";
    check({
        {"insert chunk",
         st::insert_chunk(chunk),
         "INSERT OR IGNORE INTO `audio_chunks` (`meeting_id`, `channel`, `seq`, `start_sample`, `payload`) "
         "VALUES "
         "(?, ?, ?, ?, ?)",
         {"Ab", "mic", 3, 960, client_core::sql::Bytes{1, 1, 0}}},
        {"chunks to send", st::chunks_from(kMeeting, 3, 0),
         "SELECT `audio_chunks`.`channel`, `audio_chunks`.`seq`, `audio_chunks`.`payload` FROM "
         "`audio_chunks` WHERE "
         "((`audio_chunks`.`meeting_id` IN (?, ?, ?)) AND (((`audio_chunks`.`channel` = ?) AND "
         "(`audio_chunks`.`seq` "
         ">= ?)) OR ((`audio_chunks`.`channel` = ?) AND (`audio_chunks`.`seq` >= ?)))) ORDER BY "
         "`audio_chunks`.`seq` "
         "ASC, `audio_chunks`.`channel` ASC",
         cat(kSpell, {"mic", 3, "system", 0})},
        {"delete acked", st::delete_acked_chunks(kMeeting, "mic", 7),
         "DELETE FROM `audio_chunks` WHERE (((`audio_chunks`.`meeting_id` IN (?, ?, ?)) AND "
         "(`audio_chunks`.`channel` "
         "= ?)) AND (`audio_chunks`.`seq` <= ?))",
         cat(kSpell, {"mic", 7})},
        {"any spooled", st::has_spooled_audio(kMeeting),
         "SELECT EXISTS (SELECT " + kChunkCols +
             " FROM `audio_chunks` WHERE (`audio_chunks`.`meeting_id` IN (?, ?, ?)))",
         kSpell},
        {"delete chunks", st::delete_chunks(kMeeting),
         "DELETE FROM `audio_chunks` WHERE (`audio_chunks`.`meeting_id` IN (?, ?, ?))", kSpell},
        {"live line",
         st::upsert_live_line(live),
         "INSERT INTO `transcript_lines` (`meeting_id`, `channel`, `line_seq`, `start_sample`, `end_sample`, "
         "`text`, "
         "`confidence`, `language`, `uploaded`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT "
         "(`meeting_id`, "
         "`channel`, `line_seq`) DO UPDATE SET `start_sample` = ?, `end_sample` = ?, `text` = ?, "
         "`confidence` = ?, "
         "`language` = ?, `uploaded` = ?",
         {"Ab", "system", 7, 100, 200, "hi", 0.5, Null{}, 0, 100, 200, "hi", 0.5, Null{}, 0}},
        {"highest live line", st::last_line_seq(kMeeting, "mic"),
         "SELECT max(`transcript_lines`.`line_seq`) FROM `transcript_lines` WHERE ((" + kIn +
             " AND (`transcript_lines`.`channel` = ?)) AND (`transcript_lines`.`line_seq` < ?)) LIMIT ?",
         cat(kSpell, {"mic", base, 1})},
        {"transcript", st::transcript(kMeeting),
         "SELECT " + kLineRow + " FROM `transcript_lines` WHERE " + kIn +
             " ORDER BY `transcript_lines`.`start_sample` ASC, `transcript_lines`.`channel` ASC",
         kSpell},
        {"unsent lines", st::unsent_lines(kMeeting),
         "SELECT " + kLineRow + " FROM `transcript_lines` WHERE (" + kIn +
             " AND (`transcript_lines`.`uploaded` = ?)) ORDER BY `transcript_lines`.`channel` ASC, "
             "`transcript_lines`.`line_seq` ASC",
         cat(kSpell, {0})},
        {"mark sent", st::mark_line_uploaded(kMeeting, "mic", 4, "hello"),
         "UPDATE `transcript_lines` SET `uploaded` = ? WHERE (((" + kIn +
             " AND (`transcript_lines`.`channel` = ?)) AND (`transcript_lines`.`line_seq` = ?)) AND "
             "(`transcript_lines`.`text` = ?))",
         cat(cat({1}, kSpell), {"mic", 4, "hello"})},
        {"any unsent", st::has_unsent_lines(kMeeting),
         "SELECT EXISTS (SELECT " + kLineCols + " FROM `transcript_lines` WHERE (" + kIn +
             " AND (`transcript_lines`.`uploaded` = ?)))",
         cat(kSpell, {0})},
        {"server lines", st::server_lines(kMeeting),
         "SELECT `transcript_lines`.`channel`, `transcript_lines`.`line_seq`, "
         "`transcript_lines`.`start_sample`, "
         "`transcript_lines`.`end_sample`, `transcript_lines`.`text` FROM `transcript_lines` WHERE (" +
             kIn + " AND (`transcript_lines`.`line_seq` >= ?))",
         cat(kSpell, {base})},
        {"delete server lines", st::delete_server_lines(kMeeting),
         "DELETE FROM `transcript_lines` WHERE (" + kIn + " AND (`transcript_lines`.`line_seq` >= ?))",
         cat(kSpell, {base})},
        {"insert lines",
         st::insert_lines({a, b}),
         "INSERT INTO `transcript_lines` (`meeting_id`, `channel`, `line_seq`, `start_sample`, `end_sample`, "
         "`text`, "
         "`confidence`, `language`) VALUES (?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?)",
         {"Ab", "mic", 1, 10, 20, "a", Null{}, "en", "Ab", "system", 2, 30, 40, "b", 0.25, Null{}}},
        {"insert plain lines",
         st::insert_plain_lines({a}),
         "INSERT OR IGNORE INTO `transcript_lines` (`meeting_id`, `channel`, `line_seq`, `start_sample`, "
         "`end_sample`, `text`) VALUES (?, ?, ?, ?, ?, ?)",
         {"Ab", "mic", 1, 10, 20, "a"}},
        {"insert no lines", st::insert_lines({}), "SELECT 1 FROM `transcript_lines` WHERE 1=0", {}},
        {"delete lines", st::delete_lines(kMeeting), "DELETE FROM `transcript_lines` WHERE " + kIn, kSpell},
        {"store resumption",
         st::store_resumption("Ab", 5, 48000),
         "INSERT INTO `resumptions` (`meeting_id`, `resumed_at_ms`, `start_sample`) VALUES (?, ?, ?) ON "
         "CONFLICT "
         "(`meeting_id`, `start_sample`) DO UPDATE SET `resumed_at_ms` = excluded.`resumed_at_ms`",
         {"Ab", 5, 48000}},
        {"resumptions", st::resumptions(kMeeting),
         "SELECT `resumptions`.`resumed_at_ms`, `resumptions`.`start_sample` FROM `resumptions` WHERE "
         "(`resumptions`.`meeting_id` IN (?, ?, ?)) ORDER BY `resumptions`.`start_sample` ASC",
         kSpell},
        {"delete resumptions", st::delete_resumptions(kMeeting),
         "DELETE FROM `resumptions` WHERE (`resumptions`.`meeting_id` IN (?, ?, ?))", kSpell},
    });
}

TEST(MeetingStatements, AccountTeamsAndFolders) {
    mt::AccountRow account{"p1", "Ana", "a@x", 0x123456, "team-p"};
    mt::TeamRow t0{"t0", "Zed", 1, true, false, 0};
    mt::TeamRow t1{"t1", "Amy", 2, false, true, 1};
    mt::FolderRow f0{"f0", "t0", "Notes", 3};
    mt::FolderRow f1{"f1", "t1", "notes", 4};
    check({
        {"S1",
         st::account(),
         "SELECT `local_account`.`person_id`, `local_account`.`name`, `local_account`.`email`, "
         "`local_account`.`color`, `local_account`.`personal_team_id` FROM `local_account` LIMIT ?",
         {1}},
        {"S2", st::stored_person(), "SELECT `local_account`.`person_id` FROM `local_account` LIMIT ?", {1}},
        {"S3",
         st::stored_personal_team(),
         "SELECT `local_account`.`personal_team_id` FROM `local_account` LIMIT ?",
         {1}},
        {"S4",
         st::insert_account(account),
         "INSERT INTO `local_account` (`id`, `person_id`, `name`, `email`, `color`, `personal_team_id`) "
         "VALUES (?, "
         "?, ?, ?, ?, ?)",
         {1, "p1", "Ana", "a@x", 0x123456, "team-p"}},
        {"S5",
         st::update_account(account),
         "UPDATE `local_account` SET `name` = ?, `email` = ?, `color` = ?, `personal_team_id` = ?",
         {"Ana", "a@x", 0x123456, "team-p"}},
        {"S6", st::delete_all("local_account"), "DELETE FROM `local_account`", {}},
        {"T1",
         st::teams(),
         "SELECT `teams`.`id`, `teams`.`name`, `teams`.`color`, `teams`.`personal`, `teams`.`owner` FROM "
         "`teams` "
         "ORDER BY `teams`.`position` ASC",
         {}},
        {"T4", st::delete_teams(), "DELETE FROM `teams`", {}},
        {"T5",
         st::insert_teams({t0, t1}),
         "INSERT INTO `teams` (`id`, `name`, `color`, `personal`, `owner`, `position`) VALUES (?, ?, ?, ?, "
         "?, ?), (?, "
         "?, ?, ?, ?, ?)",
         {"t0", "Zed", 1, 1, 0, 0, "t1", "Amy", 2, 0, 1, 1}},
        {"T5 none", st::insert_teams({}), "SELECT 1 FROM `teams` WHERE 1=0", {}},
        {"F1",
         st::folders(),
         "SELECT `folders`.`id`, `folders`.`team_id`, `folders`.`name`, `folders`.`color` FROM `folders` "
         "ORDER BY "
         "`folders`.`name` ASC, `folders`.`id` ASC",
         {}},
        {"F2", st::folder_ids(), "SELECT `folders`.`id` FROM `folders`", {}},
        {"F3",
         st::folder_team("f0"),
         "SELECT `folders`.`team_id` FROM `folders` WHERE (`folders`.`id` = ?) LIMIT ?",
         {"f0", 1}},
        {"F4",
         st::replace_folder(f0),
         "REPLACE INTO `folders` (`id`, `team_id`, `name`, `color`) VALUES (?, ?, ?, ?)",
         {"f0", "t0", "Notes", 3}},
        {"F5", st::delete_folder("f0"), "DELETE FROM `folders` WHERE (`folders`.`id` = ?)", {"f0"}},
        {"F6", st::delete_folders(), "DELETE FROM `folders`", {}},
        {"F7",
         st::insert_folders({f0, f1}),
         "INSERT INTO `folders` (`id`, `team_id`, `name`, `color`) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
         {"f0", "t0", "Notes", 3, "f1", "t1", "notes", 4}},
        {"F7 none", st::insert_folders({}), "SELECT 1 FROM `folders` WHERE 1=0", {}},
        {"M1",
         st::meetings_in_vanished_folders(),
         "SELECT `meetings`.`id` FROM `meetings` WHERE (((`meetings`.`folder_id` IS NOT NULL) AND  NOT "
         "((`meetings`.`folder_id` IN (SELECT `folders`.`id` FROM `folders`)))) AND "
         "(`meetings`.`placement_sync_state` "
         "!= ?))",
         {"pending"}},
        {"M2",
         st::recorded_meetings_of_vanished_teams(),
         "SELECT `meetings`.`id` FROM `meetings` WHERE ( NOT ((`meetings`.`team_id` IN (SELECT `teams`.`id` "
         "FROM "
         "`teams`))) AND (`meetings`.`recorder_name` IS NOT NULL))",
         {}},
    });
}
