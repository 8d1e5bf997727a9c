// The reminders pass against the real store: one row per answer of each section (lists, list offers,
// suggestion decisions, reminders, move offers, the changes pull), each checking the rows left in the
// store, the calls sent, the pass's log lines and what the listener heard. This file holds the lists and
// the list offers and the passes over every section; the other sections' rows are in
// reminders_pass_items_test.cpp and reminders_pass_pull_test.cpp.
#include "sync/reminders_pass.hpp"

namespace sync_test::reminders_pass {
namespace {

TEST_P(SyncReminderPassRows, Outcome) {
    const Row& row = GetParam();
    row.arrange(*this);
    const worker::StepResult result = worker::sync_reminders(shared(), session);
    if (row.ends) {
        ASSERT_FALSE(result) << "the pass went on";
        EXPECT_EQ(result.error().kind(), *row.ends);
    } else {
        EXPECT_TRUE(result) << api::debug_text(result.error());
    }
    EXPECT_EQ(api().calls(), row.calls);
    EXPECT_EQ(pass_logs(), row.logs);
    EXPECT_EQ(listener().calls(), row.heard);
    if (row.check) row.check(*this);
}

// Section 1: lists.
INSTANTIATE_TEST_SUITE_P(
    SyncLists, SyncReminderPassRows,
    ::testing::Values(
        Row{"Saved",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.api().put_list = [&t](const api::Session&, const std::string&,
                                        const api::ListPutBody& body) {
                    t.bases.push_back(body.base_version.value_or(-1));
                    return Outcome<api::ListOutcome>(api::ListSaved{remote_list("l1", 1)});
                };
            },
            {},
            {"put_list l1", kPull},
            {"debug list sent  list_id=\"l1\" version=1"},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "Work|verde|1|0|synced");
                EXPECT_EQ(t.bases, std::vector<std::int64_t>{-1});
                EXPECT_EQ(t.stored_cursor(), 7);
            }},
        Row{"DeletionConfirmed",
            [](ReminderPass& t) {
                t.list("l1", 2, true);
                t.api().delete_list = [&t](const api::Session&, const std::string&, std::int64_t base) {
                    t.bases.push_back(base);
                    return Outcome<api::ListOutcome>(api::ItemDeleted{});
                };
            },
            {},
            {"delete_list l1", kPull},
            {},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "gone");
                EXPECT_EQ(t.bases, std::vector<std::int64_t>{2});
            }},
        Row{"StoredEqualTakesItsVersion",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.api().put_list = always<api::ListOutcome>(api::ListStored{remote_list("l1", 5)});
            },
            {},
            {"put_list l1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.list_row("l1"), "Work|verde|5|0|synced"); }},
        Row{"StoredBothDeleted",
            [](ReminderPass& t) {
                t.list("l1", 2, true);
                t.api().delete_list =
                    always<api::ListOutcome>(api::ListStored{remote_list("l1", 6, "Work", "verde", true)});
            },
            {},
            {"delete_list l1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.list_row("l1"), "gone"); }},
        Row{"StoredWithoutLocalVersionAdoptsIt",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.api().put_list = always<api::ListOutcome>(api::ListStored{remote_list("l1", 4, "Home")});
            },
            {},
            {"put_list l1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.list_row("l1"), "Work|verde|4|0|pending"); }},
        Row{"StoredOtherReplacesTheList",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.api().put_list = always<api::ListOutcome>(api::ListStored{remote_list("l1", 5, "Home")});
            },
            {},
            {"put_list l1", kPull},
            {"info list conflicted; the core api's copy replaced it  list_id=\"l1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.list_row("l1"), "Home|verde|5|0|synced"); }},
        Row{"StoredDeletedCopyRemovesTheListAndEmptiesIt",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.reminder(R().list("l1").version(1).state("synced"));
                t.api().put_list =
                    always<api::ListOutcome>(api::ListStored{remote_list("l1", 3, "Work", "verde", true)});
            },
            {},
            {"put_list l1", kPull},
            {"info list conflicted; the core api's copy replaced it  list_id=\"l1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "gone");
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|1|0|synced|-|[]");
            }},
        Row{"NameTakenForANewList",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.reminder(R().list("l1"));
                t.api().put_list = always<api::ListOutcome>(api::NameTaken{});
            },
            {},
            {"put_list l1", "put_reminder r1", kPull},
            {"info another list on the core api has the name  list_id=\"l1\"",
             "warn could not send a reminder  error=\"Rejected(501)\" reminder_id=\"r1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "gone");
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|-|0|pending|-|[]");
            }},
        Row{"NameTakenForARenamedList",
            [](ReminderPass& t) {
                t.list("l1", 3);
                t.cursor(9);
                t.api().put_list = always<api::ListOutcome>(api::NameTaken{});
            },
            {},
            {"put_list l1", kPull},
            {"info another list on the core api has the new name; the old one comes back  list_id=\"l1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "gone");
                EXPECT_EQ(t.stored_cursor(), 7);  // pulled again from 0
            }},
        Row{"NotFoundForAnUnsentDeletion",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt, true);
                t.api().delete_list = [&t](const api::Session&, const std::string&, std::int64_t base) {
                    t.bases.push_back(base);
                    return Outcome<api::ListOutcome>(client_core::utils::Err{CoreApiError::rejected(404)});
                };
            },
            {},
            {"delete_list l1", kPull},
            {},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "gone");
                EXPECT_EQ(t.bases, std::vector<std::int64_t>{1});
                EXPECT_EQ(t.failures("l1"), 0u);
            }},
        Row{"NotFoundForAStoredDeletionIsAFailure",
            [](ReminderPass& t) {
                t.list("l1", 2, true);
                t.api().delete_list = fails<api::ListOutcome>(CoreApiError::rejected(404));
            },
            {},
            {"delete_list l1", kPull},
            {"warn could not send a list  error=\"Rejected(404)\" list_id=\"l1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "Work|verde|2|1|pending");
                EXPECT_EQ(t.failures("l1"), 1u);
            }},
        Row{"ConflictGoesOnWithTheNextList",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.list("l2", std::nullopt);
                t.api().put_list =
                    in_turn<api::ListOutcome>({err(CoreApiError::conflict()),
                                               ok<api::ListOutcome>(api::ListSaved{remote_list("l2", 1)})});
            },
            {},
            {"put_list l1", "put_list l2", kPull},
            {"warn could not send a list  error=\"Conflict\" list_id=\"l1\"",
             "debug list sent  list_id=\"l2\" version=1"},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "Work|verde|2|0|pending");
                EXPECT_EQ(t.failures("l1"), 1u);
                EXPECT_EQ(t.list_row("l2"), "Work|verde|1|0|synced");
            }},
        Row{"ServerErrorGoesOn",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.api().put_list = fails<api::ListOutcome>(CoreApiError::rejected(500));
            },
            {},
            {"put_list l1", kPull},
            {"warn could not send a list  error=\"Rejected(500)\" list_id=\"l1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.failures("l1"), 1u); }},
        Row{"UnreachableEndsThePass",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.list("l2", 2);
                t.api().put_list = fails<api::ListOutcome>(CoreApiError::unreachable());
            },
            Kind::Unreachable,
            {"put_list l1"},
            {"warn could not send a list  error=\"Unreachable\" list_id=\"l1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.failures("l1"), 1u);
                EXPECT_EQ(t.list_row("l2"), "Work|verde|2|0|pending");
            }},
        Row{"UnauthorizedEndsThePass",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.api().put_list =
                    fails<api::ListOutcome>(CoreApiError::unauthorized(api::EndReason::Revoked));
            },
            Kind::Unauthorized,
            {"put_list l1"},
            {"warn could not send a list  error=\"Unauthorized(Revoked)\" list_id=\"l1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.failures("l1"), 1u); }},
        Row{"SessionChangeDropsTheAnswer",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.api().put_list = [&t](const auto&...) {
                    t.change_session();
                    return Outcome<api::ListOutcome>(api::ListSaved{remote_list("l1", 1)});
                };
            },
            Kind::SessionChanged,
            {"put_list l1"},
            {},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "Work|verde|-|0|pending");
                EXPECT_EQ(t.failures("l1"), 0u);
            }},
        Row{"StoreFailureIsLoggedAndTheListStaysPending",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.refuse_writes("lists");
                t.api().put_list = always<api::ListOutcome>(api::ListSaved{remote_list("l1", 1)});
            },
            {},
            {"put_list l1", kPull},
            {"debug list sent  list_id=\"l1\" version=1",
             "warn could not store a list's send  error=\"storage error: unexpected storage error: refused\" "
             "list_id=\"l1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l1"), "Work|verde|-|0|pending");
                EXPECT_EQ(t.failures("l1"), 0u);
            }},
        Row{"StoreFailureOfAChangeStillTellsTheApplication",
            [](ReminderPass& t) {
                t.list("l1", 2);
                t.refuse_writes("lists");
                t.api().put_list = always<api::ListOutcome>(api::ListStored{remote_list("l1", 5, "Home")});
            },
            {},
            {"put_list l1", kPull},
            {"info list conflicted; the core api's copy replaced it  list_id=\"l1\"",
             "warn could not store a list's send  error=\"storage error: unexpected storage error: refused\" "
             "list_id=\"l1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.list_row("l1"), "Work|verde|2|0|pending"); }},
        Row{"ChangeBeforeAnUnreachableEndIsStillTold",
            [](ReminderPass& t) {
                t.list("l1", std::nullopt);
                t.list("l2", 2);
                t.api().put_list = in_turn<api::ListOutcome>(
                    {ok<api::ListOutcome>(api::NameTaken{}), err(CoreApiError::unreachable())});
            },
            Kind::Unreachable,
            {"put_list l1", "put_list l2"},
            {"info another list on the core api has the name  list_id=\"l1\"",
             "warn could not send a list  error=\"Unreachable\" list_id=\"l2\""},
            {"reminders_changed []"},
            nullptr}),
    named);

