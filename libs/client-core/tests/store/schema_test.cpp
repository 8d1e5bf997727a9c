#include "fixture.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace {

using namespace store_test;
namespace schema = meetings::schema;
using sql::decode::I64;
using sql::decode::OptI64;
using sql::decode::OptText;
using sql::decode::Text;

// One column as PRAGMA table_info gives it: name|type|notnull|default|pk.
std::vector<std::string> table_info(sql::Connection& conn, std::string_view table) {
    std::vector<std::string> out;
    auto rows = conn.load<Text, Text, I64, OptText, I64>(
        {"SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid", {table}});
    for (auto& [name, type, notnull, dflt, pk] : rows)
        out.push_back(name + "|" + type + "|" + std::to_string(notnull) + "|" + dflt.value_or("") + "|" +
                      std::to_string(pk));
    return out;
}

const std::map<std::string, std::vector<std::string>> kListing = {
    {"meetings",
     {"id|TEXT|1||1",
      "title|TEXT|1||0",
      "started_at_ms|BIGINT|1||0",
      "ended_at_ms|BIGINT|0||0",
      "duration_ms|BIGINT|0||0",
      "notes|TEXT|1||0",
      "sync_state|TEXT|1|'pending'|0",
      "sync_attempts|INTEGER|1|0|0",
      "capture_state|TEXT|1|'stopped'|0",
      "remote_open|INTEGER|1|0|0",
      "audio_end_sample|BIGINT|0||0",
      "notes_updated_at_ms|BIGINT|1|0|0",
      "notes_sync_state|TEXT|1|'pending'|0",
      "team_id|TEXT|1|''|0",
      "transcript_final|INTEGER|1|0|0",
      "enhanced_state|TEXT|0||0",
      "enhanced_body|TEXT|0||0",
      "enhanced_since_ms|BIGINT|0||0",
      "folder_id|TEXT|0||0",
      "notes_version|BIGINT|1|0|0",
      "recorded_by|TEXT|0||0",
      "recorder_name|TEXT|0||0",
      "recorder_color|INTEGER|0||0",
      "last_edited_by_name|TEXT|0||0",
      "placement_sync_state|TEXT|1|'synced'|0",
      "last_edited_by|TEXT|0||0",
      "enhanced_version|BIGINT|1|0|0",
      "enhanced_sync_state|TEXT|1|'synced'|0",
      "enhanced_updated_at_ms|BIGINT|1|0|0",
      "utc_offset_minutes|SMALLINT|0||0",
      "end_message_owed|INTEGER|1|0|0", "enhanced_title|TEXT|0||0"}},
    {"audio_chunks",
     {"meeting_id|TEXT|1||1", "channel|TEXT|1||2", "seq|BIGINT|1||3", "start_sample|BIGINT|1||0",
      "payload|BLOB|1||0"}},
    {"transcript_lines",
     {"meeting_id|TEXT|1||1", "channel|TEXT|1||2", "line_seq|BIGINT|1||3", "start_sample|BIGINT|1||0",
      "text|TEXT|1||0", "end_sample|BIGINT|1|0|0", "uploaded|INTEGER|1|1|0", "confidence|REAL|0||0",
      "language|TEXT|0||0"}},
    {"local_account",
     {"id|INTEGER|0||1", "person_id|TEXT|1||0", "name|TEXT|1||0", "email|TEXT|1||0", "color|INTEGER|1||0",
      "personal_team_id|TEXT|1||0"}},
    {"teams",
     {"id|TEXT|1||1", "name|TEXT|1||0", "color|INTEGER|1||0", "personal|INTEGER|1||0", "owner|INTEGER|1||0",
      "position|INTEGER|1||0"}},
    {"folders", {"id|TEXT|1||1", "team_id|TEXT|1||0", "name|TEXT|1||0", "color|INTEGER|1||0"}},
    {"resumptions", {"meeting_id|TEXT|1||1", "resumed_at_ms|BIGINT|1||0", "start_sample|BIGINT|1||2"}},
    {"reminders",
     {"id|TEXT|1||1", "team_id|TEXT|1||0", "title|TEXT|1||0", "note|TEXT|1||0", "due_date|TEXT|0||0",
      "due_time|TEXT|0||0", "completed_at_ms|BIGINT|0||0", "position|DOUBLE|1||0", "source_kind|TEXT|0||0",
      "source_id|TEXT|0||0", "source_keys|TEXT|1|'[]'|0", "version|BIGINT|0||0", "deleted|INTEGER|1|0|0",
      "sync_state|TEXT|1|'pending'|0", "updated_at_ms|BIGINT|1||0", "list_id|TEXT|0||0", "urgency|TEXT|0||0",
      "urgency_reason|TEXT|1|''|0"}},
    {"suggestions",
     {"id|TEXT|1||1", "team_id|TEXT|1||0", "source_kind|TEXT|1||0", "source_id|TEXT|0||0", "title|TEXT|1||0",
      "note|TEXT|1||0", "due_date|TEXT|0||0", "due_time|TEXT|0||0", "source_keys|TEXT|1|'[]'|0",
      "state|TEXT|1||0", "reminder_id|TEXT|0||0", "decision|TEXT|0||0", "list_id|TEXT|0||0",
      "proposed_list|TEXT|0||0", "urgency|TEXT|0||0", "urgency_reason|TEXT|1|''|0"}},
    {"reminders_cursor", {"id|INTEGER|1||1", "cursor|BIGINT|1||0"}},
    {"lists",
     {"id|TEXT|1||1", "name|TEXT|1||0", "color|TEXT|1||0", "position|DOUBLE|1||0", "version|BIGINT|0||0",
      "deleted|INTEGER|1|0|0", "sync_state|TEXT|1|'pending'|0", "updated_at_ms|BIGINT|1||0"}},
    {"list_suggestions",
     {"id|TEXT|1||1", "name|TEXT|1||0", "color|TEXT|1||0", "state|TEXT|1||0", "list_id|TEXT|0||0",
      "item_count|BIGINT|1||0", "decision|TEXT|0||0"}},
    {"move_suggestions",
     {"id|TEXT|1||1", "reminder_id|TEXT|1||0", "list_id|TEXT|1||0", "state|TEXT|1||0", "decision|TEXT|0||0"}},
};

