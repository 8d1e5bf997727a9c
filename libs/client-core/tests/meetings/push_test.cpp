// What waits to be sent, and the guarded steps that record the Core API's answers.
#include "fixture.hpp"

using namespace meetings_test;

namespace {

class Push : public StoreTest {};

}  // namespace

TEST_F(Push, StartsWaitWhileRecordingOrWithSpooledAudio) {
    ASSERT_TRUE(store().begin(kB, "t", at_ms(2000), "team", std::int16_t{90}));
    ASSERT_TRUE(store().begin(kA, "t", at_ms(1000), "team", std::nullopt));
    recorded(kC, 3000);
    auto open = store().meetings_to_open();
    ASSERT_TRUE(open);
    EXPECT_EQ(*open, (std::vector<mt::MeetingToOpen>{{kA, at_ms(1000), "team"}, {kB, at_ms(2000), "team"}}));
    EXPECT_EQ(*store().utc_offset(kB), std::int16_t{90});
    EXPECT_EQ(*store().utc_offset(kA), std::nullopt);

    ASSERT_TRUE(store().spool_chunk(kC, {protocol::Channel::Mic, 0, 0, {{1}}}));
    EXPECT_EQ(store().meetings_to_open()->size(), 3u) << "stopped, but audio still to send";

    ASSERT_TRUE(store().mark_remote_open(kAUpper));
    ASSERT_TRUE(store().mark_start_conflicted(kB));
    ASSERT_TRUE(store().count_sync_attempt(kC));
    ASSERT_TRUE(store().count_sync_attempt(kC));
    EXPECT_EQ(int_column(kC, "sync_attempts"), 2);
    EXPECT_EQ(*store().meetings_to_open(), (std::vector<mt::MeetingToOpen>{{kC, at_ms(3000), "team"}}));
    ASSERT_TRUE(store().mark_remote_open("0190a1b2-c3d4-7e5f-8a9b-000000000000")) << "unknown: no error";

    exec(std::string("UPDATE meetings SET started_at_ms = -5 WHERE id = '") + kC + "'");
    EXPECT_EQ(store().meetings_to_open().error().message, "stored milliseconds are negative");
}

