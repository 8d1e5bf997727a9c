// AccountApi against the local fake: what each operation sends, the account side's status rule, the
// results, the one log event per operation and the deletion of a meeting for everyone.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "fixture.hpp"
#include "logging/logging.hpp"

namespace client_core::api_tests {
namespace {

using account::AccountError;
using account::DeviceInfo;
using account::Provider;
using account::SignInRequest;
using sync::api::EndReason;

const std::string kPerson = R"({"id":"p1","name":"Ana","email":"ana@example.com","color":"5f6372"})";
const std::string kTeam = R"({"id":"t1","name":"Design","color":"5F6372","kind":"personal","role":"owner"})";
const std::string kAccount = R"({"person":)" + kPerson + R"(,"teams":[)" + kTeam + "]}";
const std::string kSignedIn = R"({"created":true,"teams":[)" + kTeam + R"(],"person":)" + kPerson +
                              R"(,"session_id":"sess-new","extra":[1,{"a":null}]})";
const std::string kFolder = R"({"id":"f1","team_id":"t1","name":"Q3","color":"00ff00"})";
const std::string kLink = R"({"enabled":false,"url":"https://join.example/new"})";
const std::string kInvitation = R"({"id":"i1","email":"bo@example.com","expires_at_ms":99})";

const DeviceInfo kDevice{"dev-1", "Ana's Mac", "Mac14,2", "14.5", "0.6.1", "pt_BR", "HW-1"};
const std::string kDeviceJson =
    "{\n    \"id\": \"dev-1\",\n    \"name\": \"Ana's Mac\",\n    \"model\": \"Mac14,2\",\n    "
    "\"os_version\": \"14.5\",\n"
    "    \"app_version\": \"0.6.1\",\n    \"locale\": \"pt_BR\",\n    \"hardware_uuid\": \"HW-1\"\n  }";

template <typename T>
std::optional<AccountError> error_of(const account::Outcome<T>& outcome) {
    if (outcome.ok()) return std::nullopt;
    return outcome.error();
}

struct OpCase {
    std::string action;
    std::function<std::optional<AccountError>(const account::AccountApi&, const meetings::Session&)> call;
    std::string method;
    std::string target;
    bool with_session;
    std::optional<std::string> json;  // none: no body; "" an empty one
    std::string answer;               // a good 200 answer
};

std::vector<OpCase> op_cases() {
    using S = meetings::Session;
    using A = account::AccountApi;
    SignInRequest nameless{Provider::Google, "id-tok", "n0nce", std::nullopt, kDevice};
    return {
        {"accept_invitation",
         [](const A& a, const S& s) { return error_of(a.accept_invitation(s, "tok/1")); }, "POST",
         "/invitations/accept", true, "{\n  \"token\": \"tok/1\"\n}", kTeam},
        {"accept_invitation_by_id",
         [](const A& a, const S& s) { return error_of(a.accept_invitation_by_id(s, "i1")); }, "POST",
         "/invitations/i1/accept", true, "", kTeam},
        {"cancel_invitation",
         [](const A& a, const S& s) { return error_of(a.cancel_invitation(s, "t1", "i1")); },
         "DELETE",
         "/teams/t1/invitations/i1",
         true,
         {},
         ""},
        {"create_folder",
         [](const A& a, const S& s) { return error_of(a.create_folder(s, "t1", "Q3", 0xFF)); }, "POST",
         "/teams/t1/folders", true, "{\n  \"name\": \"Q3\",\n  \"color\": \"0000FF\"\n}", kFolder},
        {"create_team", [](const A& a, const S& s) { return error_of(a.create_team(s, "Design", 0x5F6372)); },
         "POST", "/teams", true, "{\n  \"name\": \"Design\",\n  \"color\": \"5F6372\"\n}", kTeam},
        {"decline_invitation", [](const A& a, const S& s) { return error_of(a.decline_invitation(s, "i1")); },
         "POST", "/invitations/i1/decline", true, "", ""},
        {"delete_account",
         [](const A& a, const S& s) { return error_of(a.delete_account(s)); },
         "DELETE",
         "/me",
         true,
         {},
         ""},
        {"delete_folder",
         [](const A& a, const S& s) { return error_of(a.delete_folder(s, "f1")); },
         "DELETE",
         "/folders/f1",
         true,
         {},
         ""},
        {"delete_team",
         [](const A& a, const S& s) { return error_of(a.delete_team(s, "t1")); },
         "DELETE",
         "/teams/t1",
         true,
         {},
         ""},
        {"deletion_preview",
         [](const A& a, const S& s) { return error_of(a.deletion_preview(s)); },
         "GET",
         "/me/deletion",
         true,
         {},
         R"({"personal_notes":2,"deleted_teams":[],"kept_teams":[],"blocking_teams":[]})"},
        {"invite",
         [](const A& a, const S& s) {
             return error_of(a.invite(s, "t1", {"bo@example.com", "cy@example.com"}));
         },
         "POST", "/teams/t1/invitations", true,
         "{\n  \"emails\": [\n    \"bo@example.com\",\n    \"cy@example.com\"\n  ]\n}",
         "[" + kInvitation + "]"},
        {"leave_team", [](const A& a, const S& s) { return error_of(a.leave_team(s, "t1")); }, "POST",
         "/teams/t1/leave", true, "", ""},
        {"me", [](const A& a, const S& s) { return error_of(a.me(s)); }, "GET", "/me", true, {}, kAccount},
        {"preview_invitation", [](const A& a, const S&) { return error_of(a.preview_invitation("tok")); },
         "POST", "/invitations/preview", false, "{\n  \"token\": \"tok\"\n}",
         R"({"team":{"id":"t1","name":"Design","color":"5f6372"},"inviter_name":"Ana"})"},
        {"preview_sign_in_code",
         [](const A& a, const S&) { return error_of(a.preview_sign_in_code("123456")); }, "POST",
         "/sessions/code/preview", false, "{\n  \"code\": \"123456\"\n}",
         R"({"person":{"name":"Ana","email":"ana@example.com"}})"},
        {"redeem_sign_in_code",
         [](const A& a, const S&) {
             return error_of(a.redeem_sign_in_code("123456", std::nullopt, kDevice));
         },
         "POST", "/sessions/code", false, "{\n  \"code\": \"123456\",\n  \"device\": " + kDeviceJson + "\n}",
         kSignedIn},
        {"remove_member",
         [](const A& a, const S& s) { return error_of(a.remove_member(s, "t1", "p2")); },
         "DELETE",
         "/teams/t1/members/p2",
         true,
         {},
         ""},
        {"rename", [](const A& a, const S& s) { return error_of(a.rename(s, "")); }, "PATCH", "/me", true,
         "{\n  \"name\": \"\"\n}", ""},
        {"resend_invitation",
         [](const A& a, const S& s) { return error_of(a.resend_invitation(s, "t1", "i1")); }, "POST",
         "/teams/t1/invitations/i1/resend", true, "", kInvitation},
        {"revoke_session",
         [](const A& a, const S& s) { return error_of(a.revoke_session(s, "s1")); },
         "DELETE",
         "/sessions/s1",
         true,
         {},
         ""},
        {"rotate_team_link", [](const A& a, const S& s) { return error_of(a.rotate_team_link(s, "t1")); },
         "POST", "/teams/t1/link/rotate", true, "", kLink},
        {"sessions",
         [](const A& a, const S& s) { return error_of(a.sessions(s)); },
         "GET",
         "/sessions",
         true,
         {},
         "[]"},
        {"set_role", [](const A& a, const S& s) { return error_of(a.set_role(s, "t1", "p2", false)); },
         "PATCH", "/teams/t1/members/p2", true, "{\n  \"role\": \"member\"\n}", ""},
        {"set_team_link", [](const A& a, const S& s) { return error_of(a.set_team_link(s, "t1", true)); },
         "PUT", "/teams/t1/link", true, "{\n  \"enabled\": true\n}", kLink},
        {"sign_in", [nameless](const A& a, const S&) { return error_of(a.sign_in(nameless)); }, "POST",
         "/sessions", false,
         "{\n  \"provider\": \"google\",\n  \"id_token\": \"id-tok\",\n  \"nonce\": \"n0nce\",\n  "
         "\"device\": " +
             kDeviceJson + "\n}",
         kSignedIn},
        {"sign_out",
         [](const A& a, const S& s) { return error_of(a.sign_out(s)); },
         "DELETE",
         "/sessions/current",
         true,
         {},
         ""},
        {"team_people",
         [](const A& a, const S& s) { return error_of(a.team_people(s, "t1")); },
         "GET",
         "/teams/t1/people",
         true,
         {},
         R"({"members":[]})"},
        {"update_device", [](const A& a, const S& s) { return error_of(a.update_device(s, kDevice)); }, "PUT",
         "/devices/current", true,
         "{\n  \"name\": \"Ana's Mac\",\n  \"model\": \"Mac14,2\",\n  \"os_version\": \"14.5\",\n"
         "  \"app_version\": \"0.6.1\",\n  \"locale\": \"pt_BR\",\n  \"hardware_uuid\": \"HW-1\"\n}",
         ""},
        {"update_folder",
         [](const A& a, const S& s) { return error_of(a.update_folder(s, "f1", "Q4", std::nullopt)); },
         "PATCH", "/folders/f1", true, "{\n  \"name\": \"Q4\"\n}", kFolder},
        {"update_team",
         [](const A& a, const S& s) { return error_of(a.update_team(s, "t1", std::nullopt, std::nullopt)); },
         "PATCH", "/teams/t1", true, "{}", kTeam},
    };
}

TEST_F(ApiTest, EachAccountOperationSendsItsRequestAndSucceedsOnItsAnswer) {
    auto cases = op_cases();
    EXPECT_EQ(cases.size(), 30u);  // with delete_meeting, below: 31
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.action);
        fake.clear();
        fake.otherwise([&c](const Received&) { return Reply::json(c.answer.empty() ? 204 : 200, c.answer); });
        logging::Capture capture;
        EXPECT_EQ(c.call(account, session), std::nullopt);
        Received r = only_request();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        if (c.with_session) {
            expect_session_headers(r);
        } else {
            expect_no_session_headers(r);
        }
        if (!c.json) {
            expect_no_body(r);
            EXPECT_FALSE(r.has_header("Content-Length"));
        } else if (c.json->empty()) {
            expect_no_body(r);
            EXPECT_EQ(r.header("Content-Length"), "0");
        } else {
            expect_json_body(r, *c.json);
        }
        auto events = capture.events();
        ASSERT_EQ(events.size(), 1u);
        bool read = c.action == "me" || c.action == "sessions" || c.action == "deletion_preview" ||
                    c.action == "preview_sign_in_code" || c.action == "team_people" ||
                    c.action == "preview_invitation";
        EXPECT_EQ(events[0].message, read ? "account read done" : "account action done");
        EXPECT_EQ(events[0].level, read ? logging::Level::Debug : logging::Level::Info);
        EXPECT_EQ(events[0].target, "client_core::account");
        EXPECT_EQ(events[0].field("action"), c.action);
        EXPECT_EQ(events[0].fields.size(), 1u);
    }
}