class Schema : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("store.db");
        ASSERT_TRUE(open_store(path_));
        conn_ = raw(path_);
    }
    TempDir dir_;
    std::string path_;
    std::unique_ptr<sql::Connection> conn_;
};

TEST_F(Schema, EveryTableHasExactlyTheListedColumns) {
    for (const auto& [table, columns] : kListing) EXPECT_EQ(table_info(*conn_, table), columns) << table;
}

TEST_F(Schema, ThirteenTablesBesideTheMigrationBookkeepingAndNoOtherObjects) {
    auto tables =
        conn_->load<Text>({"SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                           "'__schema_migrations' ORDER BY name",
                           {}});
    std::vector<std::string> names;
    for (auto& [name] : tables) names.push_back(name);
    std::vector<std::string> expected;
    for (const auto& [table, columns] : kListing) expected.push_back(table);
    EXPECT_EQ(names, expected);

    // The primary keys' own indexes, the newest-first read's and those of the rows in a passing state; no
    // views, triggers or further indexes.
    EXPECT_EQ(count_rows(*conn_, "SELECT COUNT(*) FROM sqlite_master WHERE type NOT IN ('table', 'index')"),
              0);
    auto indexes = conn_->load<sql::decode::Text, sql::decode::Text>(
        {"SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex_%' "
         "ORDER BY name",
         {}});
    const std::vector<std::tuple<std::string, std::string>> expected_indexes = {
        {"meetings_end_owed", "meetings"},
        {"meetings_newest", "meetings"},
        {"meetings_recording", "meetings"},
        {"transcript_lines_unsent", "transcript_lines"},
    };
    EXPECT_EQ(indexes, expected_indexes);
    EXPECT_EQ(count_rows(*conn_, "SELECT COUNT(*) FROM pragma_foreign_key_list('meetings')"), 0);
}

