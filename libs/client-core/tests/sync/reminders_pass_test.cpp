// The reminders pass against the real store: one row per answer of each section (lists, list offers,
// suggestion decisions, reminders, move offers, the changes pull), each checking the rows left in the
// store, the calls sent, the pass's log lines and what the listener heard.
#include "sync/fixture.hpp"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>

namespace sync_test {
namespace {

using api::CoreApiError;
using Kind = CoreApiError::Kind;
template <typename T>
using Outcome = api::Outcome<T>;

constexpr const char* kPersonal = "team-1";
constexpr const char* kShared = "team-2";

template <typename T>
Outcome<T> ok(T value) {
    return Outcome<T>(std::move(value));
}
client_core::utils::Err<CoreApiError> err(CoreApiError error) {
    return {error};
}

// A script that always gives the same answer.
template <typename T>
auto always(T value) {
    return [answer = ok<T>(std::move(value))](const auto&...) { return answer; };
}
template <typename T>
auto fails(CoreApiError error) {
    return [answer = Outcome<T>(err(error))](const auto&...) { return answer; };
}
// A script that gives the answers in turn, the last one again when they run out.
template <typename T>
auto in_turn(std::vector<Outcome<T>> answers) {
    auto next = std::make_shared<std::size_t>(0);
    return [answers, next](const auto&...) {
        const std::size_t i = std::min(*next, answers.size() - 1);
        ++*next;
        return answers[i];
    };
}

api::RemoteList remote_list(const std::string& id, std::int64_t version, const std::string& name = "Work",
                            const std::string& color = "verde", bool deleted = false) {
    return {id, name, color, 1.0, version, deleted};
}

struct Reminder {
    std::string id = "r1";
    std::string team = kPersonal;
    std::string title = "Call Ann";
    std::optional<std::string> list;
    std::optional<std::int64_t> version;
    bool deleted = false;
    std::string state = "pending";
    std::optional<std::string> source_meeting;
};

// Builds a Reminder field by field.
struct R {
    Reminder r;
    R& id(std::string v) {
        r.id = std::move(v);
        return *this;
    }
    R& team(std::string v) {
        r.team = std::move(v);
        return *this;
    }
    R& title(std::string v) {
        r.title = std::move(v);
        return *this;
    }
    R& list(std::optional<std::string> v) {
        r.list = std::move(v);
        return *this;
    }
    R& version(std::optional<std::int64_t> v) {
        r.version = v;
        return *this;
    }
    R& deleted(bool v) {
        r.deleted = v;
        return *this;
    }
    R& state(std::string v) {
        r.state = std::move(v);
        return *this;
    }
    R& source_meeting(std::optional<std::string> v) {
        r.source_meeting = std::move(v);
        return *this;
    }
    operator Reminder() const { return r; }
};

api::RemoteReminder remote_of(const Reminder& r, std::int64_t version) {
    api::RemoteReminder out;
    out.id = r.id;
    out.team_id = r.team;
    out.title = r.title;
    out.note = "";
    out.position = 1.0;
    out.version = version;
    out.deleted = r.deleted;
    out.list_id = r.list;
    return out;
}

class ReminderPass;

struct Row {
    std::string name;
    std::function<void(ReminderPass&)> arrange;
    std::optional<Kind> ends;        // none: the pass goes on to its end
    std::vector<std::string> calls;  // the Core API calls, in order
    std::vector<std::string> logs;   // "level text" of the pass's own log lines, in order
    std::vector<std::string> heard;  // the listener's calls
    std::function<void(ReminderPass&)> check;
};

class ReminderPass : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        exec(
            "INSERT INTO teams (id, name, color, personal, owner, position) VALUES "
            "('team-1', 'Me', 0, 1, 1, 0), ('team-2', 'Crew', 0, 0, 1, 1)");
        api().reminder_changes = [](const api::Session&, std::int64_t) -> Outcome<api::ReminderChanges> {
            api::ReminderChanges none;
            none.cursor = 7;
            return none;
        };
    }

    // ----- arranging rows -----

