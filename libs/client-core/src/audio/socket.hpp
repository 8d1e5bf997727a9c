// The audio socket: one WebSocket per meeting to the Core API, through which the uploader sends spooled
// audio and transcript lines and receives acknowledgements.
#pragma once

#include "audio/socket_error.hpp"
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

using sync::api::Session;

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
