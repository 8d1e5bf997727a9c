// Meetings as the application keeps them.
#include "fixture.hpp"

#include "logging/logging.hpp"
#include "meetings/statements.hpp"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace meetings_test;

namespace {

class Records : public StoreTest {};

}  // namespace

TEST_F(Records, BeginTwiceKeepsTheFirstRowAndLogsWhetherItInserted) {
    client_core::logging::Capture log;
    ASSERT_TRUE(store().begin(kA, "first", at_ms(5000), "team", std::int16_t{60}));
    ASSERT_TRUE(store().begin(kA, "second", at_ms(9000), "other", std::nullopt));
    EXPECT_EQ(column(kA, "title"), "first");
    EXPECT_EQ(int_column(kA, "started_at_ms"), 5000);
    EXPECT_EQ(column(kA, "capture_state"), "recording");
    EXPECT_EQ(column(kA, "sync_state"), "pending");
    EXPECT_EQ(int_column(kA, "utc_offset_minutes"), 60);
    EXPECT_EQ(column(kA, "placement_sync_state"), "synced");
    auto began = log.find("meeting recording began", "client_core::meetings");
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0].field("inserted"), "true");
    EXPECT_EQ(began[1].field("inserted"), "false");
    EXPECT_EQ(began[1].field("meeting_id"), kA);

    EXPECT_EQ(store().begin("not-a-uuid", "t", at_ms(0), "team", std::nullopt).error(),
              mt::MeetingStoreError::invalid_record("id is not a UUID"));
    EXPECT_EQ(store().begin(kB, "t", Timestamp{-1, 0}, "team", std::nullopt).error().message,
              "started_at is before 1970");
}

TEST_F(Records, ListLeavesOutRecordingsAndPutsTheNewestFirst) {
    ASSERT_TRUE(store().begin(kC, "live", at_ms(9'000'000), "team", std::nullopt));
    recorded(kA, 1'000'000);
    recorded(kB, 2'000'000);
    auto list = store().list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, kB);
    EXPECT_EQ((*list)[1].id, kA);
    EXPECT_EQ((*list)[1].duration, Duration::from_millis(60'000));

    exec("INSERT INTO meetings (id, title, started_at_ms, notes) VALUES ('garbage', '', 1, '')");
    auto failed = store().list();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), mt::MeetingStoreError::invalid_record("stored id is not a UUID"));
}

// The list comes newest first whatever the order the meetings were written in (mixed, oldest first,
// newest first), meetings of one start side by side, and each record keeps its own fields.
TEST_F(Records, ListSortsWhateverTheOrderWritten) {
    const std::vector<std::pair<const char*, std::vector<std::int64_t>>> cases = {
        {"mixed", {3'000'000, 1'000'000, 5'000'000, 3'000'000, 4'000'000, 3'000'000}},
        {"oldest first", {1'000'000, 3'000'000, 3'000'000, 3'000'000, 4'000'000, 5'000'000}},
        {"newest first", {5'000'000, 4'000'000, 3'000'000, 3'000'000, 3'000'000, 1'000'000}},
    };
    for (const auto& [name, starts] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> written;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::string id = "0190a1b2-c3d4-7e5f-8a9b-00000000000" + std::to_string(i + 1);
            auto r = recorded(id, starts[i], "team-" + std::to_string(starts[i]));
            r.title = "title " + std::to_string(starts[i]);
            r.notes = "notes of " + id + " \xc3\xa9";
            ASSERT_TRUE(store().save(r));
            written.push_back(id);
        }
        auto list = store().list();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), starts.size());
        std::vector<std::int64_t> listed;
        std::set<std::string> ids;
        for (const auto& r : *list) {
            const std::int64_t started = r.started_at.seconds * 1000;
            listed.push_back(started);
            ids.insert(r.id);
            EXPECT_EQ(r.title, "title " + std::to_string(started));
            EXPECT_EQ(r.notes, "notes of " + r.id + " \xc3\xa9");
            EXPECT_EQ(r.team_id, "team-" + std::to_string(started));
            EXPECT_EQ(r.ended_at, (Timestamp{r.started_at.seconds + 60, r.started_at.nanos}));
        }
        EXPECT_EQ(listed, (std::vector<std::int64_t>{5'000'000, 4'000'000, 3'000'000, 3'000'000, 3'000'000,
                                                     1'000'000}));
        EXPECT_EQ(ids, std::set<std::string>(written.begin(), written.end()));
        for (const auto& id : written) ASSERT_TRUE(store().delete_meeting(id));
    }
}