TEST_F(ApiTest, TheAccountStatusRule) {
    struct Case {
        Reply reply;
        AccountError error;
    };
    auto limited = [](std::vector<std::string> values) {
        Reply r = Reply::empty(429);
        for (auto& v : values) r.headers.emplace_back("Retry-After", v);
        return r;
    };
    std::vector<Case> cases = {
        {Reply::json(401, R"({"reason":"revoked"})"), AccountError::unauthorized(EndReason::Revoked)},
        {Reply::json(401, R"({"reason":"account_deleted"})"),
         AccountError::unauthorized(EndReason::AccountDeleted)},
        {Reply::json(401, R"({"reason":"ended"})"), AccountError::unauthorized(EndReason::Ended)},
        {Reply::empty(401), AccountError::unauthorized(EndReason::Ended)},
        {Reply::json(401, std::string(R"({"reason":"revoked","x":")") + std::string(1024, 'x') + "\"}"),
         AccountError::unauthorized(EndReason::Ended)},
        {limited({"30"}), AccountError::limited(30)},
        {limited({"  30 "}), AccountError::limited(30)},
        {limited({"+30"}), AccountError::limited(30)},
        {limited({"0"}), AccountError::limited(0)},
        {limited({"5", "7"}), AccountError::limited(5)},
        {limited({"-1"}), AccountError::limited(1)},
        {limited({"Wed, 21 Oct 2026 07:28:00 GMT"}), AccountError::limited(1)},
        {limited({"18446744073709551616"}), AccountError::limited(1)},
        {limited({"18446744073709551615"}), AccountError::limited(18446744073709551615u)},
        {limited({}), AccountError::limited(1)},
        {[] {
             Reply r = Reply::empty(503);
             r.headers.emplace_back("Retry-After", "30");
             return r;
         }(),
         AccountError::unreachable()},
        {Reply::json(409, "{}"), AccountError::rejected(409)},
        {Reply::empty(404), AccountError::rejected(404)},
        {Reply::empty(400), AccountError::rejected(400)},
        {Reply::empty(500), AccountError::rejected(500)},
    };
    for (const Case& c : cases) {
        fake.otherwise([reply = c.reply](const Received&) { return reply; });
        auto r = account.me(session);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error) << c.reply.status << " " << account::debug_text(r.error());
        auto unit = account.sign_out(session);
        ASSERT_FALSE(unit.ok());
        EXPECT_EQ(unit.error(), c.error);
    }
}

