// The audio socket: one WebSocket per meeting to the Core API, through which the uploader sends spooled
// audio and transcript lines and receives acknowledgements.
#pragma once

#include "net/websocket.hpp"
#include "sync/session.hpp"
#include "utils/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace client_core::audio::socket {

using sync::api::EndReason;
using sync::api::Session;

struct SocketError {
    enum class Kind { Unreachable, Refused, Unauthorized, Ended, Closed };
    Kind kind = Kind::Closed;
    std::uint16_t status = 0;              // Refused
    Session session;                       // Unauthorized: the refused session
    EndReason reason = EndReason::Ended;   // Unauthorized, Ended

    static SocketError unreachable() { return {Kind::Unreachable, 0, {}, EndReason::Ended}; }
    static SocketError refused(std::uint16_t status) { return {Kind::Refused, status, {}, EndReason::Ended}; }
    static SocketError unauthorized(Session s, EndReason r) { return {Kind::Unauthorized, 0, std::move(s), r}; }
    static SocketError ended(EndReason r) { return {Kind::Ended, 0, {}, r}; }
    static SocketError closed() { return {Kind::Closed, 0, {}, EndReason::Ended}; }

    std::string text() const;
    bool operator==(const SocketError&) const = default;
};

// One message of the socket, or nothing within the wait.
struct Binary {
    std::vector<std::uint8_t> bytes;
};
struct Text {
    std::string text;
};
struct Idle {};
using Incoming = std::variant<Binary, Text, Idle>;

class AudioSocket {
public:
    virtual ~AudioSocket() = default;
    virtual utils::Result<void, SocketError> send(std::span<const std::uint8_t> bytes) = 0;
    virtual utils::Result<void, SocketError> send_text(std::string_view text) = 0;
    // Waits at most `wait` (at least 1 ms) for one message.
    virtual utils::Result<Incoming, SocketError> receive(std::chrono::milliseconds wait) = 0;
};

class Connector {
public:
    virtual ~Connector() = default;
    virtual utils::Result<std::unique_ptr<AudioSocket>, SocketError> connect(const std::string& meeting_id,
                                                                           const Session& session) = 0;
};

// The close reason text of a 4001 close: "revoked", "account_deleted", anything else Ended.
EndReason reason_of_close(std::string_view text);

// The address of a meeting's audio socket: ws for an http base URL, wss for https, the meeting id
// percent-encoded as one path segment. None for another scheme.
std::optional<std::string> audio_socket_address(std::string_view base_url, std::string_view meeting_id);

class WebSocketAudioSocket final : public AudioSocket {
public:
    explicit WebSocketAudioSocket(std::unique_ptr<net::WebSocket> ws) : ws_(std::move(ws)) {}
    utils::Result<void, SocketError> send(std::span<const std::uint8_t> bytes) override;
    utils::Result<void, SocketError> send_text(std::string_view text) override;
    utils::Result<Incoming, SocketError> receive(std::chrono::milliseconds wait) override;

private:
    std::unique_ptr<net::WebSocket> ws_;
};

class WebSocketConnector final : public Connector {
public:
    explicit WebSocketConnector(std::string base_url, net::ConnectOptions options = {});
    utils::Result<std::unique_ptr<AudioSocket>, SocketError> connect(const std::string& meeting_id,
                                                                   const Session& session) override;

private:
    std::string base_url_;
    net::ConnectOptions options_;
};

}  // namespace client_core::audio::socket
