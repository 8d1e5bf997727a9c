// The merge of the Core API's meeting list, the restore of the person's own meetings and the record of
// local deletes that keeps a deleted meeting from coming back.
#include "fixture.hpp"

#include "logging/logging.hpp"
#include "meetings/bodies.hpp"
#include "utils/ids.hpp"

#include <sqlite3.h>

using namespace meetings_test;

namespace {

const std::string kMe = "person-me";

mt::PulledMeeting listed(const std::string& id,
                         std::optional<std::string> recorder = std::string("person-bo")) {
    mt::PulledMeeting m;
    m.meeting_id = id;
    m.title = "their title";
    m.notes = "their notes";
    m.started_at_ms = 1000;
    m.ended_at_ms = 61000;
    m.duration_ms = 60000;
    m.team_id = "team";
    m.notes_version = 1;
    if (recorder) m.recorded_by = mt::Recorder{*recorder, "Bo", 0x00ff00};
    return m;
}

class Pull : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(store().adopt({kMe, "Me", "me@x", 1, "personal"}));
    }
    // One pull as the sync engine runs it, with the snapshots taken before the request.
    mt::MeetingListChanges pull(const std::vector<mt::PulledMeeting>& list, bool folders_fresh = false) {
        auto person = *store().account_person_id();
        auto synced = *store().synced_stopped_ids();
        auto generation = *store().delete_generation();
        auto changes = store().apply_meeting_list(person, list, synced, folders_fresh);
        EXPECT_TRUE(changes) << changes.error();
        EXPECT_TRUE(store().forget_deletions_through(generation));
        return changes ? *changes : mt::MeetingListChanges{};
    }
};

}  // namespace

TEST_F(Pull, InsertsOthersMeetingsAndLeavesTheOwnToTheRestore) {
    auto theirs = listed(kA);
    auto mine = listed(kB, kMe);
    auto no_recorder = listed(kC, std::nullopt);
    auto not_uuid = listed("meeting-x");
    auto changes = pull({theirs, mine, no_recorder, not_uuid});
    EXPECT_EQ(changes.inserted, (std::vector<std::string>{kA}));
    EXPECT_EQ(count("meetings"), 1);
    EXPECT_EQ(column(kA, "sync_state"), "synced");
    EXPECT_EQ(column(kA, "capture_state"), "stopped");
    EXPECT_EQ(column(kA, "notes_sync_state"), "synced");
    EXPECT_EQ(column(kA, "recorder_name"), "Bo");
    EXPECT_EQ(int_column(kA, "recorder_color"), 0x00ff00);
    EXPECT_EQ(int_column(kA, "transcript_final"), 0);
    EXPECT_EQ((*store().newer_notes(kA, 0))->notes_version, 1) << "the copy taken is recorded";

    EXPECT_EQ(*store().local_meeting_uuids(),
              (std::set<client_core::utils::ids::Uuid>{*client_core::utils::ids::parse_uuid(kA)}));
}

TEST_F(Pull, NotesOfTheListWinOnlyOverNotesWithoutAPendingEdit) {
    put_meeting(kA);
    put_meeting(kB);
    exec(std::string("UPDATE meetings SET notes_version = 3, notes = 'mine'"));
    exec(std::string("UPDATE meetings SET notes_sync_state = 'pending' WHERE id = '") + kB + "'");
    auto a = listed(kAUpper, kMe);
    a.notes_version = 5;
    a.last_edited_by_name = "Bo";
    auto b = listed(kB, kMe);
    b.notes_version = 5;
    auto changes = pull({a, b});
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kA}));
    EXPECT_EQ(column(kA, "notes"), "their notes");
    EXPECT_EQ(column(kA, "last_edited_by_name"), "Bo");
    EXPECT_EQ(column(kB, "notes"), "mine");

    // An edit on the old base afterwards keeps that base, so its send conflicts.
    ASSERT_TRUE(store().update_notes(kA, "t", "edit", at_ms(9000), 3));
    EXPECT_EQ(int_column(kA, "notes_version"), 3);

    a.notes_version = 5;
    exec(std::string("UPDATE meetings SET notes_version = 5, notes_sync_state = 'synced' WHERE id = '") + kA +
         "'");
    EXPECT_TRUE(pull({a, b}).changed.empty()) << "an equal version changes nothing";
}