// The newest meetings read alone are the head of the whole list, in its order, meetings of one start too,
// whatever the order written; a meeting being recorded is in neither.
TEST_F(Records, ListNewestIsTheHeadOfTheList) {
    const std::vector<std::pair<const char*, std::vector<std::int64_t>>> cases = {
        {"mixed", {3'000'000, 1'000'000, 5'000'000, 3'000'000, 4'000'000, 3'000'000}},
        {"oldest first", {1'000'000, 3'000'000, 3'000'000, 3'000'000, 4'000'000, 5'000'000}},
        {"newest first", {5'000'000, 4'000'000, 3'000'000, 3'000'000, 3'000'000, 1'000'000}},
        {"one start", {2'000'000, 2'000'000, 2'000'000, 2'000'000}},
    };
    const auto idsOf = [](const std::vector<mt::MeetingRecord>& records) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(r.id);
        return ids;
    };
    for (const auto& [name, starts] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> written;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::string id = "0190a1b2-c3d4-7e5f-8a9b-00000000000" + std::to_string(i + 1);
            auto r = recorded(id, starts[i]);
            r.notes = "notes of " + id;
            ASSERT_TRUE(store().save(r));
            written.push_back(id);
        }
        ASSERT_TRUE(store().begin(kC, "live", at_ms(9'000'000), "team", std::nullopt));
        auto list = store().list();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), starts.size());
        for (std::uint32_t count : {0u, 1u, 3u, 4u, static_cast<std::uint32_t>(starts.size()), 50u}) {
            SCOPED_TRACE(count);
            auto newest = store().list_newest(count);
            ASSERT_TRUE(newest);
            const std::vector<std::string> all = idsOf(*list);
            const std::vector<std::string> head(all.begin(),
                                                all.begin() + std::min<std::size_t>(count, all.size()));
            EXPECT_EQ(idsOf(*newest), head);
            for (std::size_t i = 0; i < newest->size(); ++i) EXPECT_EQ((*newest)[i], (*list)[i]);
        }
        for (const auto& id : written) ASSERT_TRUE(store().delete_meeting(id));
        ASSERT_TRUE(store().delete_meeting(kC));
    }
}

// A batch read by ids holds the listed meetings among them, in the list's order, each once, whichever
// spelling names it; an id of no meeting and a meeting being recorded are left out.
TEST_F(Records, ListByIdsReadsTheNamedMeetingsInTheListsOrder) {
    const std::string kD = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5e";
    recorded(kA, 1'000'000);
    recorded(kB, 3'000'000);
    recorded(kD, 2'000'000);
    ASSERT_TRUE(store().begin(kC, "live", at_ms(9'000'000), "team", std::nullopt));
    const auto idsOf = [](const std::vector<mt::MeetingRecord>& records) {
        std::vector<std::string> ids;
        for (const auto& r : records) ids.push_back(r.id);
        return ids;
    };
    struct Case {
        const char* name;
        std::vector<std::string> asked;
        std::vector<std::string> read;
    };
    const std::vector<Case> cases = {
        {"in the list's order", {kA, kB, kD}, {kB, kD, kA}},
        {"each once, in either spelling", {kAUpper, kA, kD, kD}, {kD, kA}},
        {"unknown and recording left out", {"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5f", kC, kB}, {kB}},
        {"none asked", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = store().list_by_ids(c.asked);
        ASSERT_TRUE(read);
        EXPECT_EQ(idsOf(*read), c.read);
    }
    auto list = store().list();
    ASSERT_TRUE(list);
    auto all = store().list_by_ids({kA, kB, kD});
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, *list);
}

