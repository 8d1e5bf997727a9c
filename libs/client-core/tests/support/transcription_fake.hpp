// A live transcription provider for tests: admits a stream only with the expected query and token,
// records the 16-bit PCM, keep-alives and close messages it receives, sends result messages as the test
// scripts them, and answers the close message with its last results and a close.
#pragma once

#include "support/ws_server.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace client_core::test {

class TranscriptionFake {
  public:
    struct Options {
        std::string token = "live-token";
        std::optional<TlsIdentity> tls;
    };
    // After each audio message: the messages to send, given the samples received so far on this stream.
    using OnAudio = std::function<std::vector<std::string>(std::size_t samples)>;

    explicit TranscriptionFake(Options options);
    TranscriptionFake() : TranscriptionFake(Options{}) {}

    // The stream URL the Core API would issue (ws:// or wss://127.0.0.1:<port>/v1/listen, or with the
    // host name given).
    std::string url(const std::string& host = "127.0.0.1", const std::string& query = "") const;

    void on_audio(OnAudio handler);
    // Sent in answer to the close message; the stream is then closed with 1000 unless told otherwise.
    void on_close_stream(std::vector<std::string> last, bool close = true);
    // Sent on the open stream (the next one, when none is open).
    void send(std::string message);
    void close_stream(std::uint16_t code = 1000);

    std::vector<std::int16_t> pcm() const;  // every stream's samples, in order
    int keep_alives() const;
    int close_streams() const;
    int streams() const;  // admitted upgrades
    int requests() const { return server_.requests(); }
    std::vector<WsRequest> seen() const;  // every upgrade request
    bool wait_for(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // A provider result message.
    static std::string result(const std::string& text, bool is_final, double start, double duration,
                              std::optional<double> confidence = std::nullopt,
                              std::vector<std::string> languages = {});

  private:
    using Command = std::function<void(WsPeer&)>;
    class Recorder;
    void serve(WsPeer& peer);

    Options options_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    OnAudio on_audio_;
    std::vector<std::string> last_;
    bool close_after_last_ = true;
    std::deque<Command> commands_;
    std::vector<std::int16_t> pcm_;
    std::vector<WsRequest> seen_;
    int keep_alives_ = 0;
    int close_streams_ = 0;
    int streams_ = 0;
    WsServer server_;
};

}  // namespace client_core::test