TEST_F(Pull, FoldersOfTheList) {
    exec("INSERT INTO folders VALUES ('known', 'team', 'K', 0)");
    for (const char* id : {kA, kB, kC}) put_meeting(id);
    exec("UPDATE meetings SET folder_id = 'local folder', notes_version = 1");
    auto unknown_same_team = listed(kA, kMe);
    unknown_same_team.folder_id = "too new";
    auto other_team = listed(kB, kMe);
    other_team.team_id = "other";
    other_team.folder_id = "too new";
    auto known = listed(kC, kMe);
    known.folder_id = "known";

    auto changes = pull({unknown_same_team, other_team, known});
    EXPECT_EQ(column(kA, "folder_id"), "local folder") << "the folder may be too new for this machine's list";
    EXPECT_EQ(column(kB, "team_id"), "other");
    EXPECT_FALSE(column(kB, "folder_id"));
    EXPECT_EQ(column(kC, "folder_id"), "known");
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kB, kC}));

    // With a fresh folder list the unknown folder is dropped, and dangling folders are cleared.
    changes = pull({unknown_same_team, other_team, known}, true);
    EXPECT_FALSE(column(kA, "folder_id"));
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kA}));
}

TEST_F(Pull, APendingPlacementWins) {
    put_meeting(kA);
    exec("UPDATE meetings SET notes_version = 1");
    ASSERT_TRUE(store().place(kA, "mine", std::nullopt));
    auto a = listed(kA, kMe);
    a.team_id = "theirs";
    EXPECT_TRUE(pull({a}).changed.empty());
    EXPECT_EQ(column(kA, "team_id"), "mine");
}

TEST_F(Pull, RecorderColumns) {
    put_meeting(kA);
    put_meeting(kB);
    exec(
        "UPDATE meetings SET recorded_by = 'old', recorder_name = 'Old', recorder_color = 5, notes_version = "
        "1");
    auto by_me = listed(kA, kMe);
    auto bright = listed(kB);
    bright.recorded_by->color = 0x80000000u;
    bright.recorded_by->person_id.reset();
    auto changes = pull({by_me, bright});
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kA, kB}));
    EXPECT_FALSE(column(kA, "recorder_name")) << "the signed-in person's own meeting has no recorder";
    EXPECT_FALSE(column(kA, "recorded_by"));
    EXPECT_EQ(column(kB, "recorder_name"), "Bo");
    EXPECT_FALSE(column(kB, "recorded_by"));
    EXPECT_FALSE(int_column(kB, "recorder_color")) << "a colour beyond 31 bits is not stored";
    EXPECT_TRUE(pull({by_me, bright}).changed.empty());
}

TEST_F(Pull, AnEmptyListRemovesOnlyWhatWasSyncedAndStoppedBeforeTheRequest) {
    put_meeting(kA);                        // synced and stopped: goes
    put_meeting(kB);                        // notes waiting: stays
    put_meeting(kC, "pending", "stopped");  // not sent yet: stays
    exec(std::string("UPDATE meetings SET notes_sync_state = 'pending' WHERE id = '") + kB + "'");
    exec(std::string("INSERT INTO audio_chunks VALUES ('") + kA + "', 'mic', 0, 0, x'00')");
    ASSERT_TRUE(store().replace_notes_from_core(kA, 0, {"t", "n", 4, std::nullopt, std::nullopt}));
    put_meeting("not-a-uuid");

    auto person = *store().account_person_id();
    auto synced = *store().synced_stopped_ids();
    put_meeting("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5e");  // synced after the request left: stays
    auto changes = store().apply_meeting_list(person, {}, synced, false);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->removed, (std::vector<std::string>{kA}));
    EXPECT_EQ(count("meetings"), 4);
    EXPECT_EQ(count("audio_chunks"), 0);
    EXPECT_EQ(*store().newer_notes(kA, 0), std::nullopt) << "its received version is forgotten";
}

