// The reminders pass's rows for move offers and the changes pull.
#include "sync/reminders_pass.hpp"

namespace sync_test::reminders_pass {
namespace {

// Section 5: move-offer decisions (move r1 into l1).
INSTANTIATE_TEST_SUITE_P(
    SyncMoveOffers, SyncReminderPassRows,
    ::testing::Values(
        Row{"AcceptanceConfirmed",
            [](ReminderPass& t) {
                t.move_offer("accept");
                t.api().accept_move_suggestion =
                    always<api::MoveOutcome>(api::MoveAccepted{remote_of(R().list("l1"), 4)});
            },
            {},
            {"accept_move_suggestion mv1", kPull},
            {},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|l1|4|0|synced|-|[]");
                EXPECT_EQ(t.move_offer_row(), "accepted|-");
            }},
        Row{"DismissalConfirmed",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion = always<api::MoveOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_move_suggestion mv1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.move_offer_row(), "dismissed|-"); }},
        Row{"AcceptanceAnsweredDismissed",
            [](ReminderPass& t) {
                t.move_offer("accept");
                t.api().accept_move_suggestion = always<api::MoveOutcome>(api::Dismissed{});
            },
            {},
            {"accept_move_suggestion mv1", kPull},
            {"warn the core api answered another decision  accepting=true move_suggestion_id=\"mv1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.move_offer_row(), "pending|accept");
                EXPECT_EQ(t.failures("mv1"), 1u);
            }},
        Row{"DismissalAnsweredAccepted",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion =
                    always<api::MoveOutcome>(api::MoveAccepted{remote_of(R().list("l1"), 4)});
            },
            {},
            {"dismiss_move_suggestion mv1", kPull},
            {"warn the core api answered another decision  accepting=false move_suggestion_id=\"mv1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|3|0|synced|-|[]");
                EXPECT_EQ(t.failures("mv1"), 1u);
            }},
        Row{"ClosedUndoesTheMove",
            [](ReminderPass& t) {
                t.move_offer("accept");
                t.api().accept_move_suggestion = always<api::MoveOutcome>(api::Closed{});
            },
            {},
            {"accept_move_suggestion mv1", kPull},
            {"info move suggestion no longer open on the core api  move_suggestion_id=\"mv1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|3|0|synced|-|[]");
                EXPECT_EQ(t.move_offer_row(), "gone");
            }},
        Row{"ForbiddenIsClosed",
            [](ReminderPass& t) {
                t.move_offer("accept");
                t.api().accept_move_suggestion = fails<api::MoveOutcome>(CoreApiError::rejected(403));
            },
            {},
            {"accept_move_suggestion mv1", kPull},
            {"info move suggestion no longer open on the core api  move_suggestion_id=\"mv1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.move_offer_row(), "gone"); }},
        Row{"NotFoundIsClosed",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion = fails<api::MoveOutcome>(CoreApiError::rejected(404));
            },
            {},
            {"dismiss_move_suggestion mv1", kPull},
            {"info move suggestion no longer open on the core api  move_suggestion_id=\"mv1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.move_offer_row(), "gone"); }},
        Row{"ConflictIsAFailure",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion = fails<api::MoveOutcome>(CoreApiError::conflict());
            },
            {},
            {"dismiss_move_suggestion mv1", kPull},
            {"warn could not send a move decision  error=\"Conflict\" move_suggestion_id=\"mv1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.failures("mv1"), 1u); }},
        Row{"UnreachableEndsThePass",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion = fails<api::MoveOutcome>(CoreApiError::unreachable());
            },
            Kind::Unreachable,
            {"dismiss_move_suggestion mv1"},
            {"warn could not send a move decision  error=\"Unreachable\" move_suggestion_id=\"mv1\""},
            {},
            nullptr},
        Row{"StoreFailureIsLogged",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.refuse_writes("move_suggestions");
                t.api().dismiss_move_suggestion = always<api::MoveOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_move_suggestion mv1", kPull},
            {"warn could not store a move decision  error=\"storage error: unexpected storage error: "
             "refused\" "
             "move_suggestion_id=\"mv1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.move_offer_row(), "pending|dismiss"); }}),
    named);

api::RemoteSuggestion pulled_suggestion(const std::string& id, const std::string& meeting) {
    api::RemoteSuggestion s;
    s.id = id;
    s.team_id = kPersonal;
    s.source = api::RemoteSource{"meeting", meeting};
    s.title = "Follow up";
    s.state = "pending";
    return s;
}

api::ReminderChanges changes_of_two_meetings() {
    api::ReminderChanges c;
    c.reminders.push_back(remote_of(R().id("r7"), 1));
    c.suggestions = {pulled_suggestion("s7", kM1), pulled_suggestion("s8", kM2),
                     pulled_suggestion("s9", kM1)};
    c.cursor = 12;
    return c;
}

// Makes the next write of the store's own connection to `table` sign the session out first.
void session_changes_on_write(ReminderPass& t, const std::string& table) {
    auto held = t.store().connection();
    ASSERT_TRUE(held);
    ::sqlite3_create_function((**held).handle(), "change_session", 0, SQLITE_UTF8, &t,
                              [](sqlite3_context* context, int, sqlite3_value**) {
                                  static_cast<ReminderPass*>(::sqlite3_user_data(context))->change_session();
                                  ::sqlite3_result_null(context);
                              },
                              nullptr, nullptr);
    t.exec("CREATE TRIGGER change_session_on_" + table + " AFTER UPDATE ON " + table +
           " BEGIN SELECT change_session(); END");
}

// Section 6: the changes pull.
INSTANTIATE_TEST_SUITE_P(
    SyncReminderPull, SyncReminderPassRows,
    ::testing::Values(
        Row{"UnreadableCursorSkipsThePull",
            [](ReminderPass& t) { t.exec("ALTER TABLE reminders_cursor RENAME TO old_cursor"); },
            {},
            {},
            {},
            {},
            nullptr},
        Row{"SessionChangedBeforeThePull",
            [](ReminderPass& t) {
                t.move_offer("dismiss");
                t.api().dismiss_move_suggestion = always<api::MoveOutcome>(api::Dismissed{});
                session_changes_on_write(t, "move_suggestions");
            },
            Kind::SessionChanged,
            {"dismiss_move_suggestion mv1"},
            {"warn could not pull reminders  error=\"SessionChanged\""},
            {},
            nullptr},
        Row{"UnreachableEndsThePass",
            [](ReminderPass& t) {
                t.api().reminder_changes = fails<api::ReminderChanges>(CoreApiError::unreachable());
            },
            Kind::Unreachable,
            {kPull},
            {"warn could not pull reminders  error=\"Unreachable\""},
            {},
            nullptr},
        Row{"UnauthorizedEndsThePass",
            [](ReminderPass& t) {
                t.api().reminder_changes =
                    fails<api::ReminderChanges>(CoreApiError::unauthorized(api::EndReason::AccountDeleted));
            },
            Kind::Unauthorized,
            {kPull},
            {"warn could not pull reminders  error=\"Unauthorized(AccountDeleted)\""},
            {},
            nullptr},
        Row{"SessionChangeDuringThePullEndsThePass",
            [](ReminderPass& t) {
                t.api().reminder_changes = [&t](const auto&...) {
                    t.change_session();
                    return Outcome<api::ReminderChanges>(changes_of_two_meetings());
                };
            },
            Kind::SessionChanged,
            {kPull},
            {"warn could not pull reminders  error=\"SessionChanged\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r7"), "gone"); }},
        Row{"ConflictGoesOn",
            [](ReminderPass& t) {
                t.api().reminder_changes = fails<api::ReminderChanges>(CoreApiError::conflict());
            },
            {},
            {kPull},
            {"warn could not pull reminders  error=\"Conflict\""},
            {"pull_refused Reminders true"},
            nullptr},
        Row{"ServerErrorGoesOn",
            [](ReminderPass& t) {
                t.api().reminder_changes = fails<api::ReminderChanges>(CoreApiError::rejected(500));
            },
            {},
            {kPull},
            {"warn could not pull reminders  error=\"Rejected(500)\""},
            {"pull_refused Reminders true"},
            nullptr},
        Row{"StoreFailureKeepsNothing",
            [](ReminderPass& t) {
                t.cursor(5);
                t.refuse_writes("reminders_cursor");
                t.api().reminder_changes = always<api::ReminderChanges>(changes_of_two_meetings());
            },
            {},
            {"reminder_changes 5"},
            {"warn could not store the reminders pulled  error=\"storage error: unexpected storage error: "
             "refused\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r7"), "gone");
                EXPECT_EQ(t.stored_cursor(), 5);
            }},
        Row{"NewSuggestionsNameTheirMeetingsOnce",
            [](ReminderPass& t) {
                t.cursor(5);
                t.api().reminder_changes = always<api::ReminderChanges>(changes_of_two_meetings());
            },
            {},
            {"reminder_changes 5"},
            {"debug reminders pulled  reminders=1 suggested_meetings=2 suggestions=3"},
            {std::string("reminders_changed [") + kM1 + "," + kM2 + "]"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r7"), "team-1|Call Ann|-|1|0|synced|-|[]");
                EXPECT_EQ(t.stored_cursor(), 12);
            }},
        Row{"FirstPullAnnouncesNoMeetings",
            [](ReminderPass& t) {
                t.api().reminder_changes = always<api::ReminderChanges>(changes_of_two_meetings());
            },
            {},
            {kPull},
            {"debug reminders pulled  reminders=1 suggested_meetings=2 suggestions=3"},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.stored_cursor(), 12); }},
        Row{"NothingChangedTellsNothing",
            [](ReminderPass&) {},
            {},
            {kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.stored_cursor(), 7); }}),
    named);

}  // namespace
}  // namespace sync_test::reminders_pass
