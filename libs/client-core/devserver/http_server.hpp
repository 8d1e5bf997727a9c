// A small HTTP/1.1 server on 127.0.0.1, over plain TCP or TLS: routes answer with replies (delays, raw
// bytes, chunked streams such as an event stream), and every request is recorded with its exact method,
// target, headers and body. One thread per connection, so a route may hold its connection for as long as
// it likes; WebSocket upgrades on the same port go to the upgrade handler. The tests' Core API and the
// development server both stand on it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "devserver/tls_identity.hpp"
#include "devserver/ws_server.hpp"

namespace client_core::devserver {

// A request as it arrived.
struct Received {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::size_t connection = 0;  // the number of the connection it came on, from 1
    std::string server_name;     // the TLS server name the client sent, empty without TLS or without one

    std::string path() const;  // the target without its query
    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    bool has_header(std::string_view name) const { return header(name).has_value(); }
};

// Writes a chunked body piece by piece for a streaming reply.
class StreamWriter {
  public:
    virtual ~StreamWriter() = default;
    // Sends the bytes as one chunk now; false once the client is gone or the server stops.
    virtual bool send(std::string_view bytes) = 0;
    // Waits; false when the server stops meanwhile.
    virtual bool pause(std::chrono::milliseconds duration) = 0;
};

struct Reply {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in order, duplicates kept
    std::string body;                                          // sent with its Content-Length

    std::chrono::milliseconds head_delay{0};  // wait before the head
    std::chrono::milliseconds body_delay{0};  // wait after the head and `body_split` bytes of the body
    std::size_t body_split = 0;
    bool close = false;  // close the connection after this reply

    std::optional<std::string> raw;  // sent verbatim in place of everything above

    // A chunked body written by the function; the connection closes when it returns.
    std::function<void(StreamWriter&)> stream;

    static Reply json(unsigned status, std::string body);
    static Reply empty(unsigned status);
};

using Handler = std::function<Reply(const Received&)>;

class HttpServer {
  public:
    struct Options {
        std::optional<TlsIdentity> tls;       // TLS with this certificate, else plain HTTP
        std::string host_name = "127.0.0.1";  // the host of base_url(); "localhost" suits TLS
        std::uint16_t port = 0;               // 0: any free port
        bool record = true;                   // keep every request for received()
    };

    HttpServer();
    explicit HttpServer(Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string base_url() const;
    std::uint16_t port() const { return port_; }

    // Routes by method and target: a route whose target has a query matches exactly; one without
    // matches the path of any target. Later routes for the same key replace earlier ones.
    void on(const std::string& method, const std::string& target, Handler handler);
    void on(const std::string& method, const std::string& target, Reply reply);
    // Answers what no route takes (default: 404 with no body).
    void otherwise(Handler handler);
    // Takes WebSocket upgrade requests (default: none, answered 404): `admit` may refuse one with an HTTP
    // answer, `serve` then talks to the peer on the connection's thread.
    void on_upgrade(WsServer::Admit admit, WsServer::Serve serve);

    std::vector<Received> received() const;
    // The last request; throws when there is none.
    Received last() const;
    // Waits until at least `count` requests arrived.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    std::size_t connections() const;  // accepted so far
    void clear();                     // forgets the recorded requests

  private:
    struct Listener;

    void accept_loop();
    template <typename Stream>
    void serve(Stream& stream, std::size_t connection, const std::string& server_name, void* connection_io);
    Reply dispatch(const Received& request);
    bool stopping() const;
    bool sleep_for(std::chrono::milliseconds duration) const;  // false when stopping

    Options options_;
    std::unique_ptr<Listener> listener_;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    std::atomic<bool> stopping_flag_{false};  // stopping_, for the WebSocket peers that poll it

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    Handler otherwise_;
    WsServer::Admit upgrade_admit_;
    WsServer::Serve upgrade_serve_;
    std::vector<Received> received_;
    std::size_t accepted_ = 0;
    std::map<std::size_t, std::thread> connections_;  // by connection number, joined at teardown
    std::vector<std::size_t> ended_;                  // connections whose thread has ended, to be joined
    std::vector<int> open_sockets_;  // native handles of live connections, shut down at teardown
};

}  // namespace client_core::devserver