TEST_F(ApiTest, ARetryAfterWithAByteAbove126IsOneSecond) {
    fake.otherwise([](const Received&) {
        Reply r;
        r.raw = "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 3\xC3\xA9\r\nContent-Length: 0\r\n\r\n";
        return r;
    });
    auto r = account.me(session);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), AccountError::limited(1));
}

TEST_F(ApiTest, SignInAloneTurnsA404IntoProviderUnavailable) {
    fake.otherwise([](const Received&) { return Reply::json(404, kSignedIn); });
    auto signed_in = account.sign_in(SignInRequest{Provider::Apple, "t", "n", "Ana", kDevice});
    ASSERT_FALSE(signed_in.ok());
    EXPECT_EQ(signed_in.error(), AccountError::provider_unavailable());
    auto redeemed = account.redeem_sign_in_code("c", "verifier", kDevice);
    ASSERT_FALSE(redeemed.ok());
    EXPECT_EQ(redeemed.error(), AccountError::rejected(404));
    auto declined = account.decline_invitation(session, "i1");
    ASSERT_FALSE(declined.ok());
    EXPECT_EQ(declined.error(), AccountError::rejected(404));
}

TEST_F(ApiTest, SignInBodiesCarryTheOptionalKeysWhenGiven) {
    fake.otherwise([](const Received&) { return Reply::json(200, kSignedIn); });
    auto signed_in = account.sign_in(SignInRequest{Provider::Dev, "t", "n", "Ana", kDevice});
    ASSERT_TRUE(signed_in.ok());
    EXPECT_EQ(
        fake.last().body,
        "{\n  \"provider\": \"dev\",\n  \"id_token\": \"t\",\n  \"nonce\": \"n\",\n  \"name\": \"Ana\",\n"
        "  \"device\": " +
            kDeviceJson + "\n}");
    EXPECT_EQ(signed_in->session_id, "sess-new");
    EXPECT_TRUE(signed_in->created);
    EXPECT_EQ(signed_in->account.person.email, "ana@example.com");
    ASSERT_TRUE(account.redeem_sign_in_code("c", "v", kDevice).ok());
    EXPECT_EQ(fake.last().body,
              "{\n  \"code\": \"c\",\n  \"code_verifier\": \"v\",\n  \"device\": " + kDeviceJson + "\n}");
}

