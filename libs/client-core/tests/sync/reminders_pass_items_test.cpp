// The reminders pass's rows for suggestion decisions and reminders.
#include "sync/reminders_pass.hpp"

namespace sync_test::reminders_pass {
namespace {

// Section 3: suggestion decisions. An acceptance made r5 (in l1, from meeting 1, still "accepting").
INSTANTIATE_TEST_SUITE_P(
    SyncSuggestionDecisions, SyncReminderPassRows,
    ::testing::Values(
        Row{"AcceptanceConfirmed",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.api().accept_suggestion = [&t](const api::Session&, const std::string&,
                                                 const api::SuggestionAcceptBody& body) {
                    t.sent_lists.push_back(body.list_id);
                    api::RemoteReminder r = remote_of(R().id("r5").list("l1"), 1);
                    r.source = api::RemoteSource{"meeting", std::string(kM1)};
                    r.source_keys = {"k1"};
                    return Outcome<api::SuggestionOutcome>(api::SuggestionAccepted{r});
                };
            },
            {},
            {"accept_suggestion s1", kPull},
            {},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.sent_lists, std::vector<std::optional<std::string>>{"l1"});
                EXPECT_EQ(t.reminder_row("r5"),
                          std::string("team-1|Call Ann|l1|1|0|synced|") + kM1 + "|[\"k1\"]");
                EXPECT_EQ(t.suggestion_row(), "accepted|-|r5");
            }},
        Row{"DismissalConfirmed",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion = always<api::SuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.suggestion_row(), "dismissed|-|-"); }},
        Row{"AcceptanceAnsweredDismissed",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.api().accept_suggestion = always<api::SuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"accept_suggestion s1", kPull},
            {"warn the core api answered another decision  accepting=true suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.suggestion_row(), "pending|accept|r5");
                EXPECT_EQ(t.failures("s1"), 1u);
            }},
        Row{"DismissalAnsweredAccepted",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion =
                    always<api::SuggestionOutcome>(api::SuggestionAccepted{remote_of(R().id("r5"), 1)});
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {"warn the core api answered another decision  accepting=false suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.suggestion_row(), "pending|dismiss|-");
                EXPECT_EQ(t.reminder_row("r5"), "gone");
                EXPECT_EQ(t.failures("s1"), 1u);
            }},
        Row{"ListRefusedIsSentAgainWithoutTheList",
            [](ReminderPass& t) {
                t.suggestion("accept");
                auto answers = in_turn<api::SuggestionOutcome>(
                    {ok<api::SuggestionOutcome>(api::ListRefused{}),
                     ok<api::SuggestionOutcome>(api::SuggestionAccepted{remote_of(R().id("r5"), 1)})});
                t.api().accept_suggestion = [&t, answers](const api::Session& s, const std::string& id,
                                                          const api::SuggestionAcceptBody& body) {
                    t.sent_lists.push_back(body.list_id);
                    return answers(s, id, body);
                };
            },
            {},
            {"accept_suggestion s1", "accept_suggestion s1", kPull},
            {},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.sent_lists, (std::vector<std::optional<std::string>>{"l1", std::nullopt}));
                // The answer equals the reminder without its list: it replaces the local copy.
                EXPECT_EQ(t.reminder_row("r5"), std::string("team-1|Call Ann|-|1|0|synced|-|[]"));
                EXPECT_EQ(t.suggestion_row(), "accepted|-|r5");
            }},
        Row{"ListRefusedTwiceIsAnotherDecision",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.api().accept_suggestion = always<api::SuggestionOutcome>(api::ListRefused{});
            },
            {},
            {"accept_suggestion s1", "accept_suggestion s1", kPull},
            {"warn the core api answered another decision  accepting=true suggestion_id=\"s1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r5"),
                          std::string("team-1|Call Ann|-|-|0|accepting|") + kM1 + "|[\"k1\"]");
                EXPECT_EQ(t.suggestion_row(), "pending|accept|r5");
                EXPECT_EQ(t.failures("s1"), 1u);
            }},
        Row{"ListRefusedWhenTheListCannotBeCleared",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.refuse_writes("reminders");
                t.api().accept_suggestion = in_turn<api::SuggestionOutcome>(
                    {ok<api::SuggestionOutcome>(api::ListRefused{}),
                     ok<api::SuggestionOutcome>(api::SuggestionAccepted{remote_of(R().id("r5"), 1)})});
            },
            {},
            {"accept_suggestion s1", "accept_suggestion s1", kPull},
            {"warn could not take a reminder out of a gone list  error=\"storage error: unexpected storage "
             "error: refused\" "
             "suggestion_id=\"s1\"",
             "warn could not store a suggestion decision  error=\"storage error: unexpected storage error: "
             "refused\" "
             "suggestion_id=\"s1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.suggestion_row(), "pending|accept|r5"); }},
        Row{"ClosedAcceptanceBecomesAnOrdinaryReminder",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.api().accept_suggestion = always<api::SuggestionOutcome>(api::Closed{});
            },
            {},
            {"accept_suggestion s1", "put_reminder r5", kPull},
            {"info suggestion no longer open on the core api  suggestion_id=\"s1\"",
             "warn could not send a reminder  error=\"Rejected(501)\" reminder_id=\"r5\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r5"), "team-1|Call Ann|l1|-|0|pending|-|[]");
                EXPECT_EQ(t.suggestion_row(), "gone");
            }},
        Row{"ClosedDismissalIsDroppedQuietly",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion = always<api::SuggestionOutcome>(api::Closed{});
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {"info suggestion no longer open on the core api  suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.suggestion_row(), "gone"); }},
        Row{"ForbiddenAcceptanceIsRefusedForGood",
            [](ReminderPass& t) {
                t.suggestion("accept");
                t.api().accept_suggestion = fails<api::SuggestionOutcome>(CoreApiError::rejected(403));
            },
            {},
            {"accept_suggestion s1", "put_reminder r5", kPull},
            {"info suggestion decision refused for good  status=403 suggestion_id=\"s1\"",
             "warn could not send a reminder  error=\"Rejected(501)\" reminder_id=\"r5\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r5"), "team-1|Call Ann|l1|-|0|pending|-|[]");
                EXPECT_EQ(t.suggestion_row(), "gone");
                EXPECT_EQ(t.failures("s1"), 0u);
            }},
        Row{"NotFoundDismissalIsRefusedForGood",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion = fails<api::SuggestionOutcome>(CoreApiError::rejected(404));
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {"info suggestion decision refused for good  status=404 suggestion_id=\"s1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.suggestion_row(), "gone"); }},
        Row{"ServerErrorIsAFailure",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion = fails<api::SuggestionOutcome>(CoreApiError::rejected(500));
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {"warn could not send a suggestion decision  error=\"Rejected(500)\" suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.suggestion_row(), "pending|dismiss|-");
                EXPECT_EQ(t.failures("s1"), 1u);
            }},
        Row{"UnauthorizedEndsThePass",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.api().dismiss_suggestion =
                    fails<api::SuggestionOutcome>(CoreApiError::unauthorized(api::EndReason::Ended));
            },
            Kind::Unauthorized,
            {"dismiss_suggestion s1"},
            {"warn could not send a suggestion decision  error=\"Unauthorized(Ended)\" suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.failures("s1"), 1u); }},
        Row{"StoreFailureIsLogged",
            [](ReminderPass& t) {
                t.suggestion("dismiss");
                t.refuse_writes("suggestions");
                t.api().dismiss_suggestion = always<api::SuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_suggestion s1", kPull},
            {"warn could not store a suggestion decision  error=\"storage error: unexpected storage error: "
             "refused\" "
             "suggestion_id=\"s1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.suggestion_row(), "pending|dismiss|-"); }}),
    named);

// Section 4: reminders.
INSTANTIATE_TEST_SUITE_P(
    SyncReminders, SyncReminderPassRows,
    ::testing::Values(
        Row{"Saved",
            [](ReminderPass& t) {
                t.reminder({});
                t.api().put_reminder = always<api::ReminderOutcome>(api::ReminderSaved{remote_of({}, 1)});
            },
            {},
            {"put_reminder r1", kPull},
            {"debug reminder sent  reminder_id=\"r1\" version=1"},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|1|0|synced|-|[]"); }},
        Row{"DeletionConfirmed",
            [](ReminderPass& t) {
                t.reminder(R().version(2).deleted(true));
                t.api().delete_reminder = [&t](const api::Session&, const std::string&, std::int64_t base) {
                    t.bases.push_back(base);
                    return Outcome<api::ReminderOutcome>(api::ItemDeleted{});
                };
            },
            {},
            {"delete_reminder r1", kPull},
            {"debug reminder deletion sent  reminder_id=\"r1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "gone");
                EXPECT_EQ(t.bases, std::vector<std::int64_t>{2});
            }},
        Row{"StoredEqualOnlyTakesItsVersion",
            [](ReminderPass& t) {
                t.reminder(R().version(2));
                t.api().put_reminder = always<api::ReminderOutcome>(api::ReminderStored{remote_of({}, 5)});
            },
            {},
            {"put_reminder r1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|5|0|synced|-|[]"); }},
        Row{"StoredBothDeleted",
            [](ReminderPass& t) {
                t.reminder(R().version(2).deleted(true));
                t.api().delete_reminder =
                    always<api::ReminderOutcome>(api::ReminderStored{remote_of(R().deleted(true), 3)});
            },
            {},
            {"delete_reminder r1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "gone"); }},
        Row{"StoredDeletedForAnUnsentReminder",
            [](ReminderPass& t) {
                t.reminder({});
                t.api().put_reminder =
                    always<api::ReminderOutcome>(api::ReminderStored{remote_of(R().deleted(true), 3)});
            },
            {},
            {"put_reminder r1", kPull},
            {},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "gone"); }},
        Row{"StoredLiveForAnUnsentReminderAdoptsItsVersion",
            [](ReminderPass& t) {
                t.reminder({});
                t.api().put_reminder =
                    always<api::ReminderOutcome>(api::ReminderStored{remote_of(R().title("Call Bob"), 3)});
            },
            {},
            {"put_reminder r1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|3|0|pending|-|[]"); }},
        Row{"StoredOtherReplacesTheReminder",
            [](ReminderPass& t) {
                t.reminder(R().version(2));
                t.api().put_reminder =
                    always<api::ReminderOutcome>(api::ReminderStored{remote_of(R().title("Call Bob"), 6)});
            },
            {},
            {"put_reminder r1", kPull},
            {"info reminder conflicted; the core api's copy replaced it  reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Bob|-|6|0|synced|-|[]"); }},
        Row{"ListRefusedIsSentAgainWithoutTheList",
            [](ReminderPass& t) {
                t.reminder(R().list("l1").version(2));
                auto answers = in_turn<api::ReminderOutcome>(
                    {ok<api::ReminderOutcome>(api::ListRefused{}),
                     ok<api::ReminderOutcome>(api::ReminderSaved{remote_of({}, 3)})});
                t.api().put_reminder = [&t, answers](const api::Session& s, const std::string& id,
                                                     const api::ReminderPutBody& body) {
                    t.sent_lists.push_back(body.list_id);
                    return answers(s, id, body);
                };
            },
            {},
            {"put_reminder r1", "put_reminder r1", kPull},
            {"debug reminder sent  reminder_id=\"r1\" version=3"},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.sent_lists, (std::vector<std::optional<std::string>>{"l1", std::nullopt}));
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|3|0|synced|-|[]");
            }},
        Row{"ListRefusedTwice",
            [](ReminderPass& t) {
                t.reminder(R().list("l1").version(2));
                t.api().put_reminder = always<api::ReminderOutcome>(api::ListRefused{});
            },
            {},
            {"put_reminder r1", "put_reminder r1", kPull},
            {"warn the core api refused a reminder without a list  reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|2|0|pending|-|[]");
                EXPECT_EQ(t.failures("r1"), 1u);
            }},
        Row{"ListRefusedWhenTheListCannotBeCleared",
            [](ReminderPass& t) {
                t.reminder(R().list("l1").version(2));
                t.refuse_writes("reminders");
                t.api().put_reminder = always<api::ReminderOutcome>(api::ListRefused{});
            },
            {},
            {"put_reminder r1", "put_reminder r1", kPull},
            {"warn could not take a reminder out of a gone list  error=\"storage error: unexpected storage "
             "error: refused\" "
             "reminder_id=\"r1\"",
             "warn the core api refused a reminder without a list  reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|l1|2|0|pending|-|[]"); }},
        Row{"ForbiddenInASharedTeamMovesToThePersonalTeam",
            [](ReminderPass& t) {
                t.reminder(R().team(kShared).version(2));
                t.api().put_reminder = fails<api::ReminderOutcome>(CoreApiError::rejected(403));
            },
            {},
            {"put_reminder r1", kPull},
            {"info reminder refused for good  reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|2|0|pending|-|[]");
                EXPECT_EQ(t.failures("r1"), 0u);
            }},
        Row{"ForbiddenInThePersonalTeamDeletesAndPullsAgain",
            [](ReminderPass& t) {
                t.reminder(R().version(2));
                t.cursor(9);
                t.api().put_reminder = fails<api::ReminderOutcome>(CoreApiError::rejected(403));
            },
            {},
            {"put_reminder r1", kPull},
            {"info reminder refused for good  reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "gone"); }},
        Row{"NotFoundForAnUnsentDeletion",
            [](ReminderPass& t) {
                t.reminder(R().deleted(true));
                t.api().delete_reminder = [&t](const api::Session&, const std::string&, std::int64_t base) {
                    t.bases.push_back(base);
                    return Outcome<api::ReminderOutcome>(
                        client_core::utils::Err{CoreApiError::rejected(404)});
                };
            },
            {},
            {"delete_reminder r1", kPull},
            {"debug unsent reminder never reached the core api  reminder_id=\"r1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "gone");
                EXPECT_EQ(t.bases, std::vector<std::int64_t>{1});
            }},
        Row{"NotFoundForALiveReminderIsAFailure",
            [](ReminderPass& t) {
                t.reminder(R().version(2));
                t.api().put_reminder = fails<api::ReminderOutcome>(CoreApiError::rejected(404));
            },
            {},
            {"put_reminder r1", kPull},
            {"warn could not send a reminder  error=\"Rejected(404)\" reminder_id=\"r1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|2|0|pending|-|[]");
                EXPECT_EQ(t.failures("r1"), 1u);
            }},
        Row{"UnreachableEndsThePass",
            [](ReminderPass& t) {
                t.reminder({});
                t.reminder(R().id("r2"));
                t.api().put_reminder = fails<api::ReminderOutcome>(CoreApiError::unreachable());
            },
            Kind::Unreachable,
            {"put_reminder r1"},
            {"warn could not send a reminder  error=\"Unreachable\" reminder_id=\"r1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.failures("r1"), 1u);
                EXPECT_EQ(t.failures("r2"), 0u);
            }},
        Row{"StoreFailureIsLogged",
            [](ReminderPass& t) {
                t.reminder({});
                t.refuse_writes("reminders");
                t.api().put_reminder = always<api::ReminderOutcome>(api::ReminderSaved{remote_of({}, 1)});
            },
            {},
            {"put_reminder r1", kPull},
            {"debug reminder sent  reminder_id=\"r1\" version=1",
             "warn could not store a reminder's send  error=\"storage error: unexpected storage error: "
             "refused\" reminder_id=\"r1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|-|0|pending|-|[]"); }}),
    named);

}  // namespace
}  // namespace sync_test::reminders_pass
