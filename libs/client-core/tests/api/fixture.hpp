// A Core API fake on 127.0.0.1 and the clients under test, with shortened limits.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "account/account_api.hpp"
#include "support/core_api_fake.hpp"
#include "sync/http/core_api.hpp"

namespace client_core::api_tests {

using testing::CoreApiFake;
using testing::Received;
using testing::Reply;

inline constexpr const char* kMeeting = "0f8fad5b-d9cb-469f-a165-70867728950e";

inline sync::http::AgentOptions short_limits() {
    sync::http::AgentOptions options;
    options.limits.call = std::chrono::milliseconds(1500);
    options.limits.stream_read = std::chrono::milliseconds(1000);
    options.limits.long_call = std::chrono::milliseconds(4000);
    options.limits.min_rate = 100;
    options.limits.rate_window = std::chrono::milliseconds(1000);
    return options;
}

class ApiTest : public ::testing::Test {
  protected:
    CoreApiFake fake;
    meetings::Session session{"sess-1", "dev-1"};
    sync::http::HttpCoreApi api{fake.base_url(), sync::http::Agent(short_limits())};
    account::AccountApi account{fake.base_url(), sync::http::Agent(short_limits())};

    // The only request received, checked for the session headers.
    Received only_request() {
        auto all = fake.received();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Received{} : all.front();
    }
};

inline void expect_session_headers(const Received& r) {
    EXPECT_EQ(r.header("Authorization"), "Bearer sess-1") << r.target;
    EXPECT_EQ(r.header("X-Device-Id"), "dev-1") << r.target;
}

inline void expect_no_session_headers(const Received& r) {
    EXPECT_FALSE(r.has_header("Authorization")) << r.target;
    EXPECT_FALSE(r.has_header("X-Device-Id")) << r.target;
}

inline void expect_json_body(const Received& r, const std::string& body) {
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8") << r.target;
    EXPECT_EQ(r.header("Content-Length"), std::to_string(body.size())) << r.target;
    EXPECT_EQ(r.body, body) << r.target;
}

inline void expect_no_body(const Received& r) {
    EXPECT_FALSE(r.has_header("Content-Type")) << r.target;
    EXPECT_EQ(r.body, "") << r.target;
}

}  // namespace client_core::api_tests