TEST_F(ApiTest, AccountResultsAndTheirRefusals) {
    using account::RemoteTeam;
    fake.on("GET", "/me", Reply::json(200, kAccount));
    auto me = account.me(session);
    ASSERT_TRUE(me.ok());
    EXPECT_EQ(me->teams, (std::vector<RemoteTeam>{{"t1", "Design", 0x5F6372, true, true}}));

    logging::Capture capture;
    std::string hashed = kAccount;
    hashed.replace(hashed.find("5F6372"), 6, "#5F6372");
    fake.on("GET", "/me", Reply::json(200, hashed));
    auto refused = account.me(session);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), AccountError::rejected(200));
    auto failed = capture.find("account read failed", "client_core::account");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, logging::Level::Warn);
    EXPECT_EQ(failed[0].field("action"), "me");
    EXPECT_EQ(failed[0].field("error"), "Rejected { status: 200 }");

    for (std::string body : {"{}", "not json"}) {
        fake.on("GET", "/sessions", Reply::json(200, body));
        auto sessions = account.sessions(session);
        ASSERT_FALSE(sessions.ok());
        EXPECT_EQ(sessions.error(), AccountError::rejected(200));
    }

    fake.on(
        "GET", "/teams/t1/people",
        Reply::json(
            200,
            R"({"members":[{"person_id":"p1","name":"Ana","email":"a@x","color":"abc","role":"owner"}]})"));
    auto people = account.team_people(session, "t1");
    ASSERT_FALSE(people.ok());
    EXPECT_EQ(people.error(), AccountError::rejected(200));

    fake.on("GET", "/teams/t1/people",
            Reply::json(200, R"({"members":[["p1","Ana","a@x","00FF00","Owner"]],"link":null})"));
    people = account.team_people(session, "t1");
    ASSERT_TRUE(people.ok());
    EXPECT_FALSE(people->members[0].owner);
    EXPECT_FALSE(people->link.has_value());

    fake.on("POST", "/teams/t1/folders",
            Reply::json(201, R"({"id":"f1","team_id":"t1","name":"Q3","color":"zzzzzz"})"));
    auto folder = account.create_folder(session, "t1", "Q3", 0x00FF00);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), AccountError::rejected(201));

    fake.on("POST", "/teams/t1/link/rotate", Reply::json(200, kLink));
    auto link = account.rotate_team_link(session, "t1");
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(*link, (account::TeamLink{false, "https://join.example/new"}));

    fake.on("POST", "/teams/t1/invitations", Reply::json(200, "[" + kInvitation + "," + kInvitation + "]"));
    auto invited = account.invite(session, "t1", {});
    ASSERT_TRUE(invited.ok());
    EXPECT_EQ(invited->size(), 2u);
    EXPECT_EQ(fake.last().body, "{\n  \"emails\": []\n}");

    fake.on("PATCH", "/teams/t1", Reply::json(200, kTeam));
    ASSERT_TRUE(account.update_team(session, "t1", std::nullopt, 0x5F6372).ok());
    EXPECT_EQ(fake.last().body, "{\n  \"color\": \"5F6372\"\n}");
    ASSERT_TRUE(account.update_team(session, "t1", "N", 0x1000000).ok());
    EXPECT_EQ(fake.last().body, "{\n  \"name\": \"N\",\n  \"color\": \"1000000\"\n}");

    (void)account.set_role(session, "t1", "p2", true);
    EXPECT_EQ(fake.last().body, "{\n  \"role\": \"owner\"\n}");
}

