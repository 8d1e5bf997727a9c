#include "live/cloud/transcriber.hpp"
#include "logging/logging.hpp"
#include "pcm.hpp"
#include "support/manual_clock.hpp"
#include "support/test_authority.hpp"
#include "support/transcription_fake.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace client_core::live::cloud {
namespace {

using namespace std::chrono_literals;
using protocol::Channel;
using test::TranscriptionFake;

const sync::api::Session session{"s", "d"};

TEST(StreamUrl, AddsTheQuery) {
    EXPECT_EQ(stream_url("wss://x/v1/listen"),
              "wss://x/v1/listen?encoding=linear16&sample_rate=16000&channels=1");
    EXPECT_EQ(stream_url("wss://x/v1/listen?model=a"),
              "wss://x/v1/listen?model=a&encoding=linear16&sample_rate=16000&channels=1");
}

TEST(PlainStream, OnlyForALoopbackCoreApi) {
    EXPECT_TRUE(plain_stream_allowed("http://127.0.0.1:8080"));
    EXPECT_TRUE(plain_stream_allowed("http://localhost/api"));
    EXPECT_TRUE(plain_stream_allowed("http://[::1]:9"));
    EXPECT_FALSE(plain_stream_allowed("https://127.0.0.1"));
    EXPECT_FALSE(plain_stream_allowed("http://api.example.com"));
    EXPECT_FALSE(plain_stream_allowed("http://10.0.0.1"));
}

TokenSource token_for(const TranscriptionFake& fake, std::string host = "127.0.0.1", std::string query = "") {
    return
        [&fake, host, query](const std::string&,
                             const sync::api::Session&) -> utils::Result<sync::api::LiveToken, TokenFailure> {
            return sync::api::LiveToken{fake.url(host, query), "live-token"};
        };
}

struct Cloud : ::testing::Test {
    TranscriptionFake fake;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    CloudOptions options() {
        CloudOptions o;
        o.allow_plain = true;
        o.clock = clock;
        return o;
    }
    std::unique_ptr<LiveSession> open(TokenSource tokens) {
        CloudTranscriber t(std::move(tokens), options());
        auto s = t.open("m1", Channel::Mic, 0, session);
        EXPECT_TRUE(s.ok());
        return s.ok() ? std::move(s).value() : nullptr;
    }
    // Polls as the channel does, now and then (a poll does not wait), for up to two seconds.
    std::vector<LiveEvent> poll_until(LiveSession& s, std::size_t count) {
        std::vector<LiveEvent> all;
        for (int i = 0; i < 400 && all.size() < count; ++i) {
            if (i > 0) std::this_thread::sleep_for(5ms);
            auto got = s.poll();
            if (!got.ok()) break;
            all.insert(all.end(), got->begin(), got->end());
        }
        return all;
    }
};

TEST_F(Cloud, StreamsSixteenKilohertzPcm) {
    auto s = open(token_for(fake, "127.0.0.1", "?model=x"));
    ASSERT_TRUE(s);
    std::vector<float> audio(48000);
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.5f * static_cast<float>(std::sin(i * 0.05));
    for (std::size_t at = 0; at < audio.size(); at += 480) {
        ASSERT_TRUE(s->send(std::span<const float>(audio).subspan(at, 480)).ok());
    }
    ASSERT_TRUE(fake.wait_for([&] { return fake.pcm().size() >= 16000; }));
    protocol::pcm::Decimator reference;
    auto bytes = protocol::pcm::to_linear16(reference.process(audio));
    std::vector<std::int16_t> want;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        want.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    EXPECT_EQ(fake.pcm(), want);
    EXPECT_EQ(fake.seen().at(0).query, "model=x&encoding=linear16&sample_rate=16000&channels=1");
    EXPECT_EQ(fake.seen().at(0).header("authorization"), "Bearer live-token");
}

TEST_F(Cloud, BlocksTooShortForASampleSendNothing) {
    auto s = open(token_for(fake));
    ASSERT_TRUE(s);
    const float one[] = {0.25f};
    const float two[] = {0.25f, 0.25f};
    ASSERT_TRUE(s->send(one).ok());
    ASSERT_TRUE(s->send(two).ok());
    ASSERT_TRUE(fake.wait_for([&] { return fake.pcm().size() == 1; }));
    clock->advance(5s);
    ASSERT_TRUE(s->poll().ok());  // the empty send did not count as sending
    EXPECT_TRUE(fake.wait_for([&] { return fake.keep_alives() == 1; }));
}

TEST_F(Cloud, KeepsTheStreamAliveAfterFiveQuietSeconds) {
    auto s = open(token_for(fake));
    ASSERT_TRUE(s);
    clock->advance(4900ms);
    ASSERT_TRUE(s->poll().ok());
    clock->advance(100ms);
    ASSERT_TRUE(s->poll().ok());
    ASSERT_TRUE(fake.wait_for([&] { return fake.keep_alives() == 1; }));
    ASSERT_TRUE(s->poll().ok());
    clock->advance(5s);
    ASSERT_TRUE(s->poll().ok());
    ASSERT_TRUE(fake.wait_for([&] { return fake.keep_alives() == 2; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fake.keep_alives(), 2);
}

TEST_F(Cloud, ReadsResultsAndFinishes) {
    fake.on_audio([](std::size_t samples) {
        return samples >= 1600 ? std::vector<std::string>{TranscriptionFake::result("hello", false, 0.0, 0.1)}
                               : std::vector<std::string>{};
    });
    fake.on_close_stream(
        {TranscriptionFake::result("hello there", true, 0.0, 0.5, 0.9, {"en"}), R"({"type":"Metadata"})"});
    auto s = open(token_for(fake));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->send(std::vector<float>(4800, 0.1f)).ok());
    auto events = poll_until(*s, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (LiveEvent{LiveEvent::Partial{"hello", 0.0, 0.1}}));

    auto started = std::chrono::steady_clock::now();
    auto last = s->finish(3s);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);  // the provider closed the stream early
    ASSERT_EQ(last.size(), 1u);
    const auto& f = std::get<LiveEvent::Final>(last[0].kind);
    EXPECT_EQ(f.text, "hello there");
    EXPECT_EQ(f.language, "en");
    EXPECT_FLOAT_EQ(*f.confidence, 0.9f);
    EXPECT_EQ(fake.close_streams(), 1);
}

TEST_F(Cloud, APollAfterTheProvidersCloseFails) {
    auto s = open(token_for(fake));
    ASSERT_TRUE(s);
    fake.send(TranscriptionFake::result("last words", true, 0.0, 1.0));
    fake.close_stream(1011);
    std::vector<LiveEvent> before;
    bool failed = false;
    for (int i = 0; i < 400 && !failed; ++i) {
        if (i > 0) std::this_thread::sleep_for(5ms);
        auto got = s->poll();
        if (!got.ok()) {
            failed = true;
        } else {
            before.insert(before.end(), got->begin(), got->end());
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(before.size(), 1u);  // the results read before the end still arrive
    EXPECT_FALSE(s->poll().ok());
}

TEST_F(Cloud, OpenFailures) {
    struct Case {
        std::string name;
        TokenSource tokens;
        bool allow_plain;
        LiveOpenError want;
        std::string log;
    };
    auto failing = [](bool unavailable) {
        return [unavailable](const std::string&,
                             const sync::api::Session&) -> utils::Result<sync::api::LiveToken, TokenFailure> {
            return utils::Err{TokenFailure{unavailable, unavailable ? "Rejected(503)" : "Rejected(409)"}};
        };
    };
    auto fixed = [](std::string url, std::string token) {
        return [url, token](const std::string&,
                            const sync::api::Session&) -> utils::Result<sync::api::LiveToken, TokenFailure> {
            return sync::api::LiveToken{url, token};
        };
    };
    std::string gone;
    {
        TranscriptionFake other;
        gone = other.url();
    }
    Case cases[] = {
        {"503", failing(true), true, LiveOpenError::Unavailable,
         "live transcript: no token from the core api"},
        {"409", failing(false), true, LiveOpenError::Failed, "live transcript: no token from the core api"},
        {"plain ws", fixed(fake.url(), "live-token"), false, LiveOpenError::Failed, ""},
        {"not a url", fixed("https://x", "live-token"), true, LiveOpenError::Failed, ""},
        {"bad token", fixed(fake.url(), "a\nb"), true, LiveOpenError::Failed, ""},
        {"refused", fixed(fake.url(), "wrong"), true, LiveOpenError::Failed,
         "live transcript: the cloud refused the stream"},
        {"gone", fixed(gone, "t"), true, LiveOpenError::Failed,
         "live transcript: could not connect to the cloud"},
        {"unresolvable", fixed("wss://unresolvable.invalid/v1/listen", "t"), true, LiveOpenError::Failed,
         "live transcript: could not resolve the cloud host"},
    };
    for (Case& c : cases) {
        logging::Capture capture;
        int before = fake.requests();
        CloudOptions o = options();
        o.allow_plain = c.allow_plain;
        auto s = CloudTranscriber(c.tokens, o).open("m1", Channel::Mic, 0, session);
        ASSERT_FALSE(s.ok()) << c.name;
        EXPECT_EQ(s.error(), c.want) << c.name;
        if (!c.log.empty()) {
            EXPECT_TRUE(capture.contains(c.log)) << c.name;
        }
        if (c.name == "plain ws" || c.name == "bad token") {
            EXPECT_EQ(fake.requests(), before) << c.name;
        }
    }
}

TEST(CloudTls, ChecksTheProvider) {
    testing::TestAuthority authority;
    testing::TlsIdentity identity = authority.issue({"localhost"});
    TranscriptionFake fake(TranscriptionFake::Options{"live-token", identity});
    auto tokens = [&](const std::string&,
                      const sync::api::Session&) -> utils::Result<sync::api::LiveToken, TokenFailure> {
        return sync::api::LiveToken{fake.url("localhost"), "live-token"};
    };
    CloudOptions trusted;
    trusted.connect.extra_ca_pem = authority.certificate_pem();
    auto s = CloudTranscriber(tokens, trusted).open("m1", Channel::Mic, 0, session);
    ASSERT_TRUE(s.ok());
    logging::Capture capture;
    auto untrusted = CloudTranscriber(tokens, CloudOptions{}).open("m1", Channel::Mic, 0, session);
    ASSERT_FALSE(untrusted.ok());
    EXPECT_TRUE(capture.contains("live transcript: the TLS handshake with the cloud failed"));
}

}  // namespace
}  // namespace client_core::live::cloud