// The newest-first read walks the meetings' index of starts, newest first, and sorts nothing: a list's first
// screenful costs the same at any size.
TEST_F(Records, ListNewestWalksTheIndexOfStarts) {
    for (int i = 0; i < 20; ++i)
        put_meeting("0190a1b2-c3d4-7e5f-8a9b-0000000001" + std::to_string(10 + i), "synced", "stopped",
                    1000 + (i * 7) % 13);
    sql::Query query = client_core::meetings::statements::list_newest_meetings(64);
    query.text = "EXPLAIN QUERY PLAN " + query.text;
    std::string plan;
    raw().each(query, [&](const sql::Row& row) { plan += row.text(3) + "\n"; });
    EXPECT_NE(plan.find("INDEX meetings_newest"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// The reads made at every open and in each turn of the sync and the spool, of the few meetings in a passing
// state, hold the store while they run: each walks the rows in that state, never every meeting. A table is
// walked only through an index that holds just such rows, or it is the spool's own queue of chunks.
TEST_F(Records, ReadsOfMeetingsInAPassingStateWalkOnlyThoseRows) {
    for (int i = 0; i < 40; ++i)
        put_meeting("0190a1b2-c3d4-7e5f-8a9b-0000000002" + std::to_string(10 + i), i % 2 ? "synced" : "pending",
                    "stopped", 1000 + i);
    std::set<std::string> narrow;
    raw().each({"SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '% WHERE %'", {}},
               [&](const sql::Row& row) { narrow.insert(row.text(0)); });
    namespace st = client_core::meetings::statements;
    const struct {
        const char* name;
        sql::Query query;
    } cases[] = {
        {"left recording, at each open", st::left_recording()},
        {"to open, the sync's first step", st::meetings_to_open()},
        {"upload candidates, the spool's turn", st::upload_candidates()},
        {"owed end messages, the spool's turn", st::owed_end_messages()},
    };
    for (const auto& c : cases) {
        sql::Query query = c.query;
        query.text = "EXPLAIN QUERY PLAN " + query.text;
        std::string plan;
        raw().each(query, [&](const sql::Row& row) { plan += row.text(3) + "\n"; });
        std::istringstream lines(plan);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("SCAN ", 0) != 0 || line.rfind("SCAN CONSTANT ROW", 0) == 0) continue;
            if (line.rfind("SCAN audio_chunks ", 0) == 0) continue;
            const std::size_t at = line.find("INDEX ");
            const std::string index = at == std::string::npos ? "" : line.substr(at + 6, line.find(' ', at + 6) - at - 6);
            EXPECT_TRUE(narrow.count(index)) << c.name << " walks a whole table: " << line << "\n" << plan;
        }
    }
}

TEST_F(Records, SaveStampsChangedNotesOnly) {
    auto r = recorded(kA);
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 0)
        << "begin and a save of the same title leave the stamp";
    exec("UPDATE meetings SET notes_sync_state = 'synced', sync_state = 'synced', sync_attempts = 3");

    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(column(kA, "notes_sync_state"), "synced");
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 0);
    EXPECT_EQ(column(kA, "sync_state"), "pending");
    EXPECT_EQ(int_column(kA, "sync_attempts"), 0);

    r.notes = "changed";
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(column(kA, "notes_sync_state"), "pending");
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), now_.load());

    // A stamp ahead of the clock moves on by one.
    exec("UPDATE meetings SET notes_updated_at_ms = 9999999999999");
    r.title = "renamed";
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 10'000'000'000'000);
}

TEST_F(Records, SaveOfAnotherSpellingUpdatesTheStoredMeeting) {
    ASSERT_TRUE(store().begin(kAUpper, "t", at_ms(1000), "team", std::nullopt));
    mt::MeetingRecord r;
    r.id = kA;
    r.title = "t";
    r.started_at = at_ms(1000);
    r.ended_at = at_ms(2000);
    r.duration = Duration::from_millis(1000);
    r.team_id = "other team";
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(count("meetings"), 1);
    EXPECT_EQ(column(kAUpper, "capture_state"), "stopped");
    EXPECT_EQ(column(kAUpper, "team_id"), "team") << "a save never moves a meeting";
}

TEST_F(Records, SaveOfANeverBegunMeetingInsertsIt) {
    mt::MeetingRecord r;
    r.id = kB;
    r.title = "";
    r.started_at = at_ms(1000);
    r.ended_at = at_ms(1000);
    r.duration = Duration::from_millis(0);
    r.team_id = "team";
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(column(kB, "notes_sync_state"), "pending");
    EXPECT_EQ(int_column(kB, "notes_updated_at_ms"), now_.load());
    EXPECT_FALSE(int_column(kB, "utc_offset_minutes"));

    now_ = -1;
    EXPECT_EQ(store().save(r).error().message, "clock is before 1970");
}

