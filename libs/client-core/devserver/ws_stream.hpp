// The WebSocket server's connection handling, shared by its plain half (ws_server.cpp) and its TLS half
// (ws_server_tls.cpp, ws_upgrade_tls.cpp, ws_peer_tls.cpp): each instantiates it for its own stream only.
#pragma once

#include "devserver/ws_server.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <chrono>

namespace client_core::devserver::ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The server's WebSocket streams. Neither side offers permessage-deflate, so the streams leave its code out.
using PlainWs = websocket::stream<tcp::socket, false>;
using TlsWs = websocket::stream<ssl::stream<tcp::socket>, false>;

// Runs until `done` or the deadline; false on time-out.
bool run_until(asio::io_context& ioc, const bool& done, Clock::time_point deadline);
void drain(asio::io_context& ioc, const bool& done);

inline tcp::socket& lowest(PlainWs& ws) {
    return ws.next_layer();
}
inline tcp::socket& lowest(TlsWs& ws) {
    return ws.next_layer().next_layer();
}

template <typename Stream>
class Peer final : public WsPeer {
  public:
    Peer(asio::io_context& ioc, Stream& ws, const std::atomic<bool>& stopping)
        : ioc_(ioc), ws_(ws), stopping_(stopping) {}

    ~Peer() override {
        beast::error_code ec;
        lowest(ws_).close(ec);
        if (reading_) drain(ioc_, read_done_);
    }

    Read read(WsMessage& out, std::chrono::milliseconds wait) override {
        if (ended_ || stopping_) return Read::Closed;
        if (!reading_) {
            reading_ = true;
            read_done_ = false;
            buffer_.clear();
            ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
                read_error_ = ec;
                read_done_ = true;
            });
        }
        Clock::time_point deadline = Clock::now() + wait;
        while (!read_done_) {
            if (stopping_) return Read::Closed;
            if (ioc_.stopped()) ioc_.restart();
            Clock::time_point step = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
            if (ioc_.run_one_until(step) == 0 && !read_done_ && Clock::now() >= deadline) return Read::Idle;
        }
        reading_ = false;
        if (read_error_) {
            if (read_error_ == websocket::error::closed) {
                auto code = ws_.reason().code;
                if (code != websocket::close_code::none) close_code_ = static_cast<std::uint16_t>(code);
            }
            ended_ = true;
            return Read::Closed;
        }
        out.text = ws_.got_text();
        out.data = beast::buffers_to_string(buffer_.data());
        return Read::Message;
    }

    bool send_text(std::string_view text) override {
        ws_.text(true);
        return write(asio::buffer(text.data(), text.size()));
    }

    bool send_binary(std::span<const std::uint8_t> bytes) override {
        ws_.binary(true);
        return write(asio::buffer(bytes.data(), bytes.size()));
    }

    bool ping() override {
        if (ended_) return false;
        bool done = false;
        beast::error_code result;
        ws_.async_ping({}, [&](beast::error_code ec) {
            result = ec;
            done = true;
        });
        return finish(done) && !result;
    }

    void close(std::uint16_t code, std::string_view reason) override {
        if (ended_) return;
        bool done = false;
        websocket::close_reason why(code);
        why.reason = std::string(reason);
        ws_.async_close(why, [&](beast::error_code) { done = true; });
        if (!run_until(ioc_, done, Clock::now() + std::chrono::seconds(2))) {
            beast::error_code ec;
            lowest(ws_).close(ec);
            drain(ioc_, done);
        }
        ended_ = true;
    }

    std::optional<std::uint16_t> peer_close_code() const override { return close_code_; }
    bool stopping() const override { return stopping_; }

  private:
    template <typename Buffer>
    bool write(const Buffer& buffer) {
        if (ended_) return false;
        bool done = false;
        beast::error_code result;
        ws_.async_write(buffer, [&](beast::error_code ec, std::size_t) {
            result = ec;
            done = true;
        });
        return finish(done) && !result;
    }

    bool finish(bool& done) {
        if (!run_until(ioc_, done, Clock::now() + std::chrono::seconds(10))) {
            beast::error_code ec;
            lowest(ws_).close(ec);
            drain(ioc_, done);
            return false;
        }
        return true;
    }

    asio::io_context& ioc_;
    Stream& ws_;
    const std::atomic<bool>& stopping_;
    beast::flat_buffer buffer_;
    bool reading_ = false;
    bool read_done_ = false;
    bool ended_ = false;
    beast::error_code read_error_;
    std::optional<std::uint16_t> close_code_;
};

WsRequest to_request(const http::request<http::string_body>& req);