TEST_F(ApiTest, FailuresLogTheErrorButNeverTheArguments) {
    fake.otherwise([](const Received&) { return Reply::empty(403); });
    logging::Capture capture;
    EXPECT_FALSE(account.rename(session, "Secret Name").ok());
    EXPECT_FALSE(account.preview_invitation("secret-token").ok());
    auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "account action failed");
    EXPECT_EQ(events[0].field("error"), "Rejected { status: 403 }");
    EXPECT_EQ(events[1].message, "account read failed");
    for (const auto& e : events) {
        EXPECT_EQ(e.level, logging::Level::Warn);
        EXPECT_EQ(e.text().find("Secret"), std::string::npos);
        EXPECT_EQ(e.text().find("secret-token"), std::string::npos);
        EXPECT_EQ(e.text().find("sess-1"), std::string::npos);
    }
}

TEST_F(ApiTest, DeletingAMeetingForEveryone) {
    struct Case {
        Reply reply;
        std::optional<AccountError> error;
    };
    for (const Case& c : {Case{Reply::empty(204), {}}, Case{Reply::json(404, "{}"), {}},
                          Case{Reply::empty(403), AccountError::rejected(403)},
                          Case{Reply::empty(401), AccountError::unauthorized(EndReason::Ended)}}) {
        fake.clear();
        fake.otherwise([reply = c.reply](const Received&) { return reply; });
        logging::Capture capture;
        std::vector<std::string> removed;
        auto r = account.delete_meeting(
            session, [&](const std::string& id) { removed.push_back(id); }, kMeeting);
        Received req = only_request();
        EXPECT_EQ(req.method, "DELETE");
        EXPECT_EQ(req.target, std::string("/meetings/") + kMeeting);
        expect_session_headers(req);
        auto events = capture.events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].field("meeting_id"), kMeeting);
        if (!c.error) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(removed, std::vector<std::string>{kMeeting});
            EXPECT_EQ(events[0].message, "meeting deleted for everyone");
            EXPECT_EQ(events[0].level, logging::Level::Info);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), *c.error);
            EXPECT_TRUE(removed.empty());
            EXPECT_EQ(events[0].message, "could not delete a meeting");
            EXPECT_EQ(events[0].level, logging::Level::Warn);
            EXPECT_EQ(events[0].field("error"), account::debug_text(*c.error));
        }
    }
}

