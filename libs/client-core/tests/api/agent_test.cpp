// The HTTP agent against the local fake server: redirects, deadlines, body caps, connection reuse, TLS
// and the streaming mode.
#include <gtest/gtest.h>

#include <thread>

#include "support/core_api_fake.hpp"
#include "sync/http/agent.hpp"

namespace client_core::sync::http {
namespace {

using namespace std::chrono_literals;
using testing::CoreApiFake;
using testing::Received;
using testing::Reply;
using testing::StreamWriter;
using testing::TestAuthority;

Request get(const std::string& url, std::vector<Header> headers = {}) {
    return Request{Method::Get, url, std::move(headers), Request::Body::None, {}};
}

Agent short_agent(std::chrono::milliseconds call, AgentOptions options = {}) {
    options.limits.call = call;
    return Agent(std::move(options));
}

Reply redirect(unsigned status, std::string location) {
    Reply r = Reply::empty(status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

TEST(AgentRequests, EmptyPostCarriesALengthOfZeroAndNoContentType) {
    CoreApiFake fake;
    fake.on("POST", "/x", Reply::empty(204));
    Agent agent;
    auto answer = agent.send(Request{Method::Post, fake.base_url() + "/x", {}, Request::Body::Empty, {}});
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status(), 204);
    Received r = fake.last();
    EXPECT_EQ(r.header("Content-Length"), "0");
    EXPECT_FALSE(r.has_header("Content-Type"));
    EXPECT_FALSE(r.has_header("Expect"));
    EXPECT_EQ(r.body, "");
}

TEST(AgentRequests, MethodsAndBodiesAreSentAsGiven) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::empty(200); });
    Agent agent;
    struct Case {
        Method method;
        Request::Body kind;
        std::string body;
    };
    for (const Case& c :
         {Case{Method::Put, Request::Body::Bytes, "{\n  \"a\": 1\n}"},
          Case{Method::Patch, Request::Body::Bytes, "{}"}, Case{Method::Delete, Request::Body::None, ""},
          Case{Method::Get, Request::Body::None, ""}}) {
        std::vector<Header> headers;
        if (c.kind == Request::Body::Bytes)
            headers.push_back({"Content-Type", "application/json; charset=utf-8"});
        auto answer = agent.send(Request{c.method, fake.base_url() + "/m/1", headers, c.kind, c.body});
        ASSERT_TRUE(answer.ok());
        Received r = fake.last();
        EXPECT_EQ(r.method, method_name(c.method));
        EXPECT_EQ(r.body, c.body);
        if (c.kind == Request::Body::Bytes) {
            EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size()));
        } else {
            EXPECT_FALSE(r.has_header("Content-Length")) << method_name(c.method);
            EXPECT_FALSE(r.has_header("Transfer-Encoding"));
        }
    }
}

TEST(AgentRequests, AHeaderThatWouldSplitTheHeadIsNeverSent) {
    CoreApiFake fake;
    Agent agent;
    for (const std::string& bad :
         std::vector<std::string>{"a\r\nX-Evil: 1", std::string("a\0b", 3), "a\nb"}) {
        auto answer = agent.send(get(fake.base_url() + "/x", {{"Authorization", "Bearer " + bad}}));
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), SendError::Failed);
    }
    EXPECT_TRUE(fake.received().empty());
}

TEST(AgentRequests, PathsAreSentExactlyAsFormed) {
    CoreApiFake fake;
    Agent agent;
    for (std::string target : {"/prefix//health", "/a/%2E%2E/b", "/a/./b/../c", "/r?since=-5"}) {
        auto answer = agent.send(get(fake.base_url() + target));
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(fake.last().target, target);
    }
}

