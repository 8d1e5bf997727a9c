#include "support/audio_socket_fake.hpp"

namespace client_core::test {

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

AudioSocketFake::AudioSocketFake(Options options)
    : options_(std::move(options)),
      server_(
          [this](const WsRequest& request) -> std::optional<WsRefusal> {
              std::lock_guard lock(mutex_);
              paths_.push_back(request.path);
              if (refusal_) return refusal_;
              if (request.header("authorization") != "Bearer " + options_.session_id ||
                  request.header("x-device-id") != options_.device_id) {
                  return WsRefusal{401, R"({"reason":"unknown"})"};
              }
              if (!request.path.starts_with("/meetings/") || !request.path.ends_with("/audio")) {
                  return WsRefusal{404, "{}"};
              }
              ++connections_;
              changed_.notify_all();
              return std::nullopt;
          },
          [this](WsPeer& peer, const WsRequest& request) { serve(peer, request); }) {}

void AudioSocketFake::refuse(std::optional<WsRefusal> refusal) {
    std::lock_guard lock(mutex_);
    refusal_ = std::move(refusal);
}

void AudioSocketFake::set_ack_audio(bool on) {
    std::lock_guard lock(mutex_);
    options_.ack_audio = on;
}

void AudioSocketFake::set_ack_lines(bool on) {
    std::lock_guard lock(mutex_);
    options_.ack_lines = on;
}

void AudioSocketFake::send_ack(protocol::Channel channel, std::uint64_t seq) {
    std::lock_guard lock(mutex_);
    commands_.push_back([channel, seq](WsPeer& peer) {
        peer.send_binary(protocol::encode_server({channel, seq}));
    });
}

void AudioSocketFake::send_raw_text(std::string text) {
    std::lock_guard lock(mutex_);
    commands_.push_back([text = std::move(text)](WsPeer& peer) { peer.send_text(text); });
}

void AudioSocketFake::close_connection(std::uint16_t code, std::string reason) {
    std::lock_guard lock(mutex_);
    commands_.push_back([code, reason = std::move(reason)](WsPeer& peer) { peer.close(code, reason); });
}

std::vector<AudioSocketFake::Event> AudioSocketFake::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AudioSocketFake::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

int AudioSocketFake::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool AudioSocketFake::wait_for(const std::function<bool(const std::vector<Event>&)>& done,
                               std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(events_); });
}

void AudioSocketFake::serve(WsPeer& peer, const WsRequest& request) {
    std::string path = request.path;
    std::string meeting = percent_decode(path.substr(10, path.size() - 10 - 6));
    WsMessage message;
    for (;;) {
        std::deque<Command> commands;
        {
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
        }
        for (Command& command : commands) command(peer);
        WsPeer::Read read = peer.read(message, std::chrono::milliseconds(10));
        if (read == WsPeer::Read::Closed) return;
        if (read == WsPeer::Read::Idle) continue;
        if (!message.text) {
            auto bytes = protocol::ByteView(reinterpret_cast<const std::uint8_t*>(message.data.data()),
                                            message.data.size());
            auto decoded = protocol::decode_client(bytes);
            if (!decoded.ok()) continue;
            bool ack = false;
            std::optional<protocol::AudioAck> to_ack;
            {
                std::lock_guard lock(mutex_);
                if (auto* chunk = std::get_if<protocol::AudioChunk>(&*decoded)) {
                    events_.push_back(Chunk{meeting, *chunk});
                    if (options_.ack_audio) to_ack = protocol::AudioAck{chunk->channel, chunk->seq};
                } else {
                    events_.push_back(End{meeting});
                }
                ack = to_ack.has_value();
                changed_.notify_all();
            }
            if (ack) peer.send_binary(protocol::encode_server(*to_ack));
        } else {
            auto decoded = protocol::decode_client_text(message.data);
            if (!decoded.ok()) continue;
            const protocol::Transcript& line = std::get<protocol::Transcript>(*decoded);
            bool ack = false;
            {
                std::lock_guard lock(mutex_);
                events_.push_back(Line{meeting, line});
                ack = options_.ack_lines;
                changed_.notify_all();
            }
            if (ack) {
                peer.send_text(
                    protocol::encode_server_text(protocol::TranscriptAck{line.channel, line.line_seq}));
            }
        }
    }
}

}  // namespace client_core::test
