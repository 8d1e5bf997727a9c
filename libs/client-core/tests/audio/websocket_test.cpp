#include "net/websocket.hpp"
#include "support/test_authority.hpp"
#include "support/ws_server.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace client_core::net {
namespace {

using namespace std::chrono_literals;
using test::WsMessage;
using test::WsPeer;
using test::WsRefusal;
using test::WsRequest;
using test::WsServer;

TEST(WsUrl, Parses) {
    struct Case {
        const char* text;
        std::optional<WsUrl> want;
    };
    const Case cases[] = {
        {"ws://example.com", WsUrl{false, "example.com", 80, false, "/"}},
        {"wss://example.com/api/x?a=1", WsUrl{true, "example.com", 443, false, "/api/x?a=1"}},
        {"ws://127.0.0.1:8080/p", WsUrl{false, "127.0.0.1", 8080, true, "/p"}},
        {"wss://[::1]:9/", WsUrl{true, "::1", 9, true, "/"}},
        {"ws://h?q", WsUrl{false, "h", 80, false, "/?q"}},
        {"http://example.com", std::nullopt},
        {"ws://", std::nullopt},
        {"ws://user@host/", std::nullopt},
        {"ws://host:0/", std::nullopt},
        {"ws://host:65536/", std::nullopt},
        {"ws://host:/", std::nullopt},
        {"ws://host/a b", std::nullopt},
        {"ws://host/a\r\nX: y", std::nullopt},
        {"ws://host/#frag", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ws_url(c.text), c.want) << c.text;
    EXPECT_EQ((WsUrl{true, "::1", 9, true, "/"}).host_header(), "[::1]:9");
}

TEST(HeaderValue, RefusesControlCharacters) {
    EXPECT_TRUE(valid_header_value("Bearer abc\tdef"));
    EXPECT_FALSE(valid_header_value("a\nb"));
    EXPECT_FALSE(valid_header_value(std::string("a\0b", 3)));
    EXPECT_FALSE(valid_header_value("a\x7f"));
}

WsUrl url_of(const WsServer& server, const std::string& host = "127.0.0.1",
             const std::string& target = "/x") {
    WsUrl url;
    url.tls = server.base_url().starts_with("https");
    url.host = host;
    url.port = server.port();
    url.explicit_port = true;
    url.target = target;
    return url;
}

TEST(WebSocket, ExchangesMessagesAndWaitsPerCall) {
    WsRequest seen;
    WsServer server(
        [&](const WsRequest& r) -> std::optional<WsRefusal> {
            seen = r;
            return std::nullopt;
        },
        [](WsPeer& peer, const WsRequest&) {
            while (auto m = peer.next()) {
                if (m->data == "ping") {
                    peer.ping();
                } else if (m->data == "close") {
                    peer.close(4001, "revoked");
                    return;
                } else if (m->text) {
                    std::this_thread::sleep_for(150ms);
                    peer.send_text("echo:" + m->data);
                } else {
                    peer.send_binary({reinterpret_cast<const std::uint8_t*>(m->data.data()), m->data.size()});
                }
            }
        });
    auto ws = WebSocket::connect(url_of(server, "127.0.0.1", "/meetings/a/audio?x=1"),
                                 {{"Authorization", "Bearer s"}, {"X-Device-Id", "d"}});
    ASSERT_TRUE(ws.ok());
    EXPECT_EQ(seen.target, "/meetings/a/audio?x=1");
    EXPECT_EQ(seen.header("authorization"), "Bearer s");
    EXPECT_EQ(seen.header("x-device-id"), "d");

    auto& socket = **ws;
    ASSERT_TRUE(socket.send_text("hello"));
    // The answer comes after 150 ms: a short wait is idle, and the outstanding read completes later.
    EXPECT_EQ(socket.read(10ms).kind, Incoming::Kind::Idle);
    EXPECT_EQ(socket.read(0ms).kind, Incoming::Kind::Idle);
    Incoming got = socket.read(2s);
    EXPECT_EQ(got.kind, Incoming::Kind::Text);
    EXPECT_EQ(got.data, "echo:hello");

    const std::uint8_t bytes[] = {1, 3, 0, 255};
    ASSERT_TRUE(socket.send_binary(bytes));
    got = socket.read(2s);
    EXPECT_EQ(got.kind, Incoming::Kind::Binary);
    EXPECT_EQ(got.data, std::string("\x01\x03\x00\xff", 4));

    ASSERT_TRUE(socket.send_text("ping"));
    EXPECT_EQ(socket.read(2s).kind, Incoming::Kind::Idle);

    ASSERT_TRUE(socket.send_text("close"));
    got = socket.read(2s);
    EXPECT_EQ(got.kind, Incoming::Kind::Closed);
    EXPECT_EQ(got.close_code, 4001);
    EXPECT_EQ(got.close_reason, "revoked");
    EXPECT_EQ(socket.read(1ms).kind, Incoming::Kind::Closed);
    EXPECT_FALSE(socket.send_text("late"));
}

TEST(WebSocket, ReportsARefusedUpgradeWithItsBody) {
    WsServer server(
        [](const WsRequest&) {
            return std::optional<WsRefusal>(WsRefusal{401, R"({"reason":"x"})"});
        },
        [](WsPeer&, const WsRequest&) {});
    auto ws = WebSocket::connect(url_of(server), {});
    ASSERT_FALSE(ws.ok());
    EXPECT_EQ(ws.error().kind, ConnectError::Kind::Refused);
    EXPECT_EQ(ws.error().status, 401u);
    EXPECT_EQ(ws.error().body, R"({"reason":"x"})");
}

TEST(WebSocket, RefusesHeadersWithControlCharactersBeforeConnecting) {
    WsServer server(nullptr, [](WsPeer&, const WsRequest&) {});
    auto ws = WebSocket::connect(url_of(server), {{"Authorization", "Bearer a\r\nX: 1"}});
    ASSERT_FALSE(ws.ok());
    EXPECT_EQ(ws.error().kind, ConnectError::Kind::InvalidRequest);
    EXPECT_EQ(server.requests(), 0);
}

TEST(WebSocket, ConnectFailsWithoutAServer) {
    std::uint16_t port;
    {
        WsServer server(nullptr, [](WsPeer&, const WsRequest&) {});
        port = server.port();
    }
    WsUrl url{false, "127.0.0.1", port, true, "/"};
    auto ws = WebSocket::connect(url, {});
    ASSERT_FALSE(ws.ok());
    EXPECT_EQ(ws.error().kind, ConnectError::Kind::Connect);
}

TEST(WebSocket, TlsChecksThePeerAndItsName) {
    testing::TestAuthority authority;
    testing::TlsIdentity identity = authority.issue({"localhost"});
    WsServer server(
        nullptr,
        [](WsPeer& peer, const WsRequest&) {
            while (auto m = peer.next()) peer.send_text(m->data);
        },
        identity);
    ConnectOptions trusted;
    trusted.extra_ca_pem = authority.certificate_pem();

    auto ok = WebSocket::connect(url_of(server, "localhost"), {}, trusted);
    ASSERT_TRUE(ok.ok()) << static_cast<int>(ok.error().kind);
    ASSERT_TRUE((*ok)->send_text("over tls"));
    EXPECT_EQ((*ok)->read(2s).data, "over tls");

    // The certificate names localhost, not the address.
    auto wrong_name = WebSocket::connect(url_of(server, "127.0.0.1"), {}, trusted);
    ASSERT_FALSE(wrong_name.ok());
    EXPECT_EQ(wrong_name.error().kind, ConnectError::Kind::Tls);

    // Without the authority the peer does not verify.
    auto untrusted = WebSocket::connect(url_of(server, "localhost"), {});
    ASSERT_FALSE(untrusted.ok());
    EXPECT_EQ(untrusted.error().kind, ConnectError::Kind::Tls);
}

}  // namespace
}  // namespace client_core::net