// Which redirects are followed, and what a followed one takes along: a method and body never change, a
// credential never leaves its origin, and a redirect that is not followed is the answer.
TEST(AgentRedirects, OnlyAGetOrA307Or308ToTheSameOriginIsFollowed) {
    CoreApiFake fake;
    CoreApiFake other;
    struct Case {
        std::string name;
        Method method;
        unsigned status;
        bool elsewhere;
        bool device_id;
        bool followed;
    };
    const std::vector<Case> cases{
        {"PUT 307", Method::Put, 307, false, true, true},
        {"POST 308", Method::Post, 308, false, true, true},
        {"DELETE 307", Method::Delete, 307, false, true, true},
        {"POST 301", Method::Post, 301, false, true, false},
        {"POST 302", Method::Post, 302, false, true, false},
        {"PUT 303", Method::Put, 303, false, true, false},
        {"DELETE 301", Method::Delete, 301, false, true, false},
        {"PUT 307 elsewhere", Method::Put, 307, true, true, false},
        {"POST 308 elsewhere without a device id", Method::Post, 308, true, false, false},
        {"GET 301", Method::Get, 301, false, true, true},
        {"GET 302 elsewhere", Method::Get, 302, true, true, false},
        {"GET 302 elsewhere without a device id", Method::Get, 302, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        other.clear();
        std::string to = (c.elsewhere ? other.base_url() : fake.base_url()) + "/to";
        fake.otherwise([&](const Received& r) {
            return r.path() == "/from" ? redirect(c.status, to) : Reply::json(200, "{}");
        });
        other.otherwise([](const Received&) { return Reply::json(200, "{}"); });
        bool body = c.method != Method::Get && c.method != Method::Delete;
        std::vector<Header> headers{{"Authorization", "Bearer s1"}};
        if (c.device_id) headers.push_back({"X-Device-Id", "d1"});
        if (body) headers.push_back({"Content-Type", "application/json; charset=utf-8"});
        auto answer = Agent().send(Request{c.method, fake.base_url() + "/from", headers,
                                           body ? Request::Body::Bytes : Request::Body::None,
                                           body ? "{\"a\": 1}" : ""});
        ASSERT_TRUE(answer.ok());
        auto here = fake.received();
        auto there = other.received();
        if (!c.followed) {
            EXPECT_EQ(answer->status(), c.status);
            EXPECT_EQ(here.size(), 1u);
            EXPECT_TRUE(there.empty());
            continue;
        }
        EXPECT_EQ(answer->status(), 200);
        const auto& hops = c.elsewhere ? there : here;
        ASSERT_FALSE(hops.empty());
        const Received& second = hops.back();
        EXPECT_EQ(second.target, "/to");
        EXPECT_EQ(second.method, method_name(c.method));
        EXPECT_EQ(second.body, body ? "{\"a\": 1}" : "");
        if (c.elsewhere) {
            EXPECT_FALSE(second.has_header("Authorization"));
        } else {
            EXPECT_EQ(second.header("Authorization"), "Bearer s1");
            EXPECT_EQ(second.header("X-Device-Id"), "d1");
        }
    }
}

TEST(AgentRedirects, AtMostTenInARow) {
    CoreApiFake fake;
    for (int i = 0; i < 11; ++i)
        fake.on("GET", "/r" + std::to_string(i), redirect(302, "/r" + std::to_string(i + 1)));
    fake.on("GET", "/r11", Reply::empty(200));
    Agent agent;
    auto ten = agent.send(get(fake.base_url() + "/r1"));
    ASSERT_TRUE(ten.ok());
    EXPECT_EQ(ten->status(), 200);
    auto eleven = agent.send(get(fake.base_url() + "/r0"));
    ASSERT_FALSE(eleven.ok());
    EXPECT_EQ(eleven.error(), SendError::TooManyRedirects);
}

TEST(AgentRedirects, ARedirectWithoutLocationIsAnAnswer) {
    CoreApiFake fake;
    fake.on("GET", "/x", Reply::empty(302));
    Agent agent;
    auto answer = agent.send(get(fake.base_url() + "/x"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status(), 302);
}

TEST(AgentRedirects, OneDeadlineCoversEveryHop) {
    CoreApiFake fake;
    for (int i = 0; i < 4; ++i) {
        Reply r = redirect(302, "/h" + std::to_string(i + 1));
        r.head_delay = 150ms;
        fake.on("GET", "/h" + std::to_string(i), r);
    }
    fake.on("GET", "/h4", Reply::empty(200));
    auto answer = short_agent(400ms).send(get(fake.base_url() + "/h0"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SendError::TimedOut);
}

TEST(AgentRedirects, HttpsToHttpIsRefused) {
    TestAuthority authority;
    CoreApiFake plain;
    plain.on("GET", "/x", Reply::empty(200));
    CoreApiFake secure({authority.issue({"localhost"}), "localhost"});
    secure.on("GET", "/x", redirect(301, plain.base_url() + "/x"));
    secure.on("GET", "/ftp", redirect(301, "ftp://localhost/x"));
    Agent agent(AgentOptions{{}, authority.certificate_pem()});
    for (std::string path : {"/x", "/ftp"}) {
        auto answer = agent.send(get(secure.base_url() + path, {{"X-Device-Id", "d1"}}));
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), SendError::InsecureRedirect);
    }
    EXPECT_TRUE(plain.received().empty());
}

TEST(AgentDeadlines, NoHeadInTimeIsATimeoutOfTheSend) {
    CoreApiFake fake;
    Reply slow = Reply::empty(200);
    slow.head_delay = 3s;
    fake.on("GET", "/slow", slow);
    auto started = Clock::now();
    auto answer = short_agent(200ms).send(get(fake.base_url() + "/slow"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SendError::TimedOut);
    EXPECT_LT(Clock::now() - started, 2s);  // gave up long before the head
}

TEST(AgentDeadlines, ABodyStillIncompleteAtTheDeadlineIsATimeoutOfTheRead) {
    CoreApiFake fake;
    Reply slow = Reply::json(200, "{\"ended\": true}");
    slow.body_split = 3;
    slow.body_delay = 600ms;
    fake.on("GET", "/slow", slow);
    auto answer = short_agent(250ms).send(get(fake.base_url() + "/slow"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status(), 200);
    auto body = answer->read_body(1024);
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.error(), ReadError::TimedOut);
}

// A body read as it arrives: past the call's limit while it keeps the minimum rate, up to the long limit.
// A trickle ends at its first rate window, and a body still coming at the long limit ends there.
TEST(AgentDeadlines, ABodyReadAsItArrivesKeepsTheMinimumRateWithinTheLongLimit) {
    struct Case {
        const char* name;
        std::size_t piece;  // bytes sent every 100 ms
        int pieces;
        bool whole;
        std::chrono::milliseconds ends_within;
    };
    for (const Case& c : std::vector<Case>{{"Steady", 200, 10, true, 1500ms},
                                           {"Trickle", 1, 100, false, 900ms},
                                           {"PastTheLongLimit", 200, 40, false, 2500ms}}) {
        SCOPED_TRACE(c.name);
        CoreApiFake fake;
        Reply reply = Reply::empty(200);
        reply.stream = [c](StreamWriter& w) {
            for (int i = 0; i < c.pieces; ++i)
                if (!w.send(std::string(c.piece, 'x')) || !w.pause(100ms)) return;
        };
        fake.on("GET", "/list", reply);
        AgentOptions options;
        options.limits.call = 300ms;
        options.limits.long_call = 2000ms;
        options.limits.min_rate = 1000;
        options.limits.rate_window = 500ms;
        auto answer = Agent(options).send(get(fake.base_url() + "/list"));
        ASSERT_TRUE(answer.ok());
        const auto started = Clock::now();
        answer->read_as_arriving(1 << 20);
        std::size_t total = 0;
        char buffer[4096];
        for (;;) {
            auto got = answer->read_some(buffer, sizeof buffer);
            if (!got.ok()) {
                EXPECT_FALSE(c.whole);
                EXPECT_EQ(got.error(), ReadError::TimedOut);
                break;
            }
            if (*got == 0) {
                EXPECT_TRUE(c.whole);
                EXPECT_EQ(total, c.piece * static_cast<std::size_t>(c.pieces));
                break;
            }
            total += *got;
        }
        EXPECT_LT(Clock::now() - started, c.ends_within);
    }
}

// The reader's own time between its reads (storing a part of a list) is not the server's: a body that
// keeps the rate comes whole however long the reader takes over it.
TEST(AgentDeadlines, TheReadersOwnTimeCountsForNeitherLimit) {
    CoreApiFake fake;
    Reply reply = Reply::empty(200);
    reply.stream = [](StreamWriter& w) {
        for (int i = 0; i < 16; ++i)
            if (!w.send(std::string(300, 'x')) || !w.pause(100ms)) return;
    };
    fake.on("GET", "/list", reply);
    AgentOptions options;
    options.limits.call = 300ms;
    options.limits.long_call = 800ms;
    options.limits.min_rate = 1000;
    options.limits.rate_window = 300ms;
    auto answer = Agent(options).send(get(fake.base_url() + "/list"));
    ASSERT_TRUE(answer.ok());
    answer->read_as_arriving(1 << 20);
    std::size_t total = 0;
    std::vector<char> buffer(64 * 1024);
    int reads = 0;
    for (;;) {
        auto got = answer->read_some(buffer.data(), buffer.size());
        ASSERT_TRUE(got.ok()) << "the reader's time ended the call after " << total << " bytes";
        if (*got == 0) break;
        total += *got;
        // The reader stores what it read, slowly at first; then it waits on the server again.
        if (++reads <= 3) std::this_thread::sleep_for(400ms);
    }
    EXPECT_EQ(total, 4'800u);
}

// A cancel ends the call under way at once (its read fails), and every later call fails before it is sent.
TEST(AgentDeadlines, ACancelEndsTheCallUnderWayAndEveryLaterOne) {
    CoreApiFake fake;
    Reply slow = Reply::empty(200);
    slow.stream = [](StreamWriter& w) {
        for (int i = 0; i < 600; ++i)
            if (!w.send("x") || !w.pause(100ms)) return;
    };
    fake.on("GET", "/slow", slow);
    const Agent agent;
    const Agent copy = agent;
    auto answer = agent.send(get(fake.base_url() + "/slow"));
    ASSERT_TRUE(answer.ok());
    answer->read_as_arriving(1 << 20);
    std::thread cancel([&] {
        std::this_thread::sleep_for(200ms);
        copy.cancel();
    });
    const auto started = Clock::now();
    char buffer[64];
    utils::Result<std::size_t, ReadError> got = std::size_t{1};
    while (got.ok() && *got > 0) got = answer->read_some(buffer, sizeof buffer);
    cancel.join();
    EXPECT_FALSE(got.ok());
    EXPECT_LT(Clock::now() - started, 1s);
    const std::size_t asked = fake.received().size();
    auto later = agent.send(get(fake.base_url() + "/slow"));
    ASSERT_FALSE(later.ok());
    EXPECT_EQ(later.error(), SendError::Failed);
    EXPECT_EQ(fake.received().size(), asked) << "a call after the cancel was sent";
}

TEST(AgentBodies, TheCapIsInclusive) {
    CoreApiFake fake;
    fake.on("GET", "/ten", Reply::json(200, std::string(10, 'a')));
    Agent agent;
    auto fits = agent.send(get(fake.base_url() + "/ten"));
    ASSERT_TRUE(fits.ok());
    auto body = fits->read_body(10);
    ASSERT_TRUE(body.ok());
    EXPECT_EQ(body->size(), 10u);
    auto over = agent.send(get(fake.base_url() + "/ten"));
    ASSERT_TRUE(over.ok());
    auto refused = over->read_body(9);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), ReadError::TooLarge);
}

TEST(AgentBodies, ABodyOverTenMebibytesIsTooLarge) {
    CoreApiFake fake;
    fake.on("GET", "/big", Reply::json(200, std::string(10 * 1024 * 1024 + 1, ' ')));
    fake.on("GET", "/max", Reply::json(200, std::string(10 * 1024 * 1024, ' ')));
    Agent agent;
    auto big = agent.send(get(fake.base_url() + "/big"));
    ASSERT_TRUE(big.ok());
    auto refused = big->read_body(10 * 1024 * 1024);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), ReadError::TooLarge);
    auto max = agent.send(get(fake.base_url() + "/max"));
    ASSERT_TRUE(max.ok());
    EXPECT_TRUE(max->read_body(10 * 1024 * 1024).ok());
}

