#include "fixture.hpp"

#include "logging/logging.hpp"

namespace reminders_test {
namespace {

using reminders::ReminderChanges;
using reminders::RemoteList;
using reminders::RemoteReminder;
using reminders::RemoteSuggestion;
namespace rl = reminders::lists;

class ReminderSync : public StoreTest {
  protected:
    std::string list(const std::string& name) {
        auto saved = store().save_list({id(), name, "verde", 1});
        EXPECT_TRUE(saved.ok());
        return saved.ok() ? saved->id : std::string();
    }
    static RemoteSuggestion suggestion(const std::string& sid, const std::string& meeting,
                                       const std::string& state = "pending") {
        RemoteSuggestion s;
        s.id = sid;
        s.team_id = kTeam;
        s.source = {"meeting", meeting};
        s.title = "Send the deck";
        s.state = state;
        return s;
    }
    reminders::AppliedReminderChanges apply(const ReminderChanges& changes) {
        auto applied = store().apply_reminder_changes(changes);
        EXPECT_TRUE(applied.ok()) << (applied.ok() ? "" : applied.error().debug());
        return applied.ok() ? *applied : reminders::AppliedReminderChanges{};
    }
    std::int64_t cursor() { return *store().pull_cursor(); }
};

TEST_F(ReminderSync, AnEditBetweenListingAndSettlingStaysPending) {
    const std::string kept = saved(draft(id()));
    const std::string edited = saved(draft(id()));
    const std::string deleted = saved(draft(id()));
    auto pending = store().pending_reminders();
    ASSERT_TRUE(pending.ok());
    ASSERT_EQ(pending->size(), 3u);

    saved(draft(edited, "Changed meanwhile"));
    ASSERT_TRUE(store().delete_reminder(deleted).ok());
    for (const auto& p : *pending) ASSERT_TRUE(store().mark_reminder_sent(p.id, p.updated_at_ms, 11).ok());

    EXPECT_EQ(sync_state("reminders", kept), "synced");
    EXPECT_EQ(sync_state("reminders", edited), "pending");
    EXPECT_EQ(sync_state("reminders", deleted), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders WHERE version = 11"), 3);
    auto again = store().pending_reminders();
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again->size(), 2u);
    for (const auto& p : *again) EXPECT_EQ(p.version, 11);
}

TEST_F(ReminderSync, AListEditedOrDeletedWhileSentStaysPending) {
    const std::string kept = list("Kept");
    const std::string edited = list("Edited");
    const std::string tombstone = list("Tombstone");
    ASSERT_TRUE(store().delete_list(tombstone).ok());
    auto pending = store().pending_lists();
    ASSERT_TRUE(pending.ok());
    ASSERT_EQ(pending->size(), 3u);
    ASSERT_TRUE(store().save_list({edited, "Edited again", "ouro", 2}).ok());
    for (const auto& p : *pending) ASSERT_TRUE(store().mark_list_sent(p.id, p.updated_at_ms, 3).ok());
    EXPECT_EQ(sync_state("lists", kept), "synced");
    EXPECT_EQ(sync_state("lists", edited), "pending");
    EXPECT_EQ(sync_state("lists", tombstone), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists WHERE version = 3"), 3);
}

TEST_F(ReminderSync, PendingRowsHandOnTheirFieldsAndAnyNonZeroDeletedFlag) {
    const std::string rid = id();
    exec(
        "INSERT INTO reminders (id, team_id, title, note, position, source_kind, source_id, source_keys, "
        "version, "
        "deleted, sync_state, updated_at_ms, list_id, urgency, urgency_reason) VALUES ('" +
        rid + "', '" + kTeam +
        "', 'T', 'N', 2.5, 'meeting', 'm', 'not json', 4, 2, 'pending', 9, 'l', 'low', 'r')");
    exec("INSERT INTO reminders (id, team_id, title, note, position, sync_state, updated_at_ms) VALUES ('" +
         id() + "', '" + kTeam + "', 'Accepting', '', 1, 'accepting', 1)");
    auto pending = store().pending_reminders();
    ASSERT_TRUE(pending.ok()) << pending.error().debug();
    EXPECT_EQ(*pending,
              (std::vector<reminders::PendingReminder>{{rid, kTeam, "T", "N", std::nullopt, std::nullopt,
                                                        std::nullopt, 2.5, "l", "low", "r", 4, true, 9}}));
    exec(
        "INSERT INTO lists (id, name, color, position, deleted, sync_state, updated_at_ms) VALUES ('l2', "
        "'L', "
        "'rosa', 1, 2, 'pending', 3)");
    EXPECT_EQ(*store().pending_lists(),
              (std::vector<rl::PendingList>{{"l2", "L", "rosa", 1, std::nullopt, true, 3}}));
}

TEST_F(ReminderSync, PendingAndAcceptingRowsBeatPulledCopies) {
    const std::string pending = saved(draft(id(), "Mine"));
    const std::string accepting = id();
    exec(
        "INSERT INTO reminders (id, team_id, title, note, position, sync_state, updated_at_ms, version) "
        "VALUES ('" +
        accepting + "', '" + kTeam + "', 'Accepted here', '', 1, 'accepting', 1, 2)");
    RemoteReminder newer = remote_of(pending, 9);
    RemoteReminder deleted = remote_of(accepting, 9);
    deleted.deleted = true;
    ReminderChanges changes;
    changes.reminders = {newer, deleted};
    changes.cursor = 40;
    const auto applied = apply(changes);
    EXPECT_FALSE(applied.changed);
    EXPECT_EQ(text("SELECT title FROM reminders WHERE id = '" + pending + "'"), "Mine");
    EXPECT_EQ(text("SELECT title FROM reminders WHERE id = '" + accepting + "'"), "Accepted here");
    EXPECT_EQ(sync_state("reminders", pending), "pending");
    EXPECT_EQ(cursor(), 40);
}

TEST_F(ReminderSync, SyncedRemindersTakeAnotherVersionAnotherListOrADeletion) {
    const std::string same = id(), moved = id(), newer = id(), gone = id();
    for (const auto& rid : {same, moved, newer, gone}) {
        RemoteReminder r = remote_of(rid, 1);
        r.list_id = "list-a";
        ReminderChanges first;
        first.reminders = {r};
        ASSERT_TRUE(apply(first).changed);
    }
    EXPECT_EQ(sync_state("reminders", same), "synced");
    set_now(1'700'000'000'500);

    RemoteReminder unchanged = remote_of(same, 1);
    unchanged.list_id = "list-a";
    unchanged.title = "ignored: same version and list";
    ReminderChanges quiet;
    quiet.reminders = {unchanged};
    EXPECT_FALSE(apply(quiet).changed);
    EXPECT_EQ(text("SELECT title FROM reminders WHERE id = '" + same + "'"), "From the server");
    EXPECT_EQ(updated_at("reminders", same), 1'700'000'000'000);

    RemoteReminder other_list = remote_of(moved, 1);
    other_list.list_id.reset();
    RemoteReminder next = remote_of(newer, 2);
    next.list_id = "list-a";
    next.title = "Version 2";
    next.source = reminders::RemoteSource{"meeting", kMeeting};
    next.source_keys = {"k"};
    RemoteReminder deletion = remote_of(gone, 2);
    deletion.deleted = true;
    RemoteReminder unknown_deletion = remote_of(id(), 3);
    unknown_deletion.deleted = true;
    ReminderChanges changes;
    changes.reminders = {other_list, next, deletion, unknown_deletion};
    EXPECT_TRUE(apply(changes).changed);

    EXPECT_EQ(text("SELECT list_id FROM reminders WHERE id = '" + moved + "'"), std::nullopt);
    EXPECT_EQ(text("SELECT title FROM reminders WHERE id = '" + newer + "'"), "Version 2");
    EXPECT_EQ(text("SELECT source_keys FROM reminders WHERE id = '" + newer + "'"), "[\"k\"]");
    EXPECT_EQ(text("SELECT source_id FROM reminders WHERE id = '" + newer + "'"), kMeeting);
    EXPECT_EQ(count("SELECT version FROM reminders WHERE id = '" + newer + "'"), 2);
    EXPECT_EQ(updated_at("reminders", newer), 1'700'000'000'500);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 3);
}

TEST_F(ReminderSync, APulledListDeletionWinsOverALocalChange) {
    const std::string lid = list("Work");
    ReminderDraft inside = draft(id());
    inside.list_id = lid;
    const std::string rid = saved(inside);
    ASSERT_TRUE(store().save_list({lid, "Work renamed", "ouro", 1}).ok());

    ReminderChanges renamed;
    renamed.lists = {{lid, "Server name", "verde", 1, 5, false}};
    EXPECT_FALSE(apply(renamed).changed);
    EXPECT_EQ(text("SELECT name FROM lists"), "Work renamed");

    ReminderChanges deleted;
    deleted.lists = {{lid, "Server name", "verde", 1, 6, true}, {id(), "Never here", "verde", 1, 1, true}};
    EXPECT_TRUE(apply(deleted).changed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 0);
    EXPECT_EQ(text("SELECT list_id FROM reminders"), std::nullopt);
    EXPECT_EQ(sync_state("reminders", rid), "pending");
}

TEST_F(ReminderSync, SyncedListsAreRewrittenOnlyForANewVersion) {
    const std::string lid = id();
    ReminderChanges first;
    first.lists = {{lid, "Casa", "rosa", 2, 1, false}};
    EXPECT_TRUE(apply(first).changed);
    EXPECT_EQ(*store().lists(), (std::vector<reminders::ListRecord>{{lid, "Casa", "rosa", 2, 0}}));
    EXPECT_EQ(sync_state("lists", lid), "synced");

    ReminderChanges same;
    same.lists = {{lid, "Other name, same version", "rosa", 2, 1, false}};
    EXPECT_FALSE(apply(same).changed);
    ReminderChanges next;
    next.lists = {{lid, "Casa 2", "rosa", 2, 2, false}};
    EXPECT_TRUE(apply(next).changed);
    EXPECT_EQ(text("SELECT name FROM lists"), "Casa 2");
}

TEST_F(ReminderSync, AMeetingIsReportedOncePerNewlyWaitingSuggestion) {
    const std::string m1 = "meeting-1", m2 = "meeting-2";
    ReminderChanges changes;
    changes.suggestions = {suggestion(id(), m2), suggestion(id(), m1), suggestion(id(), m2),
                           suggestion(id(), m1, "dismissed")};
    RemoteSuggestion other_kind = suggestion(id(), "doc-1");
    other_kind.source.kind = "document";
    RemoteSuggestion no_id = suggestion(id(), "");
    no_id.source.id.reset();
    changes.suggestions.push_back(other_kind);
    changes.suggestions.push_back(no_id);
    auto applied = apply(changes);
    EXPECT_TRUE(applied.changed);
    EXPECT_EQ(applied.suggested_meeting_ids, (std::vector<std::string>{m2, m1}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM suggestions"), 6);

    // The same suggestions again: nothing changes and nothing is reported.
    auto again = apply(changes);
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.suggested_meeting_ids.empty());

    // A waiting suggestion whose text changes is written but not reported again; one that becomes
    // waiting is.
    changes.suggestions[0].title = "Send the new deck";
    changes.suggestions[3].state = "pending";
    auto changed = apply(changes);
    EXPECT_TRUE(changed.changed);
    EXPECT_EQ(changed.suggested_meeting_ids, (std::vector<std::string>{m1}));

    // A kind that is not a meeting sets changed but reports nothing.
    ReminderChanges only_other;
    other_kind.title = "changed";
    only_other.suggestions = {other_kind};
    auto other = apply(only_other);
    EXPECT_TRUE(other.changed);
    EXPECT_TRUE(other.suggested_meeting_ids.empty());
}

TEST_F(ReminderSync, APulledCopyNeverOverwritesARecordedDecision) {
    const std::string sid = id(), lid = id(), mid = id();
    ReminderChanges changes;
    changes.suggestions = {suggestion(sid, "m")};
    changes.list_suggestions = {{lid, "Casa", "ouro", "pending", std::nullopt, 2}};
    changes.move_suggestions = {{mid, "r", "l", "pending"}};
    apply(changes);
    ASSERT_TRUE(store().dismiss_suggestion(sid).ok());
    ASSERT_TRUE(store().dismiss_list_suggestion(lid).ok());
    ASSERT_TRUE(store().dismiss_move_suggestion(mid).ok());

    changes.suggestions[0].title = "New title";
    changes.list_suggestions[0].item_count = 5;
    changes.move_suggestions[0].list_id = "l2";
    changes.cursor = 8;
    EXPECT_FALSE(apply(changes).changed);
    EXPECT_EQ(text("SELECT decision FROM suggestions"), "dismiss");
    EXPECT_EQ(text("SELECT title FROM suggestions"), "Send the deck");
    EXPECT_EQ(count("SELECT item_count FROM list_suggestions"), 2);
    EXPECT_EQ(text("SELECT list_id FROM move_suggestions"), "l");
    EXPECT_EQ(cursor(), 8);

    // Once settled, the next pull replaces the rows whole, decision cleared.
    ASSERT_TRUE(store().settle_dismissed_list_suggestion(lid).ok());
    ASSERT_TRUE(store().settle_dismissed_move_suggestion(mid).ok());
    EXPECT_EQ(text("SELECT state FROM list_suggestions"), "dismissed");
    EXPECT_TRUE(apply(changes).changed);
    EXPECT_EQ(text("SELECT state FROM list_suggestions"), "pending");
    EXPECT_EQ(text("SELECT decision FROM list_suggestions"), std::nullopt);
    EXPECT_EQ(text("SELECT list_id FROM move_suggestions"), "l2");
}

// A due date or time from the server that does not parse is said in the log with the record's id; the
// record is stored as it came, its neighbours too.
TEST_F(ReminderSync, ADueDateThatDoesNotParseIsLoggedWithItsRecordsId) {
    const std::string good = id(), bad_date = id(), bad_time = id();
    RemoteReminder fine = remote_of(good, 1);
    fine.due_date = "2024-02-29";
    fine.due_time = "09:30";
    RemoteReminder no_day = remote_of(bad_date, 1);
    no_day.due_date = "2023-02-29";
    RemoteReminder no_hour = remote_of(bad_time, 1);
    no_hour.due_date = "2024-01-02";
    no_hour.due_time = "24:00";
    RemoteSuggestion offered = suggestion(id(), "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    offered.due_date = "tomorrow";
    ReminderChanges changes;
    changes.reminders = {fine, no_day, no_hour};
    changes.suggestions = {offered};
    client_core::logging::Capture capture;
    EXPECT_TRUE(apply(changes).changed);
    const auto said = capture.find("a due date from the server does not parse", "client_core::reminders");
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0].field("id"), bad_date);
    EXPECT_EQ(said[0].field("due_date"), "2023-02-29");
    EXPECT_EQ(said[1].field("id"), bad_time);
    EXPECT_EQ(said[1].field("due_time"), "24:00");
    EXPECT_EQ(said[2].field("kind"), "suggestion");
    EXPECT_EQ(said[2].field("id"), offered.id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 3);
}

TEST_F(ReminderSync, TheCursorIsStoredEvenWhenEveryItemIsSkipped) {
    EXPECT_EQ(cursor(), 0);
    const std::string rid = saved(draft(id()));
    ReminderChanges changes;
    changes.reminders = {remote_of(rid, 3)};
    changes.cursor = 17;
    auto applied = apply(changes);
    EXPECT_FALSE(applied.changed);
    EXPECT_EQ(cursor(), 17);
    changes.cursor = 18;
    apply(changes);
    EXPECT_EQ(cursor(), 18);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders_cursor"), 1);
}

TEST_F(ReminderSync, AFailingPullLeavesEveryTableAndTheCursorAsTheyWere) {
    ReminderChanges first;
    first.cursor = 5;
    apply(first);
    exec(
        "CREATE TRIGGER refuse_boom BEFORE INSERT ON lists WHEN NEW.name = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");

    ReminderChanges changes;
    changes.reminders = {remote_of(id(), 1)};
    changes.suggestions = {suggestion(id(), "m")};
    changes.lists = {{id(), "fine", "verde", 1, 1, false}, {id(), "boom", "verde", 2, 1, false}};
    changes.list_suggestions = {{id(), "Casa", "ouro", "pending", std::nullopt, 2}};
    changes.cursor = 99;
    auto applied = store().apply_reminder_changes(changes);
    ASSERT_FALSE(applied.ok());
    EXPECT_EQ(applied.error().kind, ErrKind::Storage);
    EXPECT_NE(applied.error().storage_message.find("refused by the test"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM suggestions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM list_suggestions"), 0);
    EXPECT_EQ(cursor(), 5);
    // The store stays usable.
    EXPECT_TRUE(store().reminders().ok());
}

TEST_F(ReminderSync, RefetchAndRefusedRemindersRewindTheCursor) {
    ReminderChanges changes;
    changes.cursor = 30;
    apply(changes);
    const std::string lid = list("Work");
    ReminderDraft inside = draft(id());
    inside.list_id = lid;
    const std::string rid = saved(inside);
    ASSERT_TRUE(store().refetch_list(lid).ok());
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 0);
    EXPECT_EQ(text("SELECT list_id FROM reminders"), lid);

    apply(changes);
    // Another team: moved to the personal team and sent again; the cursor stays.
    ASSERT_TRUE(store().rehome_refused_reminder(rid).ok());
    EXPECT_EQ(text("SELECT team_id FROM reminders"), kPersonal);
    EXPECT_EQ(cursor(), 30);
    // Already in the personal team: removed, and the next pull starts over.
    ASSERT_TRUE(store().rehome_refused_reminder(rid).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);
    EXPECT_EQ(cursor(), 0);

    apply(changes);
    const std::string other = saved(draft(id()));
    exec("DELETE FROM teams WHERE personal = 1");
    ASSERT_TRUE(store().rehome_refused_reminder(other).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);
    EXPECT_EQ(cursor(), 0);
}

TEST_F(ReminderSync, DropRefusedListEmptiesItButRemoveListRowDoesNot) {
    const std::string dropped = list("Dropped");
    const std::string removed = list("Removed");
    for (const auto& lid : {dropped, removed}) {
        ReminderDraft d = draft(id());
        d.list_id = lid;
        saved(d);
    }
    ASSERT_TRUE(store().drop_refused_list(dropped).ok());
    ASSERT_TRUE(store().remove_list_row(removed).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders WHERE list_id IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders WHERE list_id = '" + removed + "'"), 1);
}

TEST_F(ReminderSync, DecisionsToSendAndALostReminder) {
    const std::string accepted = "0190a1b2-0000-7000-8000-000000000041";
    const std::string lost = "0190a1b2-0000-7000-8000-000000000042";
    const std::string dismissed = "0190a1b2-0000-7000-8000-000000000043";
    ReminderChanges changes;
    changes.suggestions = {suggestion(accepted, "m"), suggestion(lost, "m"), suggestion(dismissed, "m")};
    apply(changes);
    ReminderDraft d = draft(id(), "Accepted");
    d.due_date = "2027-01-01";
    auto made = store().accept_suggestion(accepted, d);
    ASSERT_TRUE(made.ok());
    auto gone = store().accept_suggestion(lost, draft(id()));
    ASSERT_TRUE(gone.ok());
    ASSERT_TRUE(store().remove_reminder_row(gone->id).ok());
    ASSERT_TRUE(store().dismiss_suggestion(dismissed).ok());

    client_core::logging::Capture capture;
    auto decisions = store().pending_decisions();
    ASSERT_TRUE(decisions.ok());
    using reminders::PendingDecision;
    EXPECT_EQ(*decisions,
              (std::vector<PendingDecision>{
                  PendingDecision::accept(accepted, {made->id, kTeam, "Accepted", "", "2027-01-01",
                                                     std::nullopt, 1, std::nullopt}),
                  PendingDecision::dismiss(dismissed)}));
    auto warned = capture.find("accepted suggestion lost its reminder", "client_core::reminders");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].level, client_core::logging::Level::Warn);
    EXPECT_EQ(warned[0].field("suggestion_id"), lost);
    // The lost one waits for the person again.
    auto waiting = store().suggestions();
    ASSERT_TRUE(waiting.ok());
    ASSERT_EQ(waiting->size(), 1u);
    EXPECT_EQ((*waiting)[0].id, lost);
    EXPECT_EQ(text("SELECT reminder_id FROM suggestions WHERE id = '" + lost + "'"), std::nullopt);
    EXPECT_EQ(store().pending_decisions()->size(), 2u);
    EXPECT_EQ(capture.find("accepted suggestion lost its reminder").size(), 1u);
}

TEST_F(ReminderSync, SettlingAcceptedSuggestions) {
    ReminderChanges changes;
    const std::string unchanged = id(), edited = id(), deleted = id();
    changes.suggestions = {suggestion(unchanged, "m"), suggestion(edited, "m"), suggestion(deleted, "m")};
    apply(changes);
    std::map<std::string, std::string> reminder_of;
    for (const auto& sid : {unchanged, edited, deleted}) {
        auto made = store().accept_suggestion(sid, draft(id(), "Title"));
        ASSERT_TRUE(made.ok());
        reminder_of[sid] = made->id;
    }
    saved(draft(reminder_of[edited], "Edited after the accept"));
    ASSERT_TRUE(store().delete_reminder(reminder_of[deleted]).ok());

    for (const auto& sid : {unchanged, edited, deleted}) {
        RemoteReminder copy = remote_of(reminder_of[sid], 12);
        copy.title = "Title";
        copy.position = 1;
        copy.source = reminders::RemoteSource{"meeting", "m"};
        ASSERT_TRUE(store().settle_accepted_suggestion(sid, copy).ok());
        EXPECT_EQ(text("SELECT state FROM suggestions WHERE id = '" + sid + "'"), "accepted");
        EXPECT_EQ(text("SELECT decision FROM suggestions WHERE id = '" + sid + "'"), std::nullopt);
        EXPECT_EQ(count("SELECT version FROM reminders WHERE id = '" + reminder_of[sid] + "'"), 12);
    }
    EXPECT_EQ(sync_state("reminders", reminder_of[unchanged]), "synced");
    EXPECT_EQ(sync_state("reminders", reminder_of[edited]), "pending");
    EXPECT_EQ(text("SELECT title FROM reminders WHERE id = '" + reminder_of[edited] + "'"),
              "Edited after the accept");
    // The tombstone is sent as a deletion on the server's version.
    EXPECT_EQ(sync_state("reminders", reminder_of[deleted]), "pending");
    EXPECT_EQ(count("SELECT deleted FROM reminders WHERE id = '" + reminder_of[deleted] + "'"), 1);
}

TEST_F(ReminderSync, AClosedSuggestionHandsItsReminderToThePerson) {
    ReminderChanges changes;
    const std::string sid = id(), other = id();
    changes.suggestions = {suggestion(sid, "m"), suggestion(other, "m")};
    apply(changes);
    auto made = store().accept_suggestion(sid, draft(id()));
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(store().delete_reminder(made->id).ok());
    exec("UPDATE reminders SET version = 3");
    ASSERT_TRUE(store().settle_closed_suggestion(sid).ok());
    EXPECT_EQ(sync_state("reminders", made->id), "pending");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM reminders WHERE version IS NULL AND source_kind IS NULL AND source_id "
              "IS NULL AND source_keys = '[]' AND deleted = 1"),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM suggestions"), 1);