    void list(const std::string& id, std::optional<std::int64_t> version, bool deleted = false,
              const std::string& state = "pending", const std::string& name = "Work",
              const std::string& color = "verde") {
        raw().run(
            {"INSERT INTO lists (id, name, color, position, version, deleted, sync_state, updated_at_ms) "
             "VALUES (?, ?, ?, 1.0, ?, ?, ?, 100)",
             {id, name, color, version, deleted, state}});
    }
    void reminder(const Reminder& r) {
        raw().run(
            {"INSERT INTO reminders (id, team_id, title, note, position, source_kind, source_id, "
             "source_keys, version, deleted, sync_state, updated_at_ms, list_id) "
             "VALUES (?, ?, ?, '', 1.0, ?, ?, ?, ?, ?, ?, 100, ?)",
             {r.id, r.team, r.title, r.source_meeting ? std::optional<std::string>("meeting") : std::nullopt,
              r.source_meeting, r.source_meeting ? "[\"k1\"]" : "[]", r.version, r.deleted, r.state,
              r.list}});
    }
    // A suggestion of a meeting with the person's decision; an acceptance made the reminder r5.
    void suggestion(const std::string& decision) {
        const bool accept = decision == "accept";
        if (accept) reminder(R().id("r5").list("l1").state("accepting").source_meeting(std::string(kM1)));
        raw().run(
            {"INSERT INTO suggestions (id, team_id, source_kind, source_id, title, note, state, "
             "reminder_id, decision) VALUES ('s1', 'team-1', 'meeting', ?, 'Call Ann', '', 'pending', ?, ?)",
             {std::string(kM1), accept ? std::optional<std::string>("r5") : std::nullopt, decision}});
    }
    // A list offer with the person's decision; an acceptance made the list l9.
    void list_offer(const std::string& decision) {
        const bool accept = decision == "accept";
        if (accept) list("l9", std::nullopt, false, "accepting", "Trips", "ouro");
        raw().run(
            {"INSERT INTO list_suggestions (id, name, color, state, list_id, item_count, decision) "
             "VALUES ('o1', 'Trips', 'ouro', 'pending', ?, 2, ?)",
             {accept ? std::optional<std::string>("l9") : std::nullopt, decision}});
    }
    // An offer to move r1 into l1, with the person's decision (an acceptance moved it there).
    void move_offer(const std::string& decision) {
        const bool accept = decision == "accept";
        list("l1", 2, false, "synced");
        reminder(
            R().list(accept ? std::optional<std::string>("l1") : std::nullopt).version(3).state("synced"));
        raw().run(
            {"INSERT INTO move_suggestions (id, reminder_id, list_id, state, decision) "
             "VALUES ('mv1', 'r1', 'l1', 'pending', ?)",
             {decision}});
    }
    void cursor(std::int64_t value) {
        raw().run({"INSERT INTO reminders_cursor (id, cursor) VALUES (1, ?)", {value}});
    }
    // ----- reading rows -----

    std::string list_row(const std::string& id) {
        return text(
                   "SELECT name || '|' || color || '|' || COALESCE(version, '-') || '|' || deleted || '|' || "
                   "sync_state FROM lists WHERE id = ?",
                   {id})
            .value_or("gone");
    }
    std::string reminder_row(const std::string& id) {
        return text(
                   "SELECT team_id || '|' || title || '|' || COALESCE(list_id, '-') || '|' || "
                   "COALESCE(version, '-') || '|' || deleted || '|' || sync_state || '|' || "
                   "COALESCE(source_id, '-') || '|' || source_keys FROM reminders WHERE id = ?",
                   {id})
            .value_or("gone");
    }
    std::string suggestion_row() {
        return text(
                   "SELECT state || '|' || COALESCE(decision, '-') || '|' || COALESCE(reminder_id, '-') "
                   "FROM suggestions WHERE id = 's1'")
            .value_or("gone");
    }
    std::string list_offer_row() {
        return text(
                   "SELECT state || '|' || COALESCE(decision, '-') || '|' || COALESCE(list_id, '-') "
                   "FROM list_suggestions WHERE id = 'o1'")
            .value_or("gone");
    }
    std::string move_offer_row() {
        return text("SELECT state || '|' || COALESCE(decision, '-') FROM move_suggestions WHERE id = 'mv1'")
            .value_or("gone");
    }
    std::optional<std::int64_t> stored_cursor() { return number("SELECT cursor FROM reminders_cursor"); }
    std::uint32_t failures(const std::string& id) { return shared().reminders_table.count(id); }

    std::vector<std::string> pass_logs() const {
        std::vector<std::string> out;
        for (const auto& e : log.events())
            if (e.target == worker::kRemindersLogTarget)
                out.push_back(std::string(client_core::logging::level_name(e.level)) + " " + e.text());
        return out;
    }

    // What the scripts saw.
    std::vector<std::int64_t> bases;
    std::vector<std::optional<std::string>> sent_lists;
};

class SyncReminderPassRows : public ReminderPass, public ::testing::WithParamInterface<Row> {};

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

// The pull of every row that reaches it with an empty store cursor.
const std::string kPull = "reminder_changes 0";

std::string named(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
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
            {},
            nullptr},
        Row{"ServerErrorGoesOn",
            [](ReminderPass& t) {
                t.api().reminder_changes = fails<api::ReminderChanges>(CoreApiError::rejected(500));
            },
            {},
            {kPull},
            {"warn could not pull reminders  error=\"Rejected(500)\""},
            {},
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
}  // namespace sync_test