template <typename Table>
void expect_columns_match(sql::Connection& conn) {
    auto info = table_info(conn, Table::table);
    ASSERT_EQ(info.size(), Table::columns.size()) << Table::table;
    for (std::size_t i = 0; i < info.size(); ++i) {
        EXPECT_EQ(Table::columns[i].table, Table::table);
        EXPECT_EQ(info[i].substr(0, info[i].find('|')), Table::columns[i].column)
            << Table::table << " #" << i;
    }
}

TEST_F(Schema, ColumnDefinitionsNameTheStoredColumnsInOrder) {
    expect_columns_match<schema::MeetingsTable>(*conn_);
    expect_columns_match<schema::AudioChunksTable>(*conn_);
    expect_columns_match<schema::TranscriptLinesTable>(*conn_);
    expect_columns_match<schema::LocalAccountTable>(*conn_);
    expect_columns_match<schema::TeamsTable>(*conn_);
    expect_columns_match<schema::FoldersTable>(*conn_);
    expect_columns_match<schema::ResumptionsTable>(*conn_);
    expect_columns_match<schema::RemindersTable>(*conn_);
    expect_columns_match<schema::SuggestionsTable>(*conn_);
    expect_columns_match<schema::RemindersCursorTable>(*conn_);
    expect_columns_match<schema::ListsTable>(*conn_);
    expect_columns_match<schema::ListSuggestionsTable>(*conn_);
    expect_columns_match<schema::MoveSuggestionsTable>(*conn_);
    EXPECT_EQ(schema::kTables.size(), kListing.size());
    for (auto table : schema::kTables) EXPECT_TRUE(kListing.count(std::string(table))) << table;
}

TEST_F(Schema, SingleRowTablesRefuseASecondKey) {
    conn_->execute_batch(
        "INSERT INTO local_account (id, person_id, name, email, color, personal_team_id) "
        "VALUES (1, 'p', 'n', 'e', 0, 't');"
        "INSERT INTO reminders_cursor (id, cursor) VALUES (1, 5);");
    EXPECT_THROW(conn_->execute_batch("INSERT INTO local_account (id, person_id, name, email, color, "
                                      "personal_team_id) VALUES (2, 'p', 'n', 'e', 0, 't')"),
                 sql::Error);
    EXPECT_THROW(conn_->execute_batch("INSERT INTO reminders_cursor (id, cursor) VALUES (2, 6)"), sql::Error);
    EXPECT_THROW(conn_->execute_batch("INSERT INTO reminders_cursor (id, cursor) VALUES (NULL, 6)"),
                 sql::Error);
    EXPECT_EQ(count_rows(*conn_, "SELECT COUNT(*) FROM local_account"), 1);
    EXPECT_EQ(count_rows(*conn_, "SELECT COUNT(*) FROM reminders_cursor"), 1);
}

TEST(Migrations, NamesAndVersionsInOrderEachInATransactionWithADownScript) {
    const std::vector<std::string> names = {
        "2026-11-03-000001_create_meetings",
        "2026-11-03-000002_meetings_sync_state",
        "2026-11-04-000001_recording_and_spool",
        "2026-11-04-000002_transcript_lines",
        "2026-11-05-000001_notes_sync",
        "2026-11-07-000001_local_account",
        "2026-11-07-000002_teams",
        "2026-11-08-000001_transcript_lines_upload",
        "2026-11-09-000001_transcript_lines_quality",
        "2026-11-09-000002_meetings_transcript_final",
        "2026-11-15-000001_meetings_enhanced_notes",
        "2026-11-15-000002_meetings_enhanced_since",
        "2026-11-17-000001_folders_and_shared_notes",
        "2026-11-20-000001_meetings_last_edited_by",
        "2026-12-03-000001_meeting_resumptions",
        "2026-12-04-000001_enhanced_edits",
        "2026-12-06-000001_reminders",
        "2026-12-06-000002_drop_current_team",
        "2026-12-09-000001_reminder_lists",
        "2026-12-17-000001_meetings_end_message_owed",
        "2026-12-18-000001_meetings_enhanced_title",
        "2026-12-31-000001_meetings_newest_index",
        "2026-12-31-000002_narrow_state_indexes",
    };
    auto all = schema::migrations();
    ASSERT_EQ(all.size(), names.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, names[i]);
        EXPECT_TRUE(all[i].in_transaction);
        EXPECT_FALSE(all[i].down.empty());
        if (i > 0) {
            EXPECT_LT(all[i - 1].version(), all[i].version());
        }
    }
}

