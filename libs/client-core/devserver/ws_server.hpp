// A WebSocket server on 127.0.0.1: every connection runs on its own thread, first through an
// admission check of the upgrade request (which may answer with an HTTP refusal), then through a serving
// function that talks to the peer. Plain TCP, or TLS with a given certificate.
#pragma once

#include "devserver/tls_identity.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace client_core::devserver {

struct WsRequest {
    std::string target;                          // path and query as sent
    std::string path;                            // before "?"
    std::string query;                           // after "?", empty without one
    std::map<std::string, std::string> headers;  // names in lower case
    std::string header(std::string_view name) const;
};

struct WsRefusal {
    unsigned status = 401;
    std::string body;
    std::string content_type = "application/json";
};

struct WsMessage {
    bool text = false;
    std::string data;
};

// The server's side of one connection; used only on that connection's thread.
class WsPeer {
  public:
    enum class Read { Message, Idle, Closed };

    virtual ~WsPeer() = default;
    // Waits at most `wait` for a message. Closed once the peer closed, the connection failed or the server
    // is stopping.
    virtual Read read(WsMessage& out, std::chrono::milliseconds wait) = 0;
    virtual bool send_text(std::string_view text) = 0;
    virtual bool send_binary(std::span<const std::uint8_t> bytes) = 0;
    virtual bool ping() = 0;
    // Sends a close message with this code and reason and waits briefly for the answer.
    virtual void close(std::uint16_t code, std::string_view reason = {}) = 0;
    // The close code that the peer sent, once it closed.
    virtual std::optional<std::uint16_t> peer_close_code() const = 0;
    virtual bool stopping() const = 0;

    // Reads until a message arrives; none once the connection ended.
    std::optional<WsMessage> next(std::chrono::milliseconds poll = std::chrono::milliseconds(20));
};

class WsServer {
  public:
    // None admits the upgrade; a refusal is answered as an HTTP response and the connection closed.
    using Admit = std::function<std::optional<WsRefusal>(const WsRequest&)>;
    using Serve = std::function<void(WsPeer&, const WsRequest&)>;

    WsServer(Admit admit, Serve serve, std::optional<TlsIdentity> tls = std::nullopt);
    ~WsServer();
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https with TLS).
    std::string base_url() const;
    // Upgrade requests received so far, admitted or not.
    int requests() const { return requests_.load(); }

    // Stops accepting, ends every connection and waits for their threads.
    void stop();

  private:
    void accept_loop();

    struct Impl;
    Admit admit_;
    Serve serve_;
    std::optional<TlsIdentity> tls_;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex threads_mutex_;
    std::vector<std::thread> threads_;
};

}  // namespace client_core::devserver