TEST_F(Records, TheOffsetRecordedAtTheStartWins) {
    ASSERT_TRUE(store().begin(kA, "t", at_ms(1000), "team", std::int16_t{-300}));
    mt::MeetingRecord r;
    r.id = kA;
    r.title = "t";
    r.started_at = at_ms(1000);
    r.ended_at = at_ms(2000);
    r.duration = Duration::from_millis(1000);
    r.team_id = "team";
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(int_column(kA, "utc_offset_minutes"), -300);
    r.utc_offset_minutes = 60;
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(int_column(kA, "utc_offset_minutes"), -300);

    // Without a stored offset the record's is kept.
    recorded(kB);
    r.id = kB;
    ASSERT_TRUE(store().save(r));
    EXPECT_EQ(int_column(kB, "utc_offset_minutes"), 60);
}

TEST_F(Records, PlaceChecksTheFolderTeam) {
    recorded(kA);
    exec("INSERT INTO folders VALUES ('f1', 'team', 'Notes', 0)");
    EXPECT_FALSE(*store().place(kA, "other", std::string("f1")));
    EXPECT_EQ(column(kA, "team_id"), "team");
    EXPECT_EQ(column(kA, "placement_sync_state"), "synced");

    EXPECT_TRUE(*store().place(kAUpper, "team", std::string("f1")));
    EXPECT_EQ(column(kA, "folder_id"), "f1");
    EXPECT_EQ(column(kA, "placement_sync_state"), "pending");

    EXPECT_TRUE(*store().place(kA, "other", std::string("not stored yet")));
    EXPECT_EQ(column(kA, "folder_id"), "not stored yet");
    EXPECT_TRUE(*store().place(kA, "other", std::nullopt));
    EXPECT_FALSE(column(kA, "folder_id"));
    EXPECT_FALSE(*store().place(kB, "team", std::nullopt)) << "no such meeting";
}

TEST_F(Records, DeleteRemovesEveryRowOfTheMeetingAndRemembersIt) {
    ASSERT_TRUE(store().begin(kAUpper, "t", at_ms(1000), "team", std::nullopt));
    exec(std::string("INSERT INTO audio_chunks VALUES ('") + kAUpper +
         "', 'mic', 0, 0, x'00');"
         "INSERT INTO transcript_lines (meeting_id, channel, line_seq, start_sample, text) VALUES ('" +
         kA +
         "', 'mic', 0, 0, 'hi');"
         "INSERT INTO resumptions VALUES ('" +
         kAUpper + "', 5, 48000);");
    recorded(kB);
    client_core::logging::Capture log;
    ASSERT_TRUE(store().delete_meeting(kA));
    EXPECT_EQ(count("meetings"), 1);
    EXPECT_EQ(count("audio_chunks"), 0);
    EXPECT_EQ(count("transcript_lines"), 0);
    EXPECT_EQ(count("resumptions"), 0);
    EXPECT_TRUE(log.contains("meeting deleted locally"));
    EXPECT_TRUE(*store().deleted_locally(kAUpper));
    EXPECT_EQ(*store().delete_generation(), 1u);

    ASSERT_TRUE(store().delete_meeting(kC)) << "an unknown meeting is no error";
    EXPECT_TRUE(*store().deleted_locally(kC));
    EXPECT_EQ(*store().delete_generation(), 2u);
}

TEST_F(Records, PendingByTeamCountsMeetingsAndNotesStillToSend) {
    EXPECT_TRUE(store().pending_by_team()->empty());
    put_meeting(kA, "synced", "stopped", 1, "t1");
    put_meeting(kB, "local_only", "stopped", 2, "t2");
    put_meeting(kC, "synced", "stopped", 3, "t2");
    exec(std::string("UPDATE meetings SET notes_sync_state = 'pending' WHERE id = '") + kC + "'");
    put_meeting("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5e", "conflict", "recording", 4, "T0");
    put_meeting("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5f", "synced", "stopped", 5, "t3");
    exec(
        "UPDATE meetings SET placement_sync_state = 'pending', enhanced_sync_state = 'pending' WHERE team_id "
        "= 't3'");
    auto counts = store().pending_by_team();
    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, (std::vector<mt::TeamCount>{{"T0", 1}, {"t2", 2}}));
}