// Section 2: list-offer decisions.
INSTANTIATE_TEST_SUITE_P(
    SyncListOffers, SyncReminderPassRows,
    ::testing::Values(
        Row{"AcceptanceConfirmed",
            [](ReminderPass& t) {
                t.list_offer("accept");
                t.api().put_list = always<api::ListOutcome>(api::ListSaved{remote_list("l9", 1)});
                t.api().accept_list_suggestion = [&t](const api::Session&, const std::string&,
                                                      const api::ListSuggestionAcceptBody& body) {
                    t.sent_lists.push_back(body.list_id + " " + body.name + " " + body.color);
                    return Outcome<api::ListSuggestionOutcome>(
                        api::ListSuggestionAccepted{remote_list("l9", 1, "Trips", "ouro")});
                };
            },
            {},
            {"accept_list_suggestion o1", kPull},
            {},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.sent_lists, std::vector<std::optional<std::string>>{"l9 Trips ouro"});
                EXPECT_EQ(t.list_row("l9"), "Trips|ouro|1|0|synced");
                EXPECT_EQ(t.list_offer_row(), "accepted|-|l9");
            }},
        Row{"DismissalConfirmed",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.api().dismiss_list_suggestion = always<api::ListSuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_list_suggestion o1", kPull},
            {},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.list_offer_row(), "dismissed|-|-"); }},
        Row{"AcceptanceAnsweredDismissed",
            [](ReminderPass& t) {
                t.list_offer("accept");
                t.api().accept_list_suggestion = always<api::ListSuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"accept_list_suggestion o1", kPull},
            {"warn the core api answered another decision  accepting=true suggestion_id=\"o1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_offer_row(), "pending|accept|l9");
                EXPECT_EQ(t.failures("o1"), 1u);
            }},
        Row{"DismissalAnsweredAccepted",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.api().dismiss_list_suggestion = always<api::ListSuggestionOutcome>(
                    api::ListSuggestionAccepted{remote_list("l9", 1, "Trips", "ouro")});
            },
            {},
            {"dismiss_list_suggestion o1", kPull},
            {"warn the core api answered another decision  accepting=false suggestion_id=\"o1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_offer_row(), "pending|dismiss|-");
                EXPECT_EQ(t.failures("o1"), 1u);
            }},
        Row{"ClosedOfferMakesTheListAnOrdinaryOne",
            [](ReminderPass& t) {
                t.list_offer("accept");
                t.api().accept_list_suggestion = always<api::ListSuggestionOutcome>(api::Closed{});
                t.api().put_list =
                    always<api::ListOutcome>(api::ListSaved{remote_list("l9", 1, "Trips", "ouro")});
            },
            {},
            {"accept_list_suggestion o1", kPull},
            {"info list suggestion no longer open on the core api  suggestion_id=\"o1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l9"), "Trips|ouro|-|0|pending");
                EXPECT_EQ(t.list_offer_row(), "gone");
            }},
        Row{"ForbiddenIsClosed",
            [](ReminderPass& t) {
                t.list_offer("accept");
                t.api().accept_list_suggestion =
                    fails<api::ListSuggestionOutcome>(CoreApiError::rejected(403));
            },
            {},
            {"accept_list_suggestion o1", kPull},
            {"info list suggestion no longer open on the core api  suggestion_id=\"o1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l9"), "Trips|ouro|-|0|pending");
                EXPECT_EQ(t.list_offer_row(), "gone");
                EXPECT_EQ(t.failures("o1"), 0u);
            }},
        Row{"NotFoundIsClosed",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.api().dismiss_list_suggestion =
                    fails<api::ListSuggestionOutcome>(CoreApiError::rejected(404));
            },
            {},
            {"dismiss_list_suggestion o1", kPull},
            {"info list suggestion no longer open on the core api  suggestion_id=\"o1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) { EXPECT_EQ(t.list_offer_row(), "gone"); }},
        Row{"NameTakenUndoesTheAcceptance",
            [](ReminderPass& t) {
                t.list_offer("accept");
                t.reminder(R().list("l9").version(1).state("synced"));
                t.api().accept_list_suggestion = always<api::ListSuggestionOutcome>(api::NameTaken{});
            },
            {},
            {"accept_list_suggestion o1", kPull},
            {"info another list on the core api has the chosen name  suggestion_id=\"o1\""},
            {"reminders_changed []"},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_row("l9"), "gone");
                EXPECT_EQ(t.reminder_row("r1"), "team-1|Call Ann|-|1|0|synced|-|[]");
                EXPECT_EQ(t.list_offer_row(), "pending|-|-");
            }},
        Row{"ConflictIsAFailure",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.api().dismiss_list_suggestion = fails<api::ListSuggestionOutcome>(CoreApiError::conflict());
            },
            {},
            {"dismiss_list_suggestion o1", kPull},
            {"warn could not send a list suggestion decision  error=\"Conflict\" suggestion_id=\"o1\""},
            {},
            [](ReminderPass& t) {
                EXPECT_EQ(t.list_offer_row(), "pending|dismiss|-");
                EXPECT_EQ(t.failures("o1"), 1u);
            }},
        Row{"UnreachableEndsThePass",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.api().dismiss_list_suggestion =
                    fails<api::ListSuggestionOutcome>(CoreApiError::unreachable());
            },
            Kind::Unreachable,
            {"dismiss_list_suggestion o1"},
            {"warn could not send a list suggestion decision  error=\"Unreachable\" suggestion_id=\"o1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.failures("o1"), 1u); }},
        Row{"StoreFailureIsLogged",
            [](ReminderPass& t) {
                t.list_offer("dismiss");
                t.refuse_writes("list_suggestions");
                t.api().dismiss_list_suggestion = always<api::ListSuggestionOutcome>(api::Dismissed{});
            },
            {},
            {"dismiss_list_suggestion o1", kPull},
            {"warn could not store a list suggestion decision  error=\"storage error: unexpected storage "
             "error: refused\" "
             "suggestion_id=\"o1\""},
            {},
            [](ReminderPass& t) { EXPECT_EQ(t.list_offer_row(), "pending|dismiss|-"); }}),
    named);