// The data fixes: apply a prefix of the migrations, store rows as that version held them, then open.
class MigrationFixes : public ::testing::Test {
  protected:
    void SetUp() override { path_ = dir_.file("store.db"); }
    void at(std::size_t version, const std::string& statements) {
        migrate_prefix(path_, version);
        if (!statements.empty()) raw(path_)->execute_batch(statements);
    }
    std::unique_ptr<sql::Connection> open_and_read() {
        EXPECT_TRUE(open_store(path_));
        return raw(path_);
    }
    TempDir dir_;
    std::string path_;
};

constexpr const char* kV4 = "67e55044-10b1-426f-9247-bb680e5fe0c8";
constexpr const char* kV7 = "01890a5d-ac96-774b-bcce-b302099a8057";

TEST_F(MigrationFixes, Migration2MarksMeetingsWithoutAVersion7IdLocalOnly) {
    at(1, std::string("INSERT INTO meetings VALUES ('") + kV4 + "', 'a', 1, 2, 1, ''), ('" + kV7 +
              "', 'b', 1, 2, 1, '');");
    // Written after migration 2: never marked again.
    at(2,
       "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
       "VALUES ('67e55044-10b1-426f-9247-bb680e5fe0c9', 'c', 1, 2, 1, '');");
    auto conn = open_and_read();
    auto rows = conn->load<Text, Text>({"SELECT title, sync_state FROM meetings ORDER BY title", {}});
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::string>>{
                        {"a", "local_only"}, {"b", "pending"}, {"c", "pending"}}));
}

TEST_F(MigrationFixes, Migration3KeepsEveryMeetingAsStopped) {
    at(2, std::string("INSERT INTO meetings VALUES ('") + kV7 +
              "', 'title', 10, 20, 10, 'notes', 'synced', 3);");
    auto conn = open_and_read();
    auto row = conn->first<Text, Text, I64, I64, I64, Text, Text, I64, Text, I64, OptI64>(
        {"SELECT id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, sync_attempts, "
         "capture_state, remote_open, audio_end_sample FROM meetings",
         {}});
    ASSERT_TRUE(row);
    EXPECT_EQ(*row,
              std::make_tuple(std::string(kV7), std::string("title"), std::int64_t{10}, std::int64_t{20},
                              std::int64_t{10}, std::string("notes"), std::string("synced"), std::int64_t{3},
                              std::string("stopped"), std::int64_t{0}, std::optional<std::int64_t>{}));
}

TEST_F(MigrationFixes, Migration5DatesEveryMeetingsNotesFromItsStart) {
    at(4,
       "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
       "VALUES ('a', '', 1000, 1001, 1, ''), ('b', '', 2000, NULL, NULL, '');");
    auto conn = open_and_read();
    auto rows = conn->load<Text, I64, Text>(
        {"SELECT id, notes_updated_at_ms, notes_sync_state FROM meetings ORDER BY id", {}});
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::int64_t, std::string>>{
                        {"a", 1000, "pending"}, {"b", 2000, "pending"}}));
}

TEST_F(MigrationFixes, Migration7FilesMeetingsInThePersonalTeamOnlyWhenAnAccountIsStored) {
    struct Case {
        bool account;
        std::string team;
    };
    for (const Case& c : {Case{false, ""}, Case{true, "personal-team"}}) {
        SCOPED_TRACE(c.account ? "with an account" : "without an account");
        TempDir dir;
        path_ = dir.file("store.db");
        std::string rows =
            "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
            "VALUES ('a', '', 1, 2, 1, ''), ('b', '', 3, NULL, NULL, '');";
        if (c.account) rows += "INSERT INTO local_account VALUES (1, 'p', 'n', 'e', 0, 'personal-team');";
        at(6, rows);
        auto conn = open_and_read();
        EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM meetings"), 2);
        auto teams = conn->load<Text>({"SELECT DISTINCT team_id FROM meetings", {}});
        ASSERT_EQ(teams.size(), 1u);
        EXPECT_EQ(std::get<0>(teams[0]), c.team);
    }
}

