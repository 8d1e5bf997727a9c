// A blocking WebSocket client over Asio (plain TCP for ws, TLS with peer and host-name checks for wss).
// Each connection owns its io_context; a read keeps one read outstanding across calls and waits for it at
// most the given time, so a call never cancels a read that a later call completes.
#pragma once

#include "utils/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::net {

// A parsed ws:// or wss:// address.
struct WsUrl {
    bool tls = false;
    std::string host;  // without brackets for an IPv6 literal
    std::uint16_t port = 0;
    bool explicit_port = false;
    std::string target;  // path and query, at least "/"

    // The Host header's value: the host (bracketed when it holds a colon), with the port when given.
    std::string host_header() const;
    bool operator==(const WsUrl&) const = default;
};

// Parses "ws://host[:port][/path][?query]" or "wss://…". Refuses other schemes, user information, an empty
// host, a port outside 1–65535, a fragment and any white space or control character.
std::optional<WsUrl> parse_ws_url(std::string_view url);

// Whether a text may stand as an HTTP header value: no control character other than tab, and no DEL.
bool valid_header_value(std::string_view value);

struct Header {
    std::string name;
    std::string value;
};

struct ConnectOptions {
    std::chrono::milliseconds connect_timeout{3000};  // per resolved address
    std::chrono::milliseconds io_timeout{10000};      // TLS and WebSocket handshakes, every write
    // PEM certificates trusted besides the system's trust store (local test servers).
    std::optional<std::string> extra_ca_pem;
};

struct ConnectError {
    enum class Kind {
        InvalidRequest,  // a header value that may not be sent
        Resolve,         // the host did not resolve
        Connect,         // no resolved address connected in time
        Tls,             // the TLS handshake failed (also a peer that does not verify)
        Refused,         // the server answered the upgrade with another HTTP status
        Handshake,       // any other failure of the opening handshake
    };
    Kind kind = Kind::Connect;
    unsigned status = 0;  // Refused: the HTTP status
    std::string body;     // Refused: the answer's body
};

// What one read returns.
struct Incoming {
    enum class Kind {
        Text,    // data holds the text
        Binary,  // data holds the bytes
        Idle,    // nothing within the wait, or a ping or pong arrived
        Closed,  // the peer's close message; close_code/close_reason as it sent them
        Failed,  // any other failure of the connection
    };
    Kind kind = Kind::Idle;
    std::string data;
    std::optional<std::uint16_t> close_code;
    std::string close_reason;
};

class WebSocket {
  public:
    virtual ~WebSocket() = default;

    // Opens the connection and runs the opening handshake with the given extra request headers.
    static utils::Result<std::unique_ptr<WebSocket>, ConnectError> connect(
        const WsUrl& url, const std::vector<Header>& headers, const ConnectOptions& options = {});

    // Sends one whole message; false when the connection failed or the write did not finish in time.
    virtual bool send_binary(std::span<const std::uint8_t> bytes) = 0;
    virtual bool send_text(std::string_view text) = 0;

    // Waits at most `wait` for one message; a wait of zero takes only a message that has arrived. After
    // Closed or Failed every later read reports the same again.
    virtual Incoming read(std::chrono::milliseconds wait) = 0;

    // Sends a close message and waits briefly for the peer's; the connection is closed afterwards.
    virtual void close(std::uint16_t code = 1000) = 0;
};

}  // namespace client_core::net
