// The reminder, list and suggestion calls of HttpCoreApi against the local fake.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <tuple>
#include <vector>

#include "fixture.hpp"

namespace client_core::api_tests {
namespace {

using namespace sync::api;

const char* kReminder =
    R"({"id":"r1","team_id":"t1","title":"T","note":"","position":1.5,"source_keys":["k"],"version":2,"deleted":false})";
const char* kList = R"({"id":"l1","name":"L","color":"verde","position":3,"version":4,"deleted":false})";

RemoteReminder reminder() {
    RemoteReminder r;
    r.id = "r1";
    r.team_id = "t1";
    r.title = "T";
    r.position = 1.5;
    r.source_keys = {"k"};
    r.version = 2;
    return r;
}
RemoteList list() {
    return RemoteList{"l1", "L", "verde", 3.0, 4, false};
}

ReminderPutBody put_body() {
    ReminderPutBody b;
    b.team_id = "t1";
    b.title = "Call Ana";
    b.note = "";
    b.position = 1.5;
    return b;
}

TEST_F(ApiTest, EachReminderCallSendsItsMethodPathAndBody) {
    fake.otherwise([](const Received&) { return Reply::empty(500); });
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string method;
        std::string target;
        std::optional<std::string> json;  // none: no body; "" an empty one
    };
    SuggestionAcceptBody accept{"r9", "t1", "T", "N", "2026-01-02", std::nullopt, 2.0, "l1"};
    std::vector<Case> cases = {
        {"reminder_changes",
         [&] { (void)api.reminder_changes(session, 0); },
         "GET",
         "/reminders?since=0",
         {}},
        {"reminder_changes negative",
         [&] { (void)api.reminder_changes(session, -3); },
         "GET",
         "/reminders?since=-3",
         {}},
        {"put_reminder", [&] { (void)api.put_reminder(session, "r1", put_body()); }, "PUT", "/reminders/r1",
         "{\n  \"team_id\": \"t1\",\n  \"title\": \"Call Ana\",\n  \"note\": \"\",\n  \"due_date\": null,\n"
         "  \"due_time\": null,\n  \"completed_at_ms\": null,\n  \"position\": 1.5,\n  \"base_version\": "
         "null,\n"
         "  \"list_id\": null,\n  \"urgency\": null,\n  \"urgency_reason\": \"\"\n}"},
        {"delete_reminder",
         [&] { (void)api.delete_reminder(session, "r1", 7); },
         "DELETE",
         "/reminders/r1?base_version=7",
         {}},
        {"accept_suggestion", [&] { (void)api.accept_suggestion(session, "s1", accept); }, "POST",
         "/suggestions/s1/accept",
         "{\n  \"reminder_id\": \"r9\",\n  \"team_id\": \"t1\",\n  \"title\": \"T\",\n  \"note\": \"N\",\n"
         "  \"due_date\": \"2026-01-02\",\n  \"due_time\": null,\n  \"position\": 2.0,\n  \"list_id\": "
         "\"l1\"\n}"},
        {"dismiss_suggestion", [&] { (void)api.dismiss_suggestion(session, "s1"); }, "POST",
         "/suggestions/s1/dismiss", ""},
        {"put_list",
         [&] {
             (void)api.put_list(session, "l1", ListPutBody{"L", "ouro", 1.0, 3});
         },
         "PUT", "/lists/l1",
         "{\n  \"name\": \"L\",\n  \"color\": \"ouro\",\n  \"position\": 1.0,\n  \"base_version\": 3\n}"},
        {"delete_list",
         [&] { (void)api.delete_list(session, "L", 7); },
         "DELETE",
         "/lists/L?base_version=7",
         {}},
        {"accept_list_suggestion",
         [&] {
             (void)api.accept_list_suggestion(session, "o1", ListSuggestionAcceptBody{"l2", "N", "barro"});
         },
         "POST", "/list-suggestions/o1/accept",
         "{\n  \"list_id\": \"l2\",\n  \"name\": \"N\",\n  \"color\": \"barro\"\n}"},
        {"dismiss_list_suggestion", [&] { (void)api.dismiss_list_suggestion(session, "o1"); }, "POST",
         "/list-suggestions/o1/dismiss", ""},
        {"accept_move_suggestion", [&] { (void)api.accept_move_suggestion(session, "v1"); }, "POST",
         "/move-suggestions/v1/accept", ""},
        {"dismiss_move_suggestion", [&] { (void)api.dismiss_move_suggestion(session, "v1"); }, "POST",
         "/move-suggestions/v1/dismiss", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        c.call();
        Received r = only_request();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        expect_session_headers(r);
        if (!c.json) {
            expect_no_body(r);
            EXPECT_FALSE(r.has_header("Content-Length"));
        } else if (c.json->empty()) {
            expect_no_body(r);
            EXPECT_EQ(r.header("Content-Length"), "0");
        } else {
            expect_json_body(r, *c.json);
        }
    }
}

template <typename Outcome>
struct AnswerCase {
    Reply reply;
    std::optional<Outcome> outcome;
    std::optional<CoreApiError> error;
};

template <typename Outcome, typename Call>
void check(CoreApiFake& fake, const std::string& method, const std::string& target,
           const std::vector<AnswerCase<Outcome>>& cases, Call call) {
    for (const auto& c : cases) {
        fake.on(method, target, c.reply);
        auto r = call();
        std::string what = target + " answered " + std::to_string(c.reply.status) + " " + c.reply.body;
        if (c.outcome) {
            ASSERT_TRUE(r.ok()) << what << ": " << debug_text(r.error());
            EXPECT_TRUE(*r == *c.outcome) << what;
        } else {
            ASSERT_FALSE(r.ok()) << what;
            EXPECT_EQ(r.error(), *c.error) << what << ": " << debug_text(r.error());
        }
    }
}

TEST_F(ApiTest, ReminderChangesAnswers) {
    check<ReminderChanges>(
        fake, "GET", "/reminders",
        {{Reply::json(200, R"({"reminders":[],"suggestions":[],"cursor":9})"),
          ReminderChanges{{}, {}, {}, {}, {}, 9},
          {}},
         {Reply::json(200, R"({"reminders":[],"suggestions":[]})"), {}, CoreApiError::rejected(200)},
         {Reply::json(409, kReminder), {}, CoreApiError::conflict()},
         {Reply::json(401, R"({"reason":"revoked"})"), {}, CoreApiError::unauthorized(EndReason::Revoked)},
         {Reply::empty(403), {}, CoreApiError::rejected(403)}},
        [&] { return api.reminder_changes(session, 0); });
}

TEST_F(ApiTest, PutReminderAnswers) {
    std::string bad_version =
        R"({"id":"r1","team_id":"t1","title":"T","note":"","position":1.5,"source_keys":[],"deleted":false})";
    check<ReminderOutcome>(
        fake, "PUT", "/reminders/r1",
        {{Reply::json(200, kReminder), ReminderOutcome{ReminderSaved{reminder()}}, {}},
         {Reply::json(409, kReminder), ReminderOutcome{ReminderStored{reminder()}}, {}},
         {Reply::json(409, ""), {}, CoreApiError::rejected(409)},
         {Reply::json(422, R"({"error":"list"})"), ReminderOutcome{ListRefused{}}, {}},
         {Reply::json(422, R"({"error":"name_taken"})"), {}, CoreApiError::rejected(422)},
         {Reply::json(422, "oops"), {}, CoreApiError::rejected(422)},
         {Reply::json(200, bad_version), {}, CoreApiError::rejected(200)},
         {Reply::json(401, R"({"reason":"revoked"})"), {}, CoreApiError::unauthorized(EndReason::Revoked)},
         {Reply::empty(404), {}, CoreApiError::rejected(404)}},
        [&] { return api.put_reminder(session, "r1", put_body()); });
}

TEST_F(ApiTest, DeleteReminderAnswers) {
    check<ReminderOutcome>(fake, "DELETE", "/reminders/r1",
                           {{Reply::json(200, "not read"), ReminderOutcome{ItemDeleted{}}, {}},
                            {Reply::empty(204), ReminderOutcome{ItemDeleted{}}, {}},
                            {Reply::json(409, kReminder), ReminderOutcome{ReminderStored{reminder()}}, {}},
                            {Reply::json(409, "{}"), {}, CoreApiError::rejected(409)},
                            {Reply::json(422, R"({"error":"list"})"), {}, CoreApiError::rejected(422)}},
                           [&] { return api.delete_reminder(session, "r1", 1); });
}

TEST_F(ApiTest, SuggestionAnswers) {
    SuggestionAcceptBody accept{"r1", "t1", "T", "", {}, {}, 1.0, {}};
    check<SuggestionOutcome>(
        fake, "POST", "/suggestions/s1/accept",
        {{Reply::json(201, kReminder), SuggestionOutcome{SuggestionAccepted{reminder()}}, {}},
         {Reply::json(409, kReminder), SuggestionOutcome{Closed{}}, {}},
         {Reply::json(409, "garbage"), SuggestionOutcome{Closed{}}, {}},
         {Reply::json(422, R"({"error":"list"})"), SuggestionOutcome{ListRefused{}}, {}},
         {Reply::json(422, R"({"error":null})"), {}, CoreApiError::rejected(422)},
         {Reply::json(401, R"({"reason":"revoked"})"), {}, CoreApiError::unauthorized(EndReason::Revoked)}},
        [&] { return api.accept_suggestion(session, "s1", accept); });
    check<SuggestionOutcome>(fake, "POST", "/suggestions/s1/dismiss",
                             {{Reply::empty(204), SuggestionOutcome{Dismissed{}}, {}},
                              {Reply::json(409, "{}"), SuggestionOutcome{Closed{}}, {}},
                              {Reply::json(422, R"({"error":"list"})"), {}, CoreApiError::rejected(422)},
                              {Reply::empty(403), {}, CoreApiError::rejected(403)}},
                             [&] { return api.dismiss_suggestion(session, "s1"); });
}

TEST_F(ApiTest, ListAnswers) {
    check<ListOutcome>(fake, "PUT", "/lists/l1",
                       {{Reply::json(200, kList), ListOutcome{ListSaved{list()}}, {}},
                        {Reply::json(409, kList), ListOutcome{ListStored{list()}}, {}},
                        {Reply::json(409, ""), {}, CoreApiError::rejected(409)},
                        {Reply::json(422, R"({"error":"name_taken"})"), ListOutcome{NameTaken{}}, {}},
                        {Reply::json(422, R"({"error":"name-taken"})"), {}, CoreApiError::rejected(422)},
                        {Reply::json(422, R"({"error":"list"})"), {}, CoreApiError::rejected(422)},
                        {Reply::empty(422), {}, CoreApiError::rejected(422)},
                        {Reply::json(422, "not json"), {}, CoreApiError::rejected(422)}},
                       [&] {
                           return api.put_list(session, "l1", ListPutBody{"L", "verde", 3.0, std::nullopt});
                       });
    check<ListOutcome>(fake, "DELETE", "/lists/l1",
                       {{Reply::empty(200), ListOutcome{ItemDeleted{}}, {}},
                        {Reply::json(409, kList), ListOutcome{ListStored{list()}}, {}},
                        {Reply::json(401, R"({"reason":"account_deleted"})"),
                         {},
                         CoreApiError::unauthorized(EndReason::AccountDeleted)}},
                       [&] { return api.delete_list(session, "l1", 3); });
    check<ListSuggestionOutcome>(
        fake, "POST", "/list-suggestions/o1/accept",
        {{Reply::json(200, kList), ListSuggestionOutcome{ListSuggestionAccepted{list()}}, {}},
         {Reply::json(409, kList), ListSuggestionOutcome{Closed{}}, {}},
         {Reply::json(422, R"({"error":"name_taken"})"), ListSuggestionOutcome{NameTaken{}}, {}},
         {Reply::json(422, R"({"error":"list"})"), {}, CoreApiError::rejected(422)},
         {Reply::json(200, R"({"id":"l1"})"), {}, CoreApiError::rejected(200)}},
        [&] {
            return api.accept_list_suggestion(session, "o1", ListSuggestionAcceptBody{"l1", "L", "verde"});
        });
    check<ListSuggestionOutcome>(fake, "POST", "/list-suggestions/o1/dismiss",
                                 {{Reply::empty(200), ListSuggestionOutcome{Dismissed{}}, {}},
                                  {Reply::empty(409), ListSuggestionOutcome{Closed{}}, {}}},
                                 [&] { return api.dismiss_list_suggestion(session, "o1"); });
}

TEST_F(ApiTest, MoveSuggestionAnswers) {
    std::string no_version =
        R"({"id":"r1","team_id":"t1","title":"T","note":"","position":1.5,"source_keys":[],"deleted":false})";
    check<MoveOutcome>(fake, "POST", "/move-suggestions/v1/accept",
                       {{Reply::json(200, kReminder), MoveOutcome{MoveAccepted{reminder()}}, {}},
                        {Reply::json(409, "x"), MoveOutcome{Closed{}}, {}},
                        {Reply::json(200, no_version), {}, CoreApiError::rejected(200)},
                        {Reply::json(422, R"({"error":"list"})"), {}, CoreApiError::rejected(422)}},
                       [&] { return api.accept_move_suggestion(session, "v1"); });
    check<MoveOutcome>(
        fake, "POST", "/move-suggestions/v1/dismiss",
        {{Reply::empty(204), MoveOutcome{Dismissed{}}, {}},
         {Reply::empty(409), MoveOutcome{Closed{}}, {}},
         {Reply::json(401, R"({"reason":"revoked"})"), {}, CoreApiError::unauthorized(EndReason::Revoked)}},
        [&] { return api.dismiss_move_suggestion(session, "v1"); });
}

TEST_F(ApiTest, AFloatPositionThatIsNotFiniteIsSentAsNull) {
    fake.otherwise([](const Received&) { return Reply::empty(500); });
    ListPutBody body{"L", "verde", std::numeric_limits<double>::infinity(), 2};
    (void)api.put_list(session, "l1", body);
    EXPECT_EQ(
        fake.last().body,
        "{\n  \"name\": \"L\",\n  \"color\": \"verde\",\n  \"position\": null,\n  \"base_version\": 2\n}");
}

// The reminders' first pull holds the whole account: an answer over one answer's 10 MB is read whole, and
// one that keeps coming may take longer than a call; a pause longer than the call's limit still ends it.
TEST_F(ApiTest, TheRemindersOfALargeAccountArePulledWhole) {
    auto reminder_text = [](int i) {
        std::string r = kReminder;
        r.replace(r.find("\"r1\""), 4, "\"r" + std::to_string(i) + "\"");
        r.replace(r.find("\"note\":\"\""), 9, "\"note\":\"" + std::string(200, 'n') + "\"");
        return r;
    };
    std::string many = R"({"suggestions":[],"cursor":7,"reminders":[)";
    for (int i = 0; many.size() <= 10'485'760; ++i) many += (i ? "," : "") + reminder_text(i);
    many += "]}";
    fake.on("GET", "/reminders", Reply::json(200, many));
    auto got = api.reminder_changes(session, 0);
    ASSERT_TRUE(got.ok());
    EXPECT_GT(got->reminders.size(), 30'000u);
    EXPECT_EQ(got->reminders.back().note, std::string(200, 'n'));
    EXPECT_EQ(got->cursor, 7);

    for (const auto& [pause, pieces, pulled] : std::vector<std::tuple<std::chrono::milliseconds, int, bool>>{
             {std::chrono::milliseconds(500), 6, true},
             {std::chrono::milliseconds(3000), 2, false},
             {std::chrono::milliseconds(500), 12, false}}) {
        SCOPED_TRACE(pause.count());
        Reply reply;
        reply.headers = {{"Content-Type", "application/json"}};
        reply.stream = [reminder_text, pause = pause, pieces = pieces](testing::StreamWriter& out) {
            if (!out.send(R"({"suggestions":[],"cursor":3,"reminders":[)" + reminder_text(0))) return;
            for (int i = 1; i < pieces; ++i) {
                if (!out.pause(pause) || !out.send("," + reminder_text(i))) return;
            }
            (void)out.send("]}");
        };
        fake.on("GET", "/reminders", reply);
        auto slow = api.reminder_changes(session, 0);
        if (pulled) {
            ASSERT_TRUE(slow.ok());
            EXPECT_EQ(slow->reminders.size(), 6u);
        } else {
            ASSERT_FALSE(slow.ok());
            EXPECT_EQ(slow.error(), CoreApiError::unreachable());
        }
    }
}

}  // namespace
}  // namespace client_core::api_tests
