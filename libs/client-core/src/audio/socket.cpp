#include "audio/socket.hpp"

#include "logging/logging.hpp"
#include "sync/http/bodies.hpp"

#include <optional>

namespace client_core::audio::socket {

namespace {

constexpr std::string_view target = "client_core::audio::socket";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percent_encode_segment(std::string_view segment) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

EndReason reason_of_close(std::string_view text) {
    if (text == "revoked") return EndReason::Revoked;
    if (text == "account_deleted") return EndReason::AccountDeleted;
    return EndReason::Ended;
}

std::optional<std::string> audio_socket_address(std::string_view base_url, std::string_view meeting_id) {
    std::string scheme;
    if (base_url.starts_with("https://")) {
        scheme = "wss";
        base_url.remove_prefix(8);
    } else if (base_url.starts_with("http://")) {
        scheme = "ws";
        base_url.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    return scheme + "://" + std::string(base_url) + "/meetings/" + percent_encode_segment(meeting_id) +
           "/audio";
}

utils::Result<void, SocketError> WebSocketAudioSocket::send(std::span<const std::uint8_t> bytes) {
    if (!ws_->send_binary(bytes)) return utils::Err{SocketError::closed()};
    return {};
}

utils::Result<void, SocketError> WebSocketAudioSocket::send_text(std::string_view text) {
    if (!ws_->send_text(text)) return utils::Err{SocketError::closed()};
    return {};
}

utils::Result<Incoming, SocketError> WebSocketAudioSocket::receive(std::chrono::milliseconds wait) {
    net::Incoming in = ws_->read(std::max(wait, std::chrono::milliseconds(1)));
    switch (in.kind) {
        case net::Incoming::Kind::Text:
            return Incoming{Text{std::move(in.data)}};
        case net::Incoming::Kind::Binary:
            return Incoming{Binary{std::vector<std::uint8_t>(in.data.begin(), in.data.end())}};
        case net::Incoming::Kind::Idle:
            return Incoming{Idle{}};
        case net::Incoming::Kind::Closed:
            if (in.close_code == 4001)
                return utils::Err{SocketError::session_ended(reason_of_close(in.close_reason))};
            return utils::Err{SocketError::closed()};
        case net::Incoming::Kind::Failed:
            break;
    }
    return utils::Err{SocketError::closed()};
}

WebSocketConnector::WebSocketConnector(std::string base_url, net::ConnectOptions options)
    : base_url_(std::move(base_url)), options_(std::move(options)) {
    options_.connect_timeout = std::chrono::seconds(3);
    options_.io_timeout = std::chrono::seconds(10);
}

utils::Result<std::unique_ptr<AudioSocket>, SocketError> WebSocketConnector::connect(
    const std::string& meeting_id, const Session& session) {
    std::optional<std::string> address = audio_socket_address(base_url_, meeting_id);
    if (!address) return utils::Err{SocketError::unreachable()};
    std::optional<net::WsUrl> url = net::parse_ws_url(*address);
    if (!url) return utils::Err{SocketError::unreachable()};
    std::vector<net::Header> headers = {{"Authorization", "Bearer " + session.session_id},
                                        {"X-Device-Id", session.device_id}};
    for (const net::Header& header : headers) {
        if (!net::valid_header_value(header.value)) {
            return utils::Err{SocketError::session_refused(session, EndReason::Ended)};
        }
    }
    auto ws = net::WebSocket::connect(*url, headers, options_);
    if (!ws.ok()) {
        const net::ConnectError& error = ws.error();
        switch (error.kind) {
            case net::ConnectError::Kind::InvalidRequest:
                return utils::Err{SocketError::session_refused(session, EndReason::Ended)};
            case net::ConnectError::Kind::Resolve:
                return utils::Err{SocketError::unreachable()};
            case net::ConnectError::Kind::Connect:
                logging::debug(target, "could not connect the audio socket", {{"meeting_id", meeting_id}});
                return utils::Err{SocketError::unreachable()};
            case net::ConnectError::Kind::Refused:
                if (error.status == 401) {
                    return utils::Err{SocketError::session_refused(
                        session, sync::http::end_reason(std::string_view(error.body)))};
                }
                logging::warn(target, "audio socket refused",
                              {{"meeting_id", meeting_id}, {"status", error.status}});
                return utils::Err{SocketError::refused(static_cast<std::uint16_t>(error.status))};
            case net::ConnectError::Kind::Tls:
            case net::ConnectError::Kind::Handshake:
                logging::debug(target, "audio socket handshake failed", {{"meeting_id", meeting_id}});
                return utils::Err{SocketError::unreachable()};
        }
    }
    logging::debug(target, "audio socket connected", {{"meeting_id", meeting_id}});
    return std::unique_ptr<AudioSocket>(new WebSocketAudioSocket(std::move(ws).value()));
}

}  // namespace client_core::audio::socket
