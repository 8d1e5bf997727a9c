#include "devserver/audio_socket.hpp"

#include <chrono>
#include <feature/overloaded.hpp>

namespace client_core::devserver {

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> audio_socket_meeting(std::string_view path) {
    constexpr std::string_view prefix = "/meetings/";
    constexpr std::string_view suffix = "/audio";
    if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    std::string_view segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (segment.find('/') != std::string_view::npos) return std::nullopt;
    return percent_decode(segment);
}

void serve_audio_socket(WsPeer& peer, const std::string& meeting, AudioSink& sink) {
    WsMessage message;
    for (;;) {
        sink.idle(peer);
        WsPeer::Read read = peer.read(message, std::chrono::milliseconds(10));
        if (read == WsPeer::Read::Closed) return;
        if (read == WsPeer::Read::Idle) continue;
        if (!message.text) {
            auto bytes = protocol::ByteView(reinterpret_cast<const std::uint8_t*>(message.data.data()),
                                            message.data.size());
            auto decoded = protocol::decode_client(bytes);
            if (!decoded.ok()) continue;
            if (auto* chunk = std::get_if<protocol::AudioChunk>(&*decoded)) {
                if (sink.chunk(meeting, *chunk))
                    peer.send_binary(protocol::encode_server(protocol::AudioAck{chunk->channel, chunk->seq}));
            } else {
                sink.end(meeting);
            }
        } else {
            auto decoded = protocol::decode_client_text(message.data);
            if (!decoded.ok()) continue;
            std::visit(feature::Overloaded{[&](const protocol::Transcript& line) {
                           if (sink.line(meeting, line)) {
                               peer.send_text(protocol::encode_server_text(
                                   protocol::TranscriptAck{line.channel, line.line_seq}));
                           }
                       }},
                       *decoded);
        }
    }
}

}  // namespace client_core::devserver