// Any store with the store's delete operation; the operation releases its reference before returning.
struct DeletingStore {
    std::vector<std::string> deleted;
    utils::Result<void, std::string> delete_meeting(std::string_view id) {
        deleted.emplace_back(id);
        return {};
    }
};

TEST_F(ApiTest, DeletingAMeetingRemovesItFromTheStoreAndLetsTheStoreGo) {
    fake.otherwise([](const Received&) { return Reply::empty(204); });
    auto store = std::make_shared<DeletingStore>();
    ASSERT_TRUE(account.delete_meeting(session, store, kMeeting).ok());
    EXPECT_EQ(store->deleted, std::vector<std::string>{kMeeting});
    EXPECT_EQ(store.use_count(), 1);
}

TEST(AccountApiUnreachable, KeepsTheMeetingAndSaysSo) {
    std::string url;
    {
        CoreApiFake gone;
        url = gone.base_url();
    }
    account::AccountApi account(url);
    logging::Capture capture;
    bool removed = false;
    auto r = account.delete_meeting(
        {"s", "d"}, [&](const std::string&) { removed = true; }, "m1");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), AccountError::unreachable());
    EXPECT_FALSE(removed);
    EXPECT_TRUE(capture.contains("could not delete a meeting"));
    auto me = account.me({"s", "d"});
    ASSERT_FALSE(me.ok());
    EXPECT_EQ(me.error(), AccountError::unreachable());
}

TEST_F(ApiTest, TwoOperationsAtOnceBothComplete) {
    // Each answer waits until both requests are in: the two operations must be in flight together.
    std::atomic<int> together{0};
    auto both = [&](std::string body) {
        return [&, body](const Received&) {
            if (fake.wait_for(2, std::chrono::seconds(3))) ++together;
            return Reply::json(200, body);
        };
    };
    fake.on("GET", "/me", both(kAccount));
    fake.on("GET", "/sessions", both("[]"));
    account::Outcome<account::RemoteAccount> me = utils::Err{AccountError::unreachable()};
    account::Outcome<std::vector<account::DeviceSession>> sessions = utils::Err{AccountError::unreachable()};
    std::thread a([&] { me = account.me(session); });
    std::thread b([&] { sessions = account.sessions(session); });
    a.join();
    b.join();
    EXPECT_TRUE(me.ok());
    EXPECT_TRUE(sessions.ok());
    EXPECT_EQ(together.load(), 2);
}

}  // namespace
}  // namespace client_core::api_tests

namespace client_core::api_tests {
namespace {

// At the process's end an account call under way ends at once, long before its limit, and every call after
// it, on an object made before or after, fails without being sent. In a child process: it ends every agent.
TEST(AccountApiAtTheEnd, EveryCallUnderWayEndsAndNoLaterOneIsSent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            using namespace std::chrono_literals;
            testing::CoreApiFake fake;
            testing::Reply slow = testing::Reply::json(200, kAccount);
            slow.head_delay = 30s;
            fake.on("GET", "/me", slow);
            sync::http::AgentOptions options;
            options.limits.call = 60s;
            const account::AccountApi before(fake.base_url(), sync::http::Agent(options));
            std::thread ender([&] {
                if (fake.wait_for(1)) sync::http::end_every_call();
            });
            const auto under_way = before.me(meetings::Session{"sess-1", "dev-1"});
            ender.join();
            const account::AccountApi after(fake.base_url(), sync::http::Agent(options));
            const auto later = after.me(meetings::Session{"sess-1", "dev-1"});
            const bool ended = !under_way.ok() && under_way.error().kind() == AccountError::Kind::Unreachable;
            const bool refused = !later.ok() && fake.received().size() == 1;
            std::_Exit(ended && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace client_core::api_tests
