// The answers a test sets in place of the server's own: which call takes one, that each is given once and
// in order, and the request that sets them, taken only when the server runs with its faults on.
#include "faults.hpp"
#include "server.hpp"
#include "support/temp_dir.hpp"

#include "account/account_api.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using client_core::devserver::Received;
using dev_server::Fault;
using dev_server::Faults;

Received request(std::string method, std::string target, std::string body = "") {
    Received r;
    r.method = std::move(method);
    r.target = std::move(target);
    r.body = std::move(body);
    return r;
}

TEST(Faults, TheNextMatchingCallTakesEachAnswerOnceInOrder) {
    Faults faults(false);
    faults.answer_next({"PUT", "/lists/*", 422, R"({"error":"name_taken"})", {}});
    faults.answer_next({"PUT", "/lists/*", 503, "", {{"Retry-After", "3"}}});
    struct Case {
        const char* method;
        const char* target;
        std::optional<unsigned> answered;
    };
    const Case cases[] = {
        {"GET", "/lists/a", std::nullopt},        // another method
        {"PUT", "/lists", std::nullopt},          // fewer segments
        {"PUT", "/lists/a/b", std::nullopt},      // more segments
        {"PUT", "/list/a", std::nullopt},         // another segment
        {"PUT", "/lists/a?base_version=3", 422},  // the query is no part of the path
        {"PUT", "/lists/b", 503},
        {"PUT", "/lists/c", std::nullopt},  // each answer once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const auto reply = faults.take(request(c.method, c.target));
        ASSERT_EQ(reply.has_value(), c.answered.has_value());
        if (!reply) continue;
        EXPECT_EQ(reply->status, *c.answered);
        if (reply->status == 422) {
            EXPECT_EQ(reply->body, R"({"error":"name_taken"})");
        }
        if (reply->status == 503) {
            EXPECT_TRUE(reply->body.empty());
            EXPECT_EQ(reply->headers.back(), (std::pair<std::string, std::string>{"Retry-After", "3"}));
        }
    }
    EXPECT_EQ(faults.pending(), 0u);
}

TEST(Faults, TheSettingRequestIsTakenOnlyWithTheFaultsOn) {
    const std::string body =
        R"({"method":"GET","path":"/me","status":401,"body":"{\"reason\":\"ended\"}","headers":[["X-A","1"]]})";
    Faults off(false);
    EXPECT_FALSE(off.take(request("POST", "/dev/faults", body))) << "the server's own 404 answers it";
    EXPECT_EQ(off.pending(), 0u);

    Faults on(true);
    const auto set = on.take(request("POST", "/dev/faults", body));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 204u);
    const auto answered = on.take(request("GET", "/me"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 401u);
    EXPECT_EQ(answered->body, R"({"reason":"ended"})");
    EXPECT_EQ(answered->headers.back(), (std::pair<std::string, std::string>{"X-A", "1"}));

    for (const char* bad : {"", "{}", R"({"method":"GET","path":"me","status":401})",
                            R"({"method":"GET","path":"/me","status":99})",
                            R"({"method":"GET","path":"/me","status":401,"headers":[["only-a-name"]]})"}) {
        SCOPED_TRACE(bad);
        const auto refused = on.take(request("POST", "/dev/faults", bad));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400u);
    }
    EXPECT_EQ(on.pending(), 0u);
}

// Through the server: the core's account client meets the answer, and the call after it the server's own.
TEST(Faults, TheServerGivesTheAnswerInPlaceOfItsRoute) {
    client_core::test::TempDir dir;
    dev_server::DevServer server({dir.path(), 0, "0.0.0", "http://127.0.0.1:3000", false});
    const client_core::account::AccountApi api(server.base_url());
    server.faults().answer_next({"POST", "/sessions/code/preview", 503, "", {}});
    auto refused = api.preview_sign_in_code("ada@localhost");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind(), client_core::account::AccountError::Kind::Unreachable);
    EXPECT_TRUE(api.preview_sign_in_code("ada@localhost").ok());
}

}  // namespace
