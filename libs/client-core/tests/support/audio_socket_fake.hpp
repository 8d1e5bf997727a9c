// The Core API's audio socket for tests: /meetings/{id}/audio upgrades checked against the expected
// session, every message recorded, chunks and lines acknowledged (or not, as the test says), and refusals
// and closes on demand.
#pragma once

#include "devserver/audio_socket.hpp"
#include "audio_messages.hpp"
#include "support/ws_server.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_core::test {

class AudioSocketFake {
  public:
    struct Chunk {
        std::string meeting;  // the decoded path segment
        protocol::AudioChunk chunk;
    };
    struct End {
        std::string meeting;
    };
    struct Line {
        std::string meeting;
        protocol::Transcript line;
    };
    using Event = std::variant<Chunk, End, Line>;

    struct Options {
        std::string session_id = "session-1";
        std::string device_id = "device-1";
        bool ack_audio = true;
        bool ack_lines = true;
    };

    explicit AudioSocketFake(Options options);
    AudioSocketFake() : AudioSocketFake(Options{}) {}

    std::string base_url() const { return server_.base_url(); }

    // Answer every later upgrade with this refusal (none admits again).
    void refuse(std::optional<WsRefusal> refusal);
    void set_ack_audio(bool on);
    void set_ack_lines(bool on);
    // Sent on the open connection (the next one, when none is open) from its own thread.
    void send_ack(protocol::Channel channel, std::uint64_t seq);
    void send_raw_text(std::string text);
    void close_connection(std::uint16_t code, std::string reason);

    std::vector<Event> events() const;
    std::vector<std::string> paths() const;  // request paths, in order
    int connections() const;                 // admitted upgrades
    int requests() const { return server_.requests(); }
    // Waits until the predicate over the events holds; false after the time-out.
    bool wait_for(const std::function<bool(const std::vector<Event>&)>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  private:
    using Command = std::function<void(WsPeer&)>;
    class Recorder;
    void serve(WsPeer& peer, const WsRequest& request);

    Options options_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::optional<WsRefusal> refusal_;
    std::vector<Event> events_;
    std::vector<std::string> paths_;
    std::deque<Command> commands_;
    int connections_ = 0;
    WsServer server_;  // last: stopped before the state it uses goes
};

using devserver::percent_decode;

}  // namespace client_core::test