using SyncReminderPass = ReminderPass;

// The fifth failure of an item gives up on it; later passes skip it without a call or a log line, also once
// the Core API would take it; a set_session clears the count (the table is emptied).
TEST_F(SyncReminderPass, GivesUpOnAnItemAtItsFifthFailure) {
    list("l1", 2);
    bool reachable = false;
    api().put_list = [&](const auto&...) -> Outcome<api::ListOutcome> {
        if (!reachable) return err(CoreApiError::conflict());
        return Outcome<api::ListOutcome>(api::ListSaved{remote_list("l1", 3)});
    };
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(worker::sync_reminders(shared(), session));
    EXPECT_EQ(failures("l1"), 5u);
    const auto gave_up = log.find("gave up on this item until the next session", worker::kLogTarget);
    ASSERT_EQ(gave_up.size(), 1u);
    EXPECT_EQ(gave_up[0].field("kind"), "list");
    EXPECT_EQ(gave_up[0].field("id"), "l1");
    EXPECT_EQ(gave_up[0].field("failures"), "5");

    reachable = true;
    api().clear_calls();
    log.clear();
    ASSERT_TRUE(worker::sync_reminders(shared(), session));
    EXPECT_EQ(api().calls(), std::vector<std::string>{"reminder_changes 7"});
    EXPECT_TRUE(pass_logs().empty());
    EXPECT_EQ(list_row("l1"), "Work|verde|2|0|pending");

    shared().reminders_table.clear();
    ASSERT_TRUE(worker::sync_reminders(shared(), session));
    EXPECT_EQ(list_row("l1"), "Work|verde|3|0|synced");
}

