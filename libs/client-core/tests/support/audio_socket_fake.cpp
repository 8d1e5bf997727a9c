#include "support/audio_socket_fake.hpp"

namespace client_core::test {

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

// Records every message, acknowledges as the options say and runs the test's commands between messages.
class AudioSocketFake::Recorder final : public devserver::AudioSink {
  public:
    explicit Recorder(AudioSocketFake& fake) : fake_(fake) {}

    bool chunk(const std::string& meeting, const protocol::AudioChunk& chunk) override {
        std::lock_guard lock(fake_.mutex_);
        fake_.events_.push_back(Chunk{meeting, chunk});
        fake_.changed_.notify_all();
        return fake_.options_.ack_audio;
    }
    void end(const std::string& meeting) override {
        std::lock_guard lock(fake_.mutex_);
        fake_.events_.push_back(End{meeting});
        fake_.changed_.notify_all();
    }
    bool line(const std::string& meeting, const protocol::Transcript& line) override {
        std::lock_guard lock(fake_.mutex_);
        fake_.events_.push_back(Line{meeting, line});
        fake_.changed_.notify_all();
        return fake_.options_.ack_lines;
    }
    void idle(WsPeer& peer) override {
        std::deque<Command> commands;
        {
            std::lock_guard lock(fake_.mutex_);
            commands.swap(fake_.commands_);
        }
        for (Command& command : commands) command(peer);
    }

  private:
    AudioSocketFake& fake_;
};

void AudioSocketFake::serve(WsPeer& peer, const WsRequest& request) {
    const std::string& path = request.path;
    std::string meeting = percent_decode(path.substr(10, path.size() - 10 - 6));
    Recorder recorder(*this);
    devserver::serve_audio_socket(peer, meeting, recorder);
}

}  // namespace client_core::test
