// Both clients over TLS with the run-time test authority: the server's certificate is checked, never
// skipped, and a failed check is Unreachable.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace client_core::api_tests {
namespace {

using testing::TestAuthority;

class TlsTest : public ::testing::Test {
  protected:
    TestAuthority authority;
    meetings::Session session{"sess-1", "dev-1"};

    sync::http::Agent trusting() const { return sync::http::Agent({{}, authority.certificate_pem()}); }
};

TEST_F(TlsTest, TheTestAuthorityIsTrusted) {
    CoreApiFake fake({authority.issue({"localhost"}), "localhost"});
    fake.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.6.0","modules":{"meetings":"ok"}})"));
    fake.on("GET", "/me",
            Reply::json(200, R"({"person":{"id":"p","name":"n","email":"e","color":"000000"},"teams":[]})"));
    sync::http::HttpCoreApi api(fake.base_url(), trusting());
    auto health = api.health(session);
    ASSERT_TRUE(health.ok());
    EXPECT_TRUE(health->meetings_ok);
    account::AccountApi account(fake.base_url(), trusting());
    EXPECT_TRUE(account.me(session).ok());
    Received r = fake.last();
    EXPECT_EQ(r.server_name, "localhost");
    expect_session_headers(r);
}

TEST_F(TlsTest, AWrongHostNameOrAnUnknownAuthorityIsUnreachable) {
    TestAuthority stranger("another authority");
    std::vector<testing::TlsIdentity> identities = {authority.issue({"wrong.example"}, {"127.0.0.2"}),
                                                    stranger.issue({"localhost"})};
    for (const auto& identity : identities) {
        CoreApiFake fake({identity, "localhost"});
        fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
        sync::http::HttpCoreApi api(fake.base_url(), trusting());
        auto health = api.health(session);
        ASSERT_FALSE(health.ok());
        EXPECT_EQ(health.error(), sync::api::CoreApiError::unreachable());
        account::AccountApi account(fake.base_url(), trusting());
        auto me = account.me(session);
        ASSERT_FALSE(me.ok());
        EXPECT_EQ(me.error(), account::AccountError::unreachable());
        EXPECT_TRUE(fake.received().empty());
    }
}

TEST_F(TlsTest, ARedirectToPlainHttpIsNeverFollowed) {
    CoreApiFake plain;
    plain.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    CoreApiFake secure({authority.issue({"localhost"}), "localhost"});
    Reply moved = Reply::empty(308);
    moved.headers.emplace_back("Location", plain.base_url() + "/health");
    secure.on("GET", "/health", moved);
    sync::http::HttpCoreApi api(secure.base_url(), trusting());
    auto health = api.health(session);
    ASSERT_FALSE(health.ok());
    EXPECT_EQ(health.error(), sync::api::CoreApiError::unreachable());
    EXPECT_TRUE(plain.received().empty());
}

}  // namespace
}  // namespace client_core::api_tests