// An acceptance that comes without its reminder is never sent as a dismissal, nor as anything else: it
// stays decided, waiting for the store to settle it.
TEST_F(SyncReminderPass, AnAcceptanceWithoutItsReminderIsLeftPending) {
    suggestion("accept");
    api().dismiss_suggestion = always<api::SuggestionOutcome>(api::Dismissed{});
    api().accept_suggestion = always<api::SuggestionOutcome>(api::Closed{});
    const client_core::reminders::PendingDecision accepted{
        client_core::reminders::PendingDecision::Kind::Accept, "s1", std::nullopt};

    ASSERT_TRUE(worker::send_suggestion_decision(shared(), session, accepted));
    EXPECT_TRUE(api().calls().empty());
    EXPECT_EQ(pass_logs(), std::vector<std::string>{"warn accepted suggestion has no reminder to send; left "
                                                    "pending  suggestion_id=\"s1\""});
    EXPECT_EQ(suggestion_row(), "pending|accept|r5");
    EXPECT_EQ(failures("s1"), 0u);
    EXPECT_TRUE(listener().calls().empty());
}

// Sections run in their order, items in id order, each section's items read when it starts.
TEST_F(SyncReminderPass, SendsEverySectionInOrder) {
    list("l2", std::nullopt);
    list("l1", std::nullopt);
    list_offer("dismiss");
    suggestion("dismiss");
    reminder(R().id("r2"));
    reminder(R().id("r1"));
    raw().run(
        {"INSERT INTO move_suggestions (id, reminder_id, list_id, state, decision) "
         "VALUES ('mv1', 'r1', 'l1', 'pending', 'dismiss')",
         {}});
    api().put_list = [](const api::Session&, const std::string& id, const api::ListPutBody&) {
        return Outcome<api::ListOutcome>(api::ListSaved{remote_list(id, 1)});
    };
    api().dismiss_list_suggestion = always<api::ListSuggestionOutcome>(api::Dismissed{});
    api().dismiss_suggestion = always<api::SuggestionOutcome>(api::Dismissed{});
    api().put_reminder = [](const api::Session&, const std::string& id, const api::ReminderPutBody&) {
        return Outcome<api::ReminderOutcome>(api::ReminderSaved{remote_of(R().id(id), 1)});
    };
    api().dismiss_move_suggestion = always<api::MoveOutcome>(api::Dismissed{});

    ASSERT_TRUE(worker::sync_reminders(shared(), session));
    EXPECT_EQ(api().calls(),
              (std::vector<std::string>{"put_list l1", "put_list l2", "dismiss_list_suggestion o1",
                                        "dismiss_suggestion s1", "put_reminder r1", "put_reminder r2",
                                        "dismiss_move_suggestion mv1", kPull}));
    EXPECT_TRUE(listener().calls().empty());
}

}  // namespace
}  // namespace sync_test::reminders_pass