TEST_F(MigrationFixes, Migration8EndsEachStoredLineAtItsStartAndCountsItUploaded) {
    at(7, "INSERT INTO transcript_lines VALUES ('m', 'mic', 1, 480, 'a'), ('m', 'system', 1, 960, 'b');");
    auto conn = open_and_read();
    auto rows = conn->load<Text, I64, I64, I64>(
        {"SELECT channel, start_sample, end_sample, uploaded FROM transcript_lines ORDER BY channel", {}});
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>>{
                        {"mic", 480, 480, 1}, {"system", 960, 960, 1}}));
}

TEST_F(MigrationFixes, Migration10MarksEndedMeetingsFinal) {
    at(9,
       "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
       "VALUES ('ended', '', 1, 2, 1, ''), ('open', '', 3, NULL, NULL, '');");
    auto conn = open_and_read();
    auto rows = conn->load<Text, I64>({"SELECT id, transcript_final FROM meetings ORDER BY id", {}});
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::int64_t>>{{"ended", 1}, {"open", 0}}));
}

TEST(Orderings, RenderAsQualifiedColumnsWithTheirDirection) {
    namespace order = schema::order;
    struct Case {
        std::vector<sql::Order> terms;
        std::string_view table;
        std::string text;
    };
    const std::vector<Case> cases = {
        {order::resumptions(), "resumptions", "`resumptions`.`start_sample` ASC"},
        {order::teams(), "teams", "`teams`.`position` ASC"},
        {order::folders(), "folders", "`folders`.`name` ASC, `folders`.`id` ASC"},
        {order::reminders(), "reminders", "`reminders`.`position` ASC, `reminders`.`id` ASC"},
        {order::reminders_to_send(), "reminders", "`reminders`.`id` ASC"},
        {order::suggestions(), "suggestions", "`suggestions`.`source_id` ASC, `suggestions`.`id` ASC"},
        {order::suggestions_to_send(), "suggestions", "`suggestions`.`id` ASC"},
        {order::lists(), "lists", "`lists`.`position` ASC, `lists`.`id` ASC"},
        {order::lists_to_send(), "lists", "`lists`.`id` ASC"},
        {order::list_suggestions(), "list_suggestions", "`list_suggestions`.`id` ASC"},
        {order::move_suggestions(), "move_suggestions", "`move_suggestions`.`id` ASC"},
    };
    for (const auto& c : cases) {
        auto q = sql::select({sql::count_star()}).from(c.table).order_by(c.terms).query();
        EXPECT_EQ(q.text, "SELECT COUNT(*) FROM " + sql::quote(c.table) + " ORDER BY " + c.text);
    }
}

}  // namespace

// A store written before the index of starts gets it when opened, its meetings as they were.
TEST_F(MigrationFixes, AStoreOfTheVersionBeforeGetsTheIndexOfStarts) {
    const auto& all = schema::migrations();
    const auto newest = std::find_if(all.begin(), all.end(), [](const auto& m) {
        return m.name == "2026-12-31-000001_meetings_newest_index";
    });
    ASSERT_NE(newest, all.end());
    const auto before = static_cast<std::size_t>(newest - all.begin());
    at(before, std::string("INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes) "
                           "VALUES ('") +
                   kV7 + "', 'kept', 5, 6, 1, 'notes')");
    auto conn = open_and_read();
    EXPECT_EQ(count_rows(*conn,
                         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                         "'meetings_newest' AND tbl_name = 'meetings'"),
              1);
    EXPECT_EQ(count_rows(*conn, "SELECT COUNT(*) FROM meetings WHERE title = 'kept' AND notes = 'notes'"), 1);
}