TEST_F(Pull, AMeetingDeletedWhileThePullIsUnderWayStaysDeleted) {
    put_meeting(kA, "synced", "stopped");
    // Snapshots before the request.
    auto person = *store().account_person_id();
    auto synced = *store().synced_stopped_ids();
    auto generation = *store().delete_generation();
    // The person deletes two meetings while the request is on its way; the answer still lists them.
    ASSERT_TRUE(store().delete_meeting(kA));
    ASSERT_TRUE(store().delete_meeting("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5C"));
    auto changes = store().apply_meeting_list(person, {listed(kA), listed(kB, kMe)}, synced, false);
    ASSERT_TRUE(changes);
    EXPECT_EQ(*changes, mt::MeetingListChanges{});
    ASSERT_TRUE(store().forget_deletions_through(generation));
    EXPECT_EQ(count("meetings"), 0);
    EXPECT_TRUE(*store().deleted_locally(kB));
    EXPECT_FALSE(*store().restore_meeting(listed(kB, kMe), {}, true, person));
    EXPECT_EQ(count("meetings"), 0);

    // The next pull's request left after the deletes: they are forgotten after it.
    pull({});
    EXPECT_FALSE(*store().deleted_locally(kA));
    EXPECT_TRUE(*store().restore_meeting(listed(kB, kMe), {}, true, person));
}

TEST_F(Pull, AListForAnotherAccountIsNotApplied) {
    auto changes = store().apply_meeting_list(std::string("someone else"), {listed(kA)}, {}, true);
    ASSERT_TRUE(changes);
    EXPECT_EQ(*changes, mt::MeetingListChanges{});
    EXPECT_EQ(count("meetings"), 0);
    EXPECT_FALSE(*store().restore_meeting(listed(kA, kMe), {}, true, std::string("someone else")));
    EXPECT_EQ(store().apply_meeting_list(std::nullopt, {listed(kA)}, {}, true)->inserted.size(), 0u);
}

TEST_F(Pull, RestoreOfTheOwnMeetingWithItsLines) {
    auto own = listed(kA, kMe);
    own.folder_id = "unchecked folder";
    own.notes_version = 7;
    own.last_edited_by = "p2";
    std::vector<mt::StoredTranscriptLine> lines;
    for (std::uint64_t i = 0; i < 501; ++i) {
        mt::StoredTranscriptLine l;
        l.channel = i % 2 ? protocol::Channel::System : protocol::Channel::Mic;
        l.line_seq = i;
        l.start_sample = i * 10;
        l.end_sample = i * 10 + 5;
        l.text = "line";
        l.confidence = 0.5f;
        lines.push_back(l);
    }
    EXPECT_TRUE(*store().restore_meeting(own, lines, true, kMe));
    EXPECT_EQ(column(kA, "sync_state"), "synced");
    EXPECT_EQ(column(kA, "folder_id"), "unchecked folder");
    EXPECT_EQ(int_column(kA, "notes_version"), 7);
    EXPECT_EQ(column(kA, "last_edited_by"), "p2");
    EXPECT_EQ(int_column(kA, "transcript_final"), 1);
    EXPECT_FALSE(column(kA, "recorder_name"));
    EXPECT_EQ(count("transcript_lines WHERE uploaded = 1 AND confidence IS NULL"), 501);
    EXPECT_EQ((*store().newer_notes(kA, 6))->notes_version, 7);

    EXPECT_FALSE(*store().restore_meeting(own, lines, true, kMe)) << "a second restore stores nothing";
    own.meeting_id = kAUpper;
    EXPECT_FALSE(*store().restore_meeting(own, {}, false, kMe)) << "found in another spelling";

    EXPECT_EQ(store().restore_meeting(listed("nope", kMe), {}, true, kMe).error().message,
              "id is not a UUID");
    lines[3].line_seq = 9'223'372'036'854'775'808u;
    EXPECT_EQ(store().restore_meeting(listed(kB, kMe), lines, true, kMe).error().message,
              "transcript position is out of range");
    EXPECT_EQ(count("meetings"), 1);
}

TEST_F(Pull, MeetingsWithTimesOutOfRangeAreNotStored) {
    client_core::logging::Capture log;
    auto bad = listed(kA);
    bad.ended_at_ms = -1;
    auto bad_own = listed(kB, kMe);
    bad_own.started_at_ms = -5;
    auto changes = pull({bad, listed(kC)});
    EXPECT_EQ(changes.inserted, (std::vector<std::string>{kC}));
    EXPECT_FALSE(*store().restore_meeting(bad_own, {}, true, kMe));
    EXPECT_EQ(count("meetings"), 1);
    auto warned = log.find("pulled meeting has times out of range; not stored", "client_core::meetings");
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_EQ(warned[0].field("meeting_id"), kA);
    EXPECT_EQ(warned[1].field("meeting_id"), kB);
    EXPECT_TRUE(store().list()) << "the meeting list still reads";
}