// Serves an accepted connection as a peer until `serve` returns: the plain one in ws_peer_plain.cpp, the TLS
// one in ws_peer_tls.cpp, so a peer's reads and writes compile apart from its handshake and upgrade.
void serve_peer(asio::io_context& ioc, PlainWs& ws, const std::atomic<bool>& stopping,
                const WsServer::Serve& serve, const WsRequest& request);
void serve_peer(asio::io_context& ioc, TlsWs& ws, const std::atomic<bool>& stopping,
                const WsServer::Serve& serve, const WsRequest& request);

// Writes the HTTP answer to a request that is not accepted, then closes the connection.
template <typename Stream, typename Next>
void send_refusal(asio::io_context& ioc, Next& next, Stream& ws,
                  const http::response<http::string_body>& res) {
    bool done = false;
    http::async_write(next, res, [&](beast::error_code, std::size_t) { done = true; });
    run_until(ioc, done, Clock::now() + std::chrono::seconds(5));
    beast::error_code ec;
    lowest(ws).shutdown(tcp::socket::shutdown_both, ec);
    lowest(ws).close(ec);
    drain(ioc, done);
}

// The TLS connections' refusal, compiled apart from their accepted upgrade (ws_refusal_tls.cpp).
void send_refusal(asio::io_context& ioc, ssl::stream<tcp::socket>& next, TlsWs& ws,
                  const http::response<http::string_body>& res);

// Answers an upgrade request already read from `next`: a refusal or a request that is no upgrade gets an
// HTTP answer and the connection closes; an admitted one is accepted and served.
template <typename Stream, typename Next>
void answer_upgrade(asio::io_context& ioc, Next& next, Stream& ws,
                    const http::request<http::string_body>& req, const std::atomic<bool>& stopping,
                    const WsServer::Admit& admit, const WsServer::Serve& serve) {
    bool done = false;
    beast::error_code result;
    WsRequest request = to_request(req);
    if (std::optional<WsRefusal> refusal = admit ? admit(request) : std::nullopt;
        refusal || !websocket::is_upgrade(req)) {
        http::response<http::string_body> res;
        res.result(refusal ? refusal->status : 400);
        res.version(11);
        if (refusal) {
            res.set(http::field::content_type, refusal->content_type);
            res.body() = refusal->body;
        }
        res.keep_alive(false);
        res.prepare_payload();
        send_refusal(ioc, next, ws, res);
        return;
    }
    ws.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                  websocket::stream_base::none(), false});
    done = false;
    ws.async_accept(req, [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    if (!run_until(ioc, done, Clock::now() + std::chrono::seconds(5)) || result) {
        beast::error_code ec;
        lowest(ws).close(ec);
        drain(ioc, done);
        return;
    }
    serve_peer(ioc, ws, stopping, serve, request);
}

// Each stream's answer, compiled apart from its request and peer (ws_upgrade_plain.cpp, ws_upgrade_tls.cpp).
void answer_upgrade(asio::io_context& ioc, tcp::socket& next, PlainWs& ws,
                    const http::request<http::string_body>& req, const std::atomic<bool>& stopping,
                    const WsServer::Admit& admit, const WsServer::Serve& serve);
void answer_upgrade(asio::io_context& ioc, ssl::stream<tcp::socket>& next, TlsWs& ws,
                    const http::request<http::string_body>& req, const std::atomic<bool>& stopping,
                    const WsServer::Admit& admit, const WsServer::Serve& serve);

template <typename Stream, typename Next>
void serve_stream(asio::io_context& ioc, Next& next, Stream& ws, const std::atomic<bool>& stopping,
                  const WsServer::Admit& admit, const WsServer::Serve& serve, std::atomic<int>& requests) {
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    bool done = false;
    beast::error_code result;
    http::async_read(next, buffer, req, [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    while (!done) {
        if (stopping) {
            beast::error_code ec;
            lowest(ws).close(ec);
            drain(ioc, done);
            return;
        }
        run_until(ioc, done, Clock::now() + std::chrono::milliseconds(20));
    }
    if (result) return;
    ++requests;
    answer_upgrade(ioc, next, ws, req, stopping, admit, serve);
}

// The TLS half: the handshake on `socket`, then the upgrade request (ws_server_tls.cpp).
void serve_tls(asio::io_context& conn, tcp::socket socket, ssl::context& tls,
               const std::atomic<bool>& stopping, const WsServer::Admit& admit, const WsServer::Serve& serve,
               std::atomic<int>& requests);

}  // namespace client_core::devserver::ws
