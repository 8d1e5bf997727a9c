// Requests that cannot be formed are refused before anything is sent, an empty device id still goes
// out, and a call that does not read its answer ends with the answer's head.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.hpp"

namespace client_core::api_tests {
namespace {

using namespace std::chrono_literals;
using account::AccountError;
using sync::api::CoreApiError;

struct Refused {
    std::string name;
    std::function<bool(const sync::http::HttpCoreApi&, const account::AccountApi&)> unreachable;
};

template <typename Outcome>
bool sync_unreachable(const Outcome& outcome) {
    return !outcome.ok() && outcome.error() == CoreApiError::unreachable();
}

template <typename Outcome>
bool account_unreachable(const Outcome& outcome) {
    return !outcome.ok() && outcome.error() == AccountError::unreachable();
}

TEST_F(ApiTest, ARequestThatCannotBeFormedIsUnreachableAndNothingIsSent) {
    fake.otherwise([](const Received&) { return Reply::json(200, R"({"notes_version": 1})"); });
    const meetings::Session s = session;
    const meetings::Session bad_session{"sess-\xff", "dev-1"};
    const meetings::Session bad_device{"sess-1", "dev-\xc3("};
    sync::api::ReminderPutBody reminder;
    reminder.team_id = "t1";
    reminder.title = "ok";
    reminder.note = "cut \xe2\x82";
    const std::vector<Refused> cases{
        {"a title that is not UTF-8",
         [&](auto& a, auto&) {
             return sync_unreachable(a.put_notes(s, kMeeting, {"\xc3(", "N", 1}));
         }},
        {"a reminder note cut inside a character",
         [&](auto& a, auto&) { return sync_unreachable(a.put_reminder(s, "r1", reminder)); }},
        {"a meeting id that is not UTF-8",
         [&](auto& a, auto&) { return sync_unreachable(a.end(s, "\xff\xfe", 1, 1)); }},
        {"an empty meeting id", [&](auto& a, auto&) { return sync_unreachable(a.end(s, "", 1, 1)); }},
        {"an empty reminder id",
         [&](auto& a, auto&) { return sync_unreachable(a.delete_reminder(s, "", 2)); }},
        {"a session id that is not UTF-8",
         [&](auto& a, auto&) { return sync_unreachable(a.check_session(bad_session)); }},
        {"a device id that is not UTF-8",
         [&](auto& a, auto&) { return sync_unreachable(a.health(bad_device)); }},
        {"an account name that is not UTF-8",
         [&](auto&, auto& b) { return account_unreachable(b.rename(s, "Ana \xed\xa0\x80")); }},
        {"an empty session id in the path",
         [&](auto&, auto& b) { return account_unreachable(b.revoke_session(s, "")); }},
        {"an empty member id in the path",
         [&](auto&, auto& b) { return account_unreachable(b.remove_member(s, "t1", "")); }},
    };
    for (const Refused& c : cases) {
        EXPECT_TRUE(c.unreachable(api, account)) << c.name;
    }
    EXPECT_TRUE(fake.received().empty());
}

TEST_F(ApiTest, AnEmptyDeviceIdIsSentAsAnEmptyHeader) {
    fake.otherwise([](const Received&) { return Reply::json(200, "[]"); });
    const meetings::Session no_device{"sess-1", ""};
    ASSERT_TRUE(api.check_session(no_device).ok());
    ASSERT_TRUE(account.sessions(no_device).ok());
    auto all = fake.received();
    ASSERT_EQ(all.size(), 2u);
    for (const Received& r : all) {
        EXPECT_EQ(r.header("X-Device-Id"), "") << r.target;
        EXPECT_EQ(r.header("Authorization"), "Bearer sess-1") << r.target;
    }
}

TEST(ApiHeads, ACallThatReadsNoBodyEndsWithTheHeadAndDoesNotWaitForTheBody) {
    CoreApiFake fake;
    // A head at once, then a body that does not come within the call limit.
    Reply slow = Reply::json(200, R"({"ignored": true})");
    slow.body_split = 3;
    slow.body_delay = 30s;
    Reply conflict = slow;
    conflict.status = 409;
    fake.otherwise([slow](const Received&) { return slow; });
    fake.on("POST", std::string("/meetings/") + kMeeting + "/end", conflict);
    sync::http::AgentOptions options;
    options.limits.call = 20s;
    sync::http::HttpCoreApi api(fake.base_url(), sync::http::Agent(options));
    account::AccountApi account(fake.base_url(), sync::http::Agent(options));
    meetings::Session session{"s", "d"};

    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(api.check_session(session).ok());
    EXPECT_TRUE(api.retry_enhance(session, kMeeting).ok());
    EXPECT_TRUE(account.rename(session, "Ana").ok());
    auto ended = api.end(session, kMeeting, 2, 1);
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.error(), CoreApiError::conflict());
    // Waiting for any one of the bodies would take the whole call limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(fake.received().size(), 4u);
}

}  // namespace
}  // namespace client_core::api_tests