TEST_F(Push, EndsWaitForTheLastChunk) {
    auto a = recorded(kA, 1000);
    ASSERT_TRUE(store().spool_chunk(kA, {protocol::Channel::Mic, 0, 0, {{1}}}));
    EXPECT_TRUE(store().ends_to_send()->empty());
    ASSERT_TRUE(store().delete_acked_chunks(kA, protocol::Channel::Mic, 0));
    auto ends = store().ends_to_send();
    ASSERT_TRUE(ends);
    ASSERT_EQ(ends->size(), 1u);
    EXPECT_EQ((*ends)[0].ended_at, a.ended_at);
    EXPECT_EQ(*store().meeting(kAUpper), (*ends)[0]);
    EXPECT_EQ(*store().meeting(kB), std::nullopt);

    // The meeting was saved again while its end was on its way: it stays pending.
    auto sent = (*ends)[0];
    a.ended_at = at_ms(1000 + 90'000);
    a.duration = Duration::from_millis(90'000);
    ASSERT_TRUE(store().save(a));
    EXPECT_FALSE(*store().end_sent(sent, mt::EndOutcome::Synced));
    EXPECT_EQ(column(kA, "sync_state"), "pending");
    EXPECT_TRUE(*store().end_sent(a, mt::EndOutcome::Synced));
    EXPECT_EQ(column(kA, "sync_state"), "synced");
    EXPECT_TRUE(store().ends_to_send()->empty());

    recorded(kB, 2000);
    EXPECT_TRUE(*store().end_sent(*(*store().meeting(kB)), mt::EndOutcome::Conflict));
    EXPECT_EQ(column(kB, "sync_state"), "conflict");

    put_meeting(kC, "pending", "stopped", 3000);
    exec(std::string("UPDATE meetings SET duration_ms = -1 WHERE id = '") + kC + "'");
    EXPECT_EQ(store().ends_to_send().error().message, "stored milliseconds are negative");
}

TEST_F(Push, AnEditMadeBetweenListingAndAnswerStaysPending) {
    put_meeting(kA);
    exec("UPDATE meetings SET notes_version = 4");
    ASSERT_TRUE(store().update_notes(kA, "t", "first", at_ms(5000), 4));
    auto listed = store().pending_notes();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const auto sent = (*listed)[0];
    EXPECT_EQ(sent, (mt::NotesToSend{kA, "t", "first", 5000, 4}));

    ASSERT_TRUE(store().update_notes(kA, "t", "second", at_ms(5000), 4));  // while the send is on its way
    EXPECT_FALSE(*store().notes_sent(kA, sent.notes_updated_at_ms, sent.notes_version, 5));
    EXPECT_EQ(int_column(kA, "notes_version"), 5) << "the version moved from the base";
    EXPECT_EQ(column(kA, "notes_sync_state"), "pending");
    auto again = store().pending_notes();
    EXPECT_EQ((*again)[0], (mt::NotesToSend{kA, "t", "second", 5001, 5}));

    EXPECT_TRUE(*store().notes_sent(kA, 5001, 5, 5)) << "a version not higher still marks the edit sent";
    EXPECT_EQ(int_column(kA, "notes_version"), 5);
    EXPECT_EQ(column(kA, "notes_sync_state"), "synced");
}

TEST_F(Push, NotesListedOnlyForMeetingsTheCoreApiKnows) {
    ASSERT_TRUE(store().begin(kA, "t", at_ms(1000), "team", std::nullopt));
    ASSERT_TRUE(store().update_notes(kA, "t", "n", at_ms(5000), 0));
    EXPECT_TRUE(store().pending_notes()->empty());
    ASSERT_TRUE(store().mark_remote_open(kA));
    EXPECT_EQ(store().pending_notes()->size(), 1u);
    put_meeting(kB, "local_only");
    exec(std::string("UPDATE meetings SET notes_sync_state = 'pending', placement_sync_state = 'pending', "
                     "enhanced_sync_state = 'pending', enhanced_state = 'ready' WHERE id = '") +
         kB + "'");
    EXPECT_EQ(store().pending_notes()->size(), 1u) << "local_only is never sent";
    EXPECT_TRUE(store().pending_placements()->empty());
    EXPECT_TRUE(store().pending_enhanced_edits()->empty());
    EXPECT_TRUE(store().meetings_to_open()->empty());
    EXPECT_TRUE(store().ends_to_send()->empty());
}

TEST_F(Push, TheCoreApisNotesDoNotOverwriteALaterEdit) {
    put_meeting(kA);
    ASSERT_TRUE(store().update_notes(kA, "mine", "first", at_ms(5000), 0));
    const auto sent = (*store().pending_notes())[0];
    ASSERT_TRUE(store().update_notes(kA, "mine", "second", at_ms(6000), 0));

    const mt::NotesCopy theirs{"theirs", "their notes", 9, std::string("p2"), std::string("Bo")};
    EXPECT_FALSE(*store().replace_notes_from_core(kA, sent.notes_updated_at_ms, theirs));
    EXPECT_EQ(column(kA, "notes"), "second");
    EXPECT_EQ(column(kA, "notes_sync_state"), "pending");
    EXPECT_EQ(*store().newer_notes(kA, 0), std::nullopt) << "nothing was taken over";

    EXPECT_TRUE(*store().replace_notes_from_core(kAUpper, 6000, theirs));
    EXPECT_EQ(column(kA, "notes"), "their notes");
    EXPECT_EQ(column(kA, "last_edited_by_name"), "Bo");
    EXPECT_EQ(column(kA, "notes_sync_state"), "synced");
    // The next local edit on the old base conflicts instead of overwriting their copy.
    ASSERT_TRUE(store().update_notes(kA, "mine", "third", at_ms(7000), 0));
    EXPECT_EQ(int_column(kA, "notes_version"), 0);
}

TEST_F(Push, AiNoteEditsAndTheirAnswers) {
    put_meeting(kA);
    exec(
        "UPDATE meetings SET enhanced_state = 'ready', enhanced_version = 2, enhanced_sync_state = "
        "'pending', "
        "enhanced_updated_at_ms = 50, enhanced_body = NULL");
    auto listed = store().pending_enhanced_edits();
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<mt::EnhancedEditToSend>{{kA, "", 50, 2}})) << "a NULL body is sent empty";

    ASSERT_TRUE(store().update_enhanced(kA, "later", at_ms(60), 2));
    EXPECT_FALSE(*store().replace_enhanced_from_core(kA, 50, "theirs", 3)) << "a later local edit is kept";
    EXPECT_EQ(column(kA, "enhanced_body"), "later");
    EXPECT_FALSE(*store().enhanced_edit_sent(kA, 50, 2, 3));
    EXPECT_EQ(int_column(kA, "enhanced_version"), 3);
    EXPECT_EQ(column(kA, "enhanced_sync_state"), "pending");
    EXPECT_TRUE(*store().enhanced_edit_sent(kA, 60, 3, 4));
    EXPECT_EQ(int_column(kA, "enhanced_version"), 4);
    EXPECT_EQ(column(kA, "enhanced_sync_state"), "synced");

    ASSERT_TRUE(store().update_enhanced(kA, "edit", at_ms(70), 4));
    EXPECT_TRUE(*store().replace_enhanced_from_core(kA, 70, "theirs", 8));
    EXPECT_EQ(column(kA, "enhanced_body"), "theirs");
    EXPECT_EQ(int_column(kA, "enhanced_version"), 8);
}