TEST(AgentHeaders, RepeatedHeadersKeepTheirOrder) {
    CoreApiFake fake;
    Reply r = Reply::empty(429);
    r.headers = {{"Retry-After", "5"}, {"retry-after", "7"}};
    fake.on("GET", "/x", r);
    Agent agent;
    auto answer = agent.send(get(fake.base_url() + "/x"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->header("RETRY-AFTER"), "5");
}

TEST(AgentPool, SequentialCallsShareOneConnection) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    Agent agent;
    Agent copy = agent;
    for (int i = 0; i < 5; ++i) {
        auto answer = (i % 2 ? copy : agent).send(get(fake.base_url() + "/x"));
        ASSERT_TRUE(answer.ok());
        if (i % 2) {
            answer->discard();
        } else {
            ASSERT_TRUE(answer->read_body(100).ok());
        }
    }
    EXPECT_EQ(fake.connections(), 1u);
}

TEST(AgentPool, WithoutReuseEveryCallConnects) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    AgentOptions options;
    options.limits.idle_per_host = 0;
    Agent agent(options);
    for (int i = 0; i < 4; ++i) {
        auto answer = agent.send(get(fake.base_url() + "/x"));
        ASSERT_TRUE(answer.ok());
        ASSERT_TRUE(answer->read_body(100).ok());
    }
    EXPECT_EQ(fake.connections(), 4u);
}

