#include "audio/socket.hpp"
#include "logging/logging.hpp"
#include "support/audio_socket_fake.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

// A server on 127.0.0.1 that answers the first request with fixed bytes and then keeps the connection
// open, sending nothing more, until it goes.
class FixedAnswer {
  public:
    explicit FixedAnswer(std::string answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "could not listen";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FixedAnswer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }
    void serve() {
        if (!readable(listener_)) return;
        int peer = ::accept(listener_, nullptr, nullptr);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && readable(peer)) {
            ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        if (::write(peer, answer_.data(), answer_.size()) != static_cast<ssize_t>(answer_.size()))
            ADD_FAILURE() << "could not answer";
        while (!stop_) std::this_thread::sleep_for(5ms);
        ::close(peer);
    }

    std::string answer_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(WebSocketConnector, ReadsARefusalWithoutALengthByItsHead) {
    struct Case {
        std::string answer;
        SocketError want;
    };
    const Case cases[] = {
        {"HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n\r\n{\"reason\":\"revoked\"}",
         SocketError::session_refused(session, EndReason::Revoked)},
        {"HTTP/1.1 401 Unauthorized\r\n\r\n", SocketError::session_refused(session, EndReason::Ended)},
        {"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n\r\nbusy",
         SocketError::refused(503)},
    };
    for (const Case& c : cases) {
        FixedAnswer server(c.answer);
        auto socket = WebSocketConnector(server.base_url()).connect("m1", session);
        ASSERT_FALSE(socket.ok());
        EXPECT_EQ(socket.error(), c.want) << display_text(socket.error());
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
