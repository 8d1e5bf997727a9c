#include "audio/socket.hpp"
#include "logging/logging.hpp"
#include "support/audio_socket_fake.hpp"

#include <gtest/gtest.h>

namespace client_core::audio::socket {
namespace {

using namespace std::chrono_literals;
using test::AudioSocketFake;
using test::WsRefusal;

const Session session{"session-1", "device-1"};

TEST(AudioSocketAddress, FollowsTheBaseUrl) {
    EXPECT_EQ(audio_socket_address("https://api.example.com/api", "m1"),
              "wss://api.example.com/api/meetings/m1/audio");
    EXPECT_EQ(audio_socket_address("http://127.0.0.1:8080", "m1"), "ws://127.0.0.1:8080/meetings/m1/audio");
    EXPECT_EQ(audio_socket_address("http://h", "a/b?c d#e%"), "ws://h/meetings/a%2Fb%3Fc%20d%23e%25/audio");
    EXPECT_EQ(audio_socket_address("ftp://h", "m1"), std::nullopt);
    EXPECT_EQ(audio_socket_address("HTTPS://h", "m1"), std::nullopt);
    EXPECT_EQ(audio_socket_address("api.example.com", "m1"), std::nullopt);

    auto https = net::parse_ws_url(*audio_socket_address("https://api.example.com/api", "m1"));
    ASSERT_TRUE(https);
    EXPECT_TRUE(https->tls);
    EXPECT_EQ(https->port, 443);
    EXPECT_EQ(https->target, "/api/meetings/m1/audio");
    auto http = net::parse_ws_url(*audio_socket_address("http://h:8080", "m1"));
    ASSERT_TRUE(http);
    EXPECT_FALSE(http->tls);
    EXPECT_EQ(http->port, 8080);
}

TEST(WebSocketConnector, OpensTheMeetingsSocket) {
    AudioSocketFake fake;
    WebSocketConnector connector(fake.base_url());
    auto socket = connector.connect("a/b", session);
    ASSERT_TRUE(socket.ok()) << display_text(socket.error());
    EXPECT_EQ(fake.paths(), std::vector<std::string>{"/meetings/a%2Fb/audio"});
    ASSERT_TRUE((*socket)->send(protocol::encode_client(protocol::End{})).ok());
    ASSERT_TRUE(fake.wait_for([](const auto& events) { return events.size() == 1; }));
    EXPECT_EQ(std::get<AudioSocketFake::End>(fake.events()[0]).meeting, "a/b");
    auto idle = (*socket)->receive(0ms);
    ASSERT_TRUE(idle.ok());
    EXPECT_TRUE(std::holds_alternative<Idle>(*idle));
}

TEST(WebSocketConnector, MapsRefusals) {
    struct Case {
        std::optional<WsRefusal> refusal;
        Session session;
        SocketError want;
    };
    const Case cases[] = {
        {WsRefusal{401, R"({"reason":"revoked"})"}, session,
         SocketError::session_refused(session, EndReason::Revoked)},
        {WsRefusal{401, R"({"reason":"account_deleted"})"}, session,
         SocketError::session_refused(session, EndReason::AccountDeleted)},
        {WsRefusal{401, ""}, session, SocketError::session_refused(session, EndReason::Ended)},
        {WsRefusal{401, "not json"}, session, SocketError::session_refused(session, EndReason::Ended)},
        {std::nullopt, Session{"other", "device-1"},
         SocketError::session_refused(Session{"other", "device-1"}, EndReason::Ended)},
        {WsRefusal{503, "{}"}, session, SocketError::refused(503)},
    };
    for (const Case& c : cases) {
        AudioSocketFake fake;
        fake.refuse(c.refusal);
        logging::Capture capture;
        auto socket = WebSocketConnector(fake.base_url()).connect("m1", c.session);
        ASSERT_FALSE(socket.ok());
        EXPECT_EQ(socket.error(), c.want) << display_text(socket.error());
        EXPECT_EQ(capture.find("audio socket refused").size(),
                  c.want.kind() == SocketError::Kind::Refused ? 1u : 0u);
    }
}

TEST(WebSocketConnector, RefusesUnsendableCredentialsWithoutContactingTheServer) {
    AudioSocketFake fake;
    Session bad{"abc\ndef", "device-1"};
    auto socket = WebSocketConnector(fake.base_url()).connect("m1", bad);
    ASSERT_FALSE(socket.ok());
    EXPECT_EQ(socket.error(), SocketError::session_refused(bad, EndReason::Ended));
    EXPECT_EQ(fake.requests(), 0);
}

TEST(WebSocketConnector, UnreachableCases) {
    std::string gone;
    {
        AudioSocketFake fake;
        gone = fake.base_url();
    }
    for (const std::string& base : {std::string("ftp://127.0.0.1"), std::string("127.0.0.1:80"), gone}) {
        auto socket = WebSocketConnector(base).connect("m1", session);
        ASSERT_FALSE(socket.ok()) << base;
        EXPECT_EQ(socket.error(), SocketError::unreachable()) << base;
    }
}

TEST(WebSocketAudioSocket, MapsCloses) {
    struct Case {
        std::uint16_t code;
        std::string reason;
        SocketError want;
    };
    const Case cases[] = {
        {4001, "account_deleted", SocketError::session_ended(EndReason::AccountDeleted)},
        {4001, "revoked", SocketError::session_ended(EndReason::Revoked)},
        {4001, "", SocketError::session_ended(EndReason::Ended)},
        {1000, "revoked", SocketError::closed()},
    };
    for (const Case& c : cases) {
        AudioSocketFake fake;
        auto socket = WebSocketConnector(fake.base_url()).connect("m1", session);
        ASSERT_TRUE(socket.ok());
        fake.close_connection(c.code, c.reason);
        for (int i = 0; i < 200; ++i) {
            auto got = (*socket)->receive(20ms);
            if (!got.ok()) {
                EXPECT_EQ(got.error(), c.want) << c.code << " " << c.reason;
                break;
            }
            ASSERT_TRUE(std::holds_alternative<Idle>(*got));
        }
        EXPECT_FALSE((*socket)->send_text("after").ok());
    }
}

TEST(WebSocketAudioSocket, ReceivesAcknowledgements) {
    AudioSocketFake fake;
    auto socket = WebSocketConnector(fake.base_url()).connect("m1", session);
    ASSERT_TRUE(socket.ok());
    fake.send_ack(protocol::Channel::System, 41);
    fake.send_raw_text("hello");
    std::vector<Incoming> got;
    for (int i = 0; i < 200 && got.size() < 2; ++i) {
        auto in = (*socket)->receive(20ms);
        ASSERT_TRUE(in.ok());
        if (!std::holds_alternative<Idle>(*in)) got.push_back(*in);
    }
    ASSERT_EQ(got.size(), 2u);
    auto ack = protocol::decode_server(std::get<Binary>(got[0]).bytes);
    ASSERT_TRUE(ack.ok());
    EXPECT_EQ(ack->seq, 41u);
    EXPECT_EQ(std::get<Text>(got[1]).text, "hello");
}

}  // namespace
}  // namespace client_core::audio::socket