TEST_F(Pull, TheListAsTheCoreApiWroteIt) {
    const std::string json =
        std::string(R"([{"meeting_id":")") + kA +
        R"(","started_at_ms":1000,"ended_at_ms":2000,"duration_ms":1000,"title":"T","notes":"N",)"
        R"("notes_version":3,"team_id":"team","folder_id":null,)"
        R"("recorded_by":{"person_id":"person-bo","name":"Bo","color":"00FF7f"}}])";
    auto bodies = protocol::json::read_list_from_str<client_core::sync::http::MeetingBody>(json);
    ASSERT_TRUE(bodies);
    auto changes = pull(mt::pulled_meetings(*bodies));
    EXPECT_EQ(changes.inserted, (std::vector<std::string>{kA}));
    EXPECT_EQ(int_column(kA, "recorder_color"), 0x00ff7f);
    EXPECT_EQ(column(kA, "notes"), "N");
}

TEST_F(Pull, AMeetingListedTwiceIsMergedOnce) {
    const std::string mixed = "0190A1B2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
    ASSERT_EQ(client_core::utils::ids::parse_uuid(mixed), client_core::utils::ids::parse_uuid(kA));
    auto first = listed(kA);
    auto again = listed(kAUpper);
    again.title = "a later copy";
    auto changes = pull({first, again, listed(mixed), listed(kA)});
    EXPECT_EQ(changes.inserted, (std::vector<std::string>{kA}));
    EXPECT_EQ(count("meetings"), 1);
    EXPECT_EQ(column(kA, "title"), "their title");
    // The next cycle merges the same list again without failing.
    changes = pull({first, again, listed(mixed), listed(kA)});
    EXPECT_TRUE(changes.inserted.empty());
    EXPECT_EQ(count("meetings"), 1);

    // A stored meeting listed twice changes once, by its first listing.
    put_meeting(kB);
    auto b = listed(kB, kMe);
    b.notes_version = 5;
    auto b_again = listed(client_core::utils::ids::to_upper(kB), kMe);
    b_again.notes_version = 7;
    b_again.notes = "later notes";
    changes = pull({first, b, b_again});
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kB}));
    EXPECT_EQ(column(kB, "notes"), "their notes");
    EXPECT_EQ(int_column(kB, "notes_version"), 5);
}

namespace {
int count_commit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
}
}  // namespace

TEST_F(Pull, ALongListIsMergedInTransactionsOfAtMost500MeetingsAndOneMoreRemovesWhatIsGone) {
    put_meeting(kA);  // synced and stopped, not listed: goes
    put_meeting(kB);
    std::vector<mt::PulledMeeting> list;
    for (int i = 0; i < 1200; ++i) list.push_back(listed(client_core::utils::ids::new_id()));
    list[1100] = listed(kB, kMe);
    list[1100].notes_version = 5;
    list.push_back(list[3]);  // named again in a later batch: merged once, as first listed
    list.back().title = "again";

    int commits = 0;
    ASSERT_TRUE(store().with_connection([&](sql::Connection& c) -> mt::StoreResult<void> {
        sqlite3_commit_hook(c.handle(), &count_commit, &commits);
        return {};
    }));
    auto changes = pull(list);
    ASSERT_TRUE(store().with_connection([&](sql::Connection& c) -> mt::StoreResult<void> {
        sqlite3_commit_hook(c.handle(), nullptr, nullptr);
        return {};
    }));
    EXPECT_EQ(commits, 4);
    EXPECT_EQ(changes.inserted.size(), 1199u);
    EXPECT_EQ(changes.changed, (std::vector<std::string>{kB}));
    EXPECT_EQ(changes.removed, (std::vector<std::string>{kA}));
    EXPECT_EQ(count("meetings"), 1200);
    EXPECT_EQ(column(list[3].meeting_id, "title"), "their title");
    EXPECT_EQ((*store().newer_notes(kB, 0))->notes_version, 5);
}
