#include "support/transcription_fake.hpp"

#include <cstdio>

namespace client_core::test {

TranscriptionFake::TranscriptionFake(Options options)
    : options_(std::move(options)),
      server_(
          [this](const WsRequest& request) -> std::optional<WsRefusal> {
              std::lock_guard lock(mutex_);
              seen_.push_back(request);
              changed_.notify_all();
              if (request.path != "/v1/listen") return WsRefusal{404, "{}"};
              if (!request.query.ends_with("encoding=linear16&sample_rate=16000&channels=1")) {
                  return WsRefusal{400, R"({"err":"bad query"})"};
              }
              if (request.header("authorization") != "Bearer " + options_.token) return WsRefusal{401, "{}"};
              ++streams_;
              return std::nullopt;
          },
          [this](WsPeer& peer, const WsRequest&) { serve(peer); }, options_.tls) {}

std::string TranscriptionFake::url(const std::string& host, const std::string& query) const {
    return std::string(options_.tls ? "wss" : "ws") + "://" + host + ":" + std::to_string(server_.port()) +
           "/v1/listen" + query;
}

void TranscriptionFake::on_audio(OnAudio handler) {
    std::lock_guard lock(mutex_);
    on_audio_ = std::move(handler);
}

void TranscriptionFake::on_close_stream(std::vector<std::string> last, bool close) {
    std::lock_guard lock(mutex_);
    last_ = std::move(last);
    close_after_last_ = close;
}

void TranscriptionFake::send(std::string message) {
    std::lock_guard lock(mutex_);
    commands_.push_back([message = std::move(message)](WsPeer& peer) { peer.send_text(message); });
}

void TranscriptionFake::close_stream(std::uint16_t code) {
    std::lock_guard lock(mutex_);
    commands_.push_back([code](WsPeer& peer) { peer.close(code); });
}

std::vector<std::int16_t> TranscriptionFake::pcm() const {
    std::lock_guard lock(mutex_);
    return pcm_;
}

int TranscriptionFake::keep_alives() const {
    std::lock_guard lock(mutex_);
    return keep_alives_;
}

int TranscriptionFake::close_streams() const {
    std::lock_guard lock(mutex_);
    return close_streams_;
}

int TranscriptionFake::streams() const {
    std::lock_guard lock(mutex_);
    return streams_;
}

std::vector<WsRequest> TranscriptionFake::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

bool TranscriptionFake::wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

std::string TranscriptionFake::result(const std::string& text, bool is_final, double start, double duration,
                                      std::optional<double> confidence, std::vector<std::string> languages) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, R"("start":%.6f,"duration":%.6f,"is_final":%s)", start, duration,
                  is_final ? "true" : "false");
    std::string langs;
    for (const std::string& l : languages) langs += (langs.empty() ? "\"" : ",\"") + l + "\"";
    std::string alt = R"({"transcript":")" + text + "\"";
    if (confidence) alt += ",\"confidence\":" + std::to_string(*confidence);
    alt += ",\"languages\":[" + langs + "]}";
    return R"({"type":"Results",)" + std::string(numbers) + R"(,"channel":{"alternatives":[)" + alt + "]}}";
}

void TranscriptionFake::serve(WsPeer& peer) {
    std::size_t samples = 0;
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
        std::vector<std::string> replies;
        bool close = false;
        {
            std::lock_guard lock(mutex_);
            if (!message.text) {
                for (std::size_t i = 0; i + 1 < message.data.size(); i += 2) {
                    auto lo = static_cast<std::uint8_t>(message.data[i]);
                    auto hi = static_cast<std::uint8_t>(message.data[i + 1]);
                    pcm_.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
                }
                samples += message.data.size() / 2;
                if (on_audio_) replies = on_audio_(samples);
            } else if (message.data == R"({"type":"KeepAlive"})") {
                ++keep_alives_;
            } else if (message.data == R"({"type":"CloseStream"})") {
                ++close_streams_;
                replies = last_;
                close = close_after_last_;
            }
            changed_.notify_all();
        }
        for (const std::string& reply : replies) peer.send_text(reply);
        if (close) {
            peer.close(1000);
            return;
        }
    }
}

}  // namespace client_core::test
