#include "support/transcription_fake.hpp"

#include "devserver/listen_stream.hpp"

namespace client_core::test {

TranscriptionFake::TranscriptionFake(Options options)
    : options_(std::move(options)),
      server_(
          [this](const WsRequest& request) -> std::optional<WsRefusal> {
              std::lock_guard lock(mutex_);
              seen_.push_back(request);
              changed_.notify_all();
              if (auto refusal = devserver::admit_listen(request, options_.token)) return refusal;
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
    return devserver::listen_result(text, is_final, start, duration, confidence, languages);
}

// Records the stream, answers as the test scripted and runs its commands between messages.
class TranscriptionFake::Recorder final : public devserver::ListenSink {
  public:
    explicit Recorder(TranscriptionFake& fake) : fake_(fake) {}

    std::vector<std::string> audio(std::span<const std::int16_t> pcm, std::size_t samples) override {
        std::lock_guard lock(fake_.mutex_);
        fake_.pcm_.insert(fake_.pcm_.end(), pcm.begin(), pcm.end());
        fake_.changed_.notify_all();
        return fake_.on_audio_ ? fake_.on_audio_(samples) : std::vector<std::string>{};
    }
    void keep_alive() override {
        std::lock_guard lock(fake_.mutex_);
        ++fake_.keep_alives_;
        fake_.changed_.notify_all();
    }
    std::vector<std::string> close_stream() override {
        std::lock_guard lock(fake_.mutex_);
        ++fake_.close_streams_;
        fake_.changed_.notify_all();
        return fake_.last_;
    }
    bool close_after_last() override {
        std::lock_guard lock(fake_.mutex_);
        return fake_.close_after_last_;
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
    TranscriptionFake& fake_;
};

void TranscriptionFake::serve(WsPeer& peer) {
    Recorder recorder(*this);
    devserver::serve_listen_stream(peer, recorder);
}

}  // namespace client_core::test