TEST(AgentPool, AnIdleConnectionExpires) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    AgentOptions options;
    options.limits.idle_for = 150ms;
    Agent agent(options);
    for (int i = 0; i < 2; ++i) {
        {
            auto answer = agent.send(get(fake.base_url() + "/x"));
            ASSERT_TRUE(answer.ok());
            ASSERT_TRUE(answer->read_body(100).ok());
        }
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_EQ(fake.connections(), 2u);
}

// Opens `count` answers at once on one server, reads them and releases them together.
void burst(const Agent& agent, const CoreApiFake& fake, int count) {
    std::vector<Answer> answers;
    for (int i = 0; i < count; ++i) {
        auto answer = agent.send(get(fake.base_url() + "/x"));
        ASSERT_TRUE(answer.ok());
        answers.push_back(std::move(*answer));
    }
    for (auto& a : answers) ASSERT_TRUE(a.read_body(100).ok());
}

TEST(AgentPool, AtMostThreeIdleConnectionsPerHost) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    Agent agent;
    burst(agent, fake, 5);
    EXPECT_EQ(fake.connections(), 5u);
    burst(agent, fake, 5);
    EXPECT_EQ(fake.connections(), 7u);
}

TEST(AgentPool, AtMostTenIdleConnectionsInAll) {
    std::vector<std::unique_ptr<CoreApiFake>> fakes;
    for (int i = 0; i < 4; ++i) {
        fakes.push_back(std::make_unique<CoreApiFake>());
        fakes.back()->otherwise([](const Received&) { return Reply::json(200, "{}"); });
    }
    Agent agent;
    for (auto& f : fakes) burst(agent, *f, 3);
    // Twelve went idle; the two oldest (the first server's) were closed. The others are all reused.
    for (int i = 3; i >= 0; --i) burst(agent, *fakes[static_cast<std::size_t>(i)], 3);
    EXPECT_EQ(fakes[0]->connections(), 5u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(fakes[static_cast<std::size_t>(i)]->connections(), 3u) << i;
}

TEST(AgentPool, ConcurrentCallsAllComplete) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{\"ok\": true}"); });
    Agent agent;
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                auto answer = agent.send(get(fake.base_url() + "/x"));
                if (answer.ok() && answer->read_body(100).ok()) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 80);
}