    // A dismissed one is only removed; a reminder no longer accepting is left alone.
    ASSERT_TRUE(store().dismiss_suggestion(other).ok());
    ASSERT_TRUE(store().settle_closed_suggestion(other).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM suggestions"), 0);
}

TEST_F(ReminderSync, ListDecisionsCarryThePresentNameOfTheList) {
    const std::string renamed = "0190a1b2-0000-7000-8000-000000000051";
    const std::string vanished = "0190a1b2-0000-7000-8000-000000000052";
    const std::string no_list = "0190a1b2-0000-7000-8000-000000000053";
    const std::string dismissed = "0190a1b2-0000-7000-8000-000000000054";
    ReminderChanges changes;
    for (const auto& oid : {renamed, vanished, no_list, dismissed})
        changes.list_suggestions.push_back(
            {oid, "Offer " + oid.substr(34), "ouro", "pending", std::nullopt, 1});
    apply(changes);
    const std::string renamed_list = id(), vanished_list = id();
    ASSERT_TRUE(store().accept_list_suggestion(renamed, renamed_list, "Chosen", "ouro").ok());
    ASSERT_TRUE(store().save_list({renamed_list, "Renamed", "barro", 1}).ok());
    ASSERT_TRUE(store().accept_list_suggestion(vanished, vanished_list, "Picked", "verde").ok());
    ASSERT_TRUE(store().remove_list_row(vanished_list).ok());
    exec("UPDATE list_suggestions SET decision = 'accept' WHERE id = '" + no_list + "'");
    exec("UPDATE list_suggestions SET decision = 'Accept' WHERE id = '" + dismissed + "'");

    auto decisions = store().pending_list_decisions();
    ASSERT_TRUE(decisions.ok());
    using K = rl::PendingListDecision::Kind;
    EXPECT_EQ(*decisions,
              (std::vector<rl::PendingListDecision>{{K::Accept, renamed, renamed_list, "Renamed", "barro"},
                                                    {K::Accept, vanished, vanished_list, "Picked", "verde"},
                                                    {K::Dismiss, dismissed, "", "", ""}}));
    EXPECT_EQ(text("SELECT decision FROM list_suggestions WHERE id = '" + no_list + "'"), std::nullopt);
}

TEST_F(ReminderSync, SettlingListDecisions) {
    ReminderChanges changes;
    const std::string same = id(), changed = id(), taken = id(), closed = id(), settled = id();
    for (const auto& oid : {same, changed, taken, closed, settled})
        changes.list_suggestions.push_back({oid, "Offer", "ouro", "pending", std::nullopt, 1});
    apply(changes);
    std::map<std::string, std::string> list_of;
    int n = 0;
    for (const auto& oid : {same, changed, taken, closed, settled}) {
        list_of[oid] = id();
        ASSERT_TRUE(
            store().accept_list_suggestion(oid, list_of[oid], "List " + std::to_string(n++), "ouro").ok());
    }
    ASSERT_TRUE(store().save_list({list_of[changed], "Changed here", "ouro", 1}).ok());
    ASSERT_TRUE(store().save_list({list_of[taken], "Edited before refusal", "ouro", 1}).ok());
    ReminderDraft inside = draft(id());
    inside.list_id = list_of[taken];
    const std::string rid = saved(inside);

    ASSERT_TRUE(
        store().settle_accepted_list_suggestion(same, {list_of[same], "List 0", "ouro", 9, 4, false}).ok());
    EXPECT_EQ(sync_state("lists", list_of[same]), "synced");
    EXPECT_EQ(count("SELECT position FROM lists WHERE id = '" + list_of[same] + "'"), 9);
    ASSERT_TRUE(
        store()
            .settle_accepted_list_suggestion(changed, {list_of[changed], "List 1", "ouro", 9, 4, false})
            .ok());
    EXPECT_EQ(sync_state("lists", list_of[changed]), "pending");
    EXPECT_EQ(text("SELECT name FROM lists WHERE id = '" + list_of[changed] + "'"), "Changed here");
    for (const auto& oid : {same, changed}) {
        EXPECT_EQ(text("SELECT state FROM list_suggestions WHERE id = '" + oid + "'"), "accepted");
        EXPECT_EQ(text("SELECT decision FROM list_suggestions WHERE id = '" + oid + "'"), std::nullopt);
    }

    ASSERT_TRUE(store().settle_refused_list_suggestion(taken, true).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists WHERE id = '" + list_of[taken] + "'"), 0);
    EXPECT_EQ(text("SELECT list_id FROM reminders WHERE id = '" + rid + "'"), std::nullopt);
    EXPECT_EQ(text("SELECT decision FROM list_suggestions WHERE id = '" + taken + "'"), std::nullopt);
    EXPECT_EQ(text("SELECT list_id FROM list_suggestions WHERE id = '" + taken + "'"), std::nullopt);
    EXPECT_EQ(store().list_suggestions()->size(), 1u);

    ASSERT_TRUE(store().settle_refused_list_suggestion(closed, false).ok());
    EXPECT_EQ(sync_state("lists", list_of[closed]), "pending");
    EXPECT_EQ(count("SELECT COUNT(*) FROM list_suggestions WHERE id = '" + closed + "'"), 0);
    // A list that is no longer accepting is left as it is.
    exec("UPDATE lists SET sync_state = 'synced', version = 2 WHERE id = '" + list_of[settled] + "'");
    ASSERT_TRUE(store().settle_refused_list_suggestion(settled, false).ok());
    EXPECT_EQ(sync_state("lists", list_of[settled]), "synced");
    EXPECT_EQ(count("SELECT version FROM lists WHERE id = '" + list_of[settled] + "'"), 2);
}

TEST_F(ReminderSync, MoveDecisions) {
    const std::string lid = list("Work"), elsewhere = list("Elsewhere");
    const std::string kept = saved(draft(id())), moved_on = saved(draft(id()));
    const std::string a = "0190a1b2-0000-7000-8000-000000000061", b = "0190a1b2-0000-7000-8000-000000000062",
                      c = "0190a1b2-0000-7000-8000-000000000063";
    ReminderChanges changes;
    changes.move_suggestions = {
        {a, kept, lid, "pending"}, {b, moved_on, lid, "pending"}, {c, kept, lid, "pending"}};
    apply(changes);
    ASSERT_TRUE(store().accept_move_suggestion(a).ok());
    ASSERT_TRUE(store().accept_move_suggestion(b).ok());
    ASSERT_TRUE(store().dismiss_move_suggestion(c).ok());
    using K = rl::PendingMoveDecision::Kind;
    EXPECT_EQ(*store().pending_move_decisions(),
              (std::vector<rl::PendingMoveDecision>{{K::Accept, a}, {K::Accept, b}, {K::Dismiss, c}}));

    ReminderDraft away = draft(moved_on);
    away.list_id = elsewhere;
    saved(away);
    ASSERT_TRUE(store().settle_closed_move_suggestion(a).ok());
    ASSERT_TRUE(store().settle_closed_move_suggestion(b).ok());
    EXPECT_EQ(text("SELECT list_id FROM reminders WHERE id = '" + kept + "'"), std::nullopt);
    EXPECT_EQ(text("SELECT list_id FROM reminders WHERE id = '" + moved_on + "'"), elsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM move_suggestions"), 1);

    RemoteReminder copy = remote_of(kept, 7);
    copy.title = "Call Ana";
    copy.position = 1;
    ASSERT_TRUE(store().settle_accepted_move_suggestion(c, copy).ok());
    EXPECT_EQ(text("SELECT state FROM move_suggestions"), "accepted");
    EXPECT_EQ(sync_state("reminders", kept), "synced");
}

TEST_F(ReminderSync, ServerCopiesAndListClearing) {
    const std::string lid = list("Work");
    ReminderDraft inside = draft(id());
    inside.list_id = lid;
    const std::string rid = saved(inside);
    ASSERT_TRUE(store().clear_reminder_list(rid).ok());
    EXPECT_EQ(text("SELECT list_id FROM reminders"), std::nullopt);
    EXPECT_EQ(sync_state("reminders", rid), "pending");

    ASSERT_TRUE(store().replace_reminder_with_server_copy(remote_of(rid, 4)).ok());
    EXPECT_EQ(sync_state("reminders", rid), "synced");
    EXPECT_EQ(text("SELECT title FROM reminders"), "From the server");
    ASSERT_TRUE(store().set_reminder_version(rid, 5).ok());
    EXPECT_EQ(count("SELECT version FROM reminders"), 5);
    RemoteReminder deleted = remote_of(rid, 6);
    deleted.deleted = true;
    ASSERT_TRUE(store().replace_reminder_with_server_copy(deleted).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);

    ASSERT_TRUE(store().set_list_version(lid, 8).ok());
    EXPECT_EQ(sync_state("lists", lid), "pending");
    ASSERT_TRUE(store().replace_list_with_server_copy({lid, "Server", "ouro", 3, 9, false}).ok());
    EXPECT_EQ(sync_state("lists", lid), "synced");
    EXPECT_EQ(count("SELECT version FROM lists"), 9);
}

}  // namespace
}  // namespace reminders_test
