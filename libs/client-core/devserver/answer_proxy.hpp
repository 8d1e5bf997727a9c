// A proxy on 127.0.0.1 in front of a Core API (the development server, a test's fake) that shapes the
// answers of one path the way a bad link or a misbehaving server would: it trickles them at a few bytes
// a second, or answers a huge but valid meeting list in place of the server's (many records, or one record
// whose notes are huge, before the server's own list). Every other request passes unchanged. Huge answers
// are made as they are sent, never held. One thread per connection; the proxy's end cuts every connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace client_core::devserver {

struct AnswerShape {
    enum class Mode {
        Pass,           // every answer as the server gave it
        Trickle,        // the answer of `path`: its head at once, its body at `rate` bytes a second
        InflateList,    // `records` meetings of about `record_bytes` each, in place of the server's list
        InflateRecord,  // one meeting whose notes are `note_bytes` long, then the server's own list
    };
    Mode mode = Mode::Pass;
    std::string path = "/meetings";  // the answers shaped, of requests of `method`; any other request passes
    std::string method = "GET";
    std::uint64_t rate = 1;
    std::uint64_t records = 0;
    std::uint64_t record_bytes = 10 * 1024;
    std::uint64_t note_bytes = 0;
    // The made meetings: their team and their recorder (another person than the one signed in, so that
    // they are merged rather than restored with a transcript each).
    std::string team_id = "team-1";
    std::string recorder_id = "proxy-recorder";
};

class AnswerProxy {
  public:
    AnswerProxy(std::string upstream_host, std::uint16_t upstream_port, AnswerShape shape = {},
                std::uint16_t port = 0);
    ~AnswerProxy();
    AnswerProxy(const AnswerProxy&) = delete;
    AnswerProxy& operator=(const AnswerProxy&) = delete;

    std::string base_url() const;
    std::uint16_t port() const { return port_; }

    // The shape of the answers from the next request on.
    void reshape(AnswerShape shape);
    // The answers shaped so far, and the bytes of answers sent to the client in all.
    std::uint64_t shaped() const { return shaped_.load(); }
    std::uint64_t bytes_sent() const { return bytes_sent_.load(); }

  private:
    struct Listener;
    void accept_loop();
    void serve(int fd);
    AnswerShape shape() const;
    bool stopping() const;
    // Waits; false when the proxy stops meanwhile.
    bool sleep_for(std::chrono::milliseconds duration) const;

    std::string upstream_host_;
    std::uint16_t upstream_port_;
    std::unique_ptr<Listener> listener_;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    std::atomic<std::uint64_t> shaped_{0};
    std::atomic<std::uint64_t> bytes_sent_{0};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    AnswerShape shape_;
    std::size_t accepted_ = 0;
    std::map<std::size_t, std::thread> connections_;  // by number, joined at the end
    std::vector<std::size_t> ended_;                  // connections whose thread has ended, to be joined
    std::vector<int> open_sockets_;                   // native handles of live connections, cut at the end
};

}  // namespace client_core::devserver