class AgentTls : public ::testing::Test {
  protected:
    TestAuthority authority;
    Agent agent{AgentOptions{{}, authority.certificate_pem()}};
};

TEST_F(AgentTls, TheTestAuthorityIsTrustedAndTheServerNameIsSent) {
    CoreApiFake fake({authority.issue({"localhost"}), "localhost"});
    fake.on("GET", "/health", Reply::json(200, "{}"));
    auto answer = agent.send(get(fake.base_url() + "/health"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status(), 200);
    EXPECT_EQ(fake.last().server_name, "localhost");
}

TEST_F(AgentTls, AWrongHostNameFails) {
    CoreApiFake fake({authority.issue({"elsewhere.example"}), "localhost"});
    auto answer = agent.send(get(fake.base_url() + "/health"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SendError::Failed);
    EXPECT_TRUE(fake.received().empty());
}

TEST_F(AgentTls, AnUnknownAuthorityFails) {
    TestAuthority stranger("someone else");
    CoreApiFake fake({stranger.issue({"localhost"}), "localhost"});
    auto answer = agent.send(get(fake.base_url() + "/health"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SendError::Failed);
    EXPECT_TRUE(fake.received().empty());
}

TEST_F(AgentTls, WithoutTheOverrideOnlyTheSystemStoreIsTrusted) {
    CoreApiFake fake({authority.issue({"localhost"}), "localhost"});
    auto answer = Agent().send(get(fake.base_url() + "/health"));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SendError::Failed);
}

TEST(AgentStream, StaysOpenPastTheCallLimitWhileBytesKeepComing) {
    CoreApiFake fake;
    Reply events = Reply::empty(200);
    events.headers.emplace_back("Content-Type", "text/event-stream");
    events.stream = [](StreamWriter& w) {
        for (int i = 0; i < 6; ++i) {
            if (!w.send("data: " + std::to_string(i) + "\n\n") || !w.pause(100ms)) return;
        }
    };
    fake.on("GET", "/events", events);
    AgentOptions options;
    options.limits.call = 150ms;
    options.limits.stream_read = 400ms;
    Agent agent(options);
    auto answer = agent.open_stream(get(fake.base_url() + "/events"));
    ASSERT_TRUE(answer.ok());
    std::string all;
    char buf[64];
    for (;;) {
        auto n = answer->read_some(buf, sizeof buf);
        ASSERT_TRUE(n.ok());
        if (*n == 0) break;
        all.append(buf, *n);
    }
    EXPECT_EQ(all, "data: 0\n\ndata: 1\n\ndata: 2\n\ndata: 3\n\ndata: 4\n\ndata: 5\n\n");
}

TEST(AgentStream, SilenceLongerThanTheReadLimitFailsTheRead) {
    CoreApiFake fake;
    Reply events = Reply::empty(200);
    events.stream = [](StreamWriter& w) {
        if (w.send("data: a\n\n")) w.pause(2s);
    };
    fake.on("GET", "/events", events);
    AgentOptions options;
    options.limits.stream_read = 300ms;
    Agent agent(options);
    auto answer = agent.open_stream(get(fake.base_url() + "/events"));
    ASSERT_TRUE(answer.ok());
    char buf[64];
    auto first = answer->read_some(buf, sizeof buf);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(std::string(buf, *first), "data: a\n\n");
    auto started = Clock::now();
    auto silent = answer->read_some(buf, sizeof buf);
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error(), ReadError::TimedOut);
    EXPECT_GE(Clock::now() - started, 250ms);
}

TEST(AgentStream, ALargeStreamArrivesWhole) {
    CoreApiFake fake;
    std::string piece(10'000, 'x');
    Reply events = Reply::empty(200);
    events.stream = [piece](StreamWriter& w) {
        for (int i = 0; i < 100; ++i) {
            if (!w.send(piece)) return;
        }
    };
    fake.on("GET", "/events", events);
    Agent agent;
    auto answer = agent.open_stream(get(fake.base_url() + "/events"));
    ASSERT_TRUE(answer.ok());
    std::size_t total = 0;
    char buf[8192];
    for (;;) {
        auto n = answer->read_some(buf, sizeof buf);
        ASSERT_TRUE(n.ok());
        if (*n == 0) break;
        total += *n;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    EXPECT_EQ(total, 1'000'000u);
}

}  // namespace
}  // namespace client_core::sync::http