TEST_F(Push, PlacementAnswers) {
    put_meeting(kA);
    ASSERT_TRUE(store().place(kA, "team", std::string("f1")));
    auto listed = store().pending_placements();
    ASSERT_TRUE(listed);
    const mt::Placement sent{"team", std::string("f1")};
    EXPECT_EQ(*listed, (std::vector<mt::PlacementToSend>{{kA, sent}}));

    ASSERT_TRUE(store().place(kA, "team", std::nullopt));  // placed again meanwhile
    EXPECT_FALSE(*store().placement_sent(kA, sent, std::nullopt));
    EXPECT_EQ(column(kA, "placement_sync_state"), "pending");

    const mt::Placement unfiled{"team", std::nullopt};
    EXPECT_FALSE(*store().placement_sent(kA, unfiled, unfiled)) << "kept as sent";
    EXPECT_EQ(column(kA, "placement_sync_state"), "synced");

    ASSERT_TRUE(store().place(kA, "team", std::string("")));
    EXPECT_FALSE(*store().placement_sent(kA, unfiled, std::nullopt)) << "an empty folder is not no folder";
    EXPECT_TRUE(*store().placement_sent(kA, {"team", std::string("")}, mt::Placement{"other", std::nullopt}));
    EXPECT_EQ(column(kA, "team_id"), "other");
    EXPECT_FALSE(column(kA, "folder_id"));
    EXPECT_FALSE(*store().placement_sent(kB, unfiled, std::nullopt));
}

TEST_F(Push, ReopenForResume) {
    recorded(kA);
    exec(
        "UPDATE meetings SET sync_state = 'synced', sync_attempts = 4, transcript_final = 1, "
        "enhanced_state = 'ready'");
    EXPECT_TRUE(*store().reopen_for_resume(kAUpper));
    EXPECT_EQ(column(kA, "capture_state"), "recording");
    EXPECT_FALSE(int_column(kA, "ended_at_ms"));
    EXPECT_FALSE(int_column(kA, "duration_ms"));
    EXPECT_EQ(column(kA, "sync_state"), "pending");
    EXPECT_EQ(int_column(kA, "sync_attempts"), 0);
    EXPECT_EQ(int_column(kA, "remote_open"), 1);
    EXPECT_EQ(int_column(kA, "transcript_final"), 0);
    EXPECT_FALSE(column(kA, "enhanced_state"));
    EXPECT_FALSE(*store().reopen_for_resume(kB));
}
