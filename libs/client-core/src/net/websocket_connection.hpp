// The client's connection over one kind of stream, shared by its plain and TLS halves: each half
// instantiates it for its own stream, so neither compiles both, and each half's handshake
// (websocket_plain.cpp; websocket_tls.cpp and websocket_tls_upgrade.cpp) compiles apart from its frame I/O
// (websocket_plain_io.cpp, websocket_tls_io.cpp).
#pragma once

#include "net/websocket.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <optional>

namespace client_core::net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The layer under the WebSocket that keeps a copy of what the opening handshake reads, so that a refusal
// can be read by its head: an answer without a length has no end until the server closes.
template <typename Next>
class Tapped {
  public:
    using executor_type = typename Next::executor_type;
    using next_layer_type = Next;

    template <typename... Args>
    explicit Tapped(Args&&... args) : next_(std::forward<Args>(args)...) {}

    executor_type get_executor() { return next_.get_executor(); }
    Next& next_layer() { return next_; }
    const Next& next_layer() const { return next_; }

    const std::string& seen() const { return seen_; }
    void stop_tapping() {
        tapping_ = false;
        std::string().swap(seen_);
    }

    template <typename Buffers, typename Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        next_.async_read_some(buffers, [this, buffers, handler = std::forward<Handler>(handler)](
                                           beast::error_code ec, std::size_t n) mutable {
            if (tapping_ && seen_.size() < kTapLimit) {
                const std::size_t keep = std::min(n, kTapLimit - seen_.size());
                const std::size_t at = seen_.size();
                seen_.resize(at + keep);
                asio::buffer_copy(asio::buffer(seen_.data() + at, keep), buffers, keep);
            }
            std::move(handler)(ec, n);
        });
    }

    template <typename Buffers, typename Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        next_.async_write_some(buffers, std::forward<Handler>(handler));
    }

  private:
    static constexpr std::size_t kTapLimit = 64 * 1024;
    Next next_;
    std::string seen_;
    bool tapping_ = true;
};

template <typename Next>
void teardown(beast::role_type role, Tapped<Next>& stream, beast::error_code& ec) {
    using beast::teardown;
    using websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <typename Next, typename Handler>
void async_teardown(beast::role_type role, Tapped<Next>& stream, Handler&& handler) {
    using beast::async_teardown;
    using websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

// Neither side offers permessage-deflate, so the streams leave its code out.
using Plain = websocket::stream<Tapped<tcp::socket>, false>;
using Secure = websocket::stream<Tapped<ssl::stream<tcp::socket>>, false>;

inline tcp::socket& lowest(Plain& ws) {
    return ws.next_layer().next_layer();
}
inline tcp::socket& lowest(Secure& ws) {
    return ws.next_layer().next_layer().next_layer();
}

// A refusal read so far: its status and the body bytes that arrived.
struct Refusal {
    unsigned status = 0;
    std::string body;
};

// The answer in `seen` when its head is complete, its status is not 101 and no length bounds its body.
std::optional<Refusal> refusal_without_length(const std::string& seen);

// Runs the context until `done` is set or the deadline passes; false on time-out.
bool run_until(asio::io_context& ioc, const bool& done, Clock::time_point deadline);
// Runs the context until `done`, without a deadline (used after the socket was closed, when the
// pending handler completes at once with an error).
void drain(asio::io_context& ioc, const bool& done);

template <typename Stream>
class Connection final : public WebSocket {
  public:
    Connection(std::unique_ptr<asio::io_context> ioc, std::unique_ptr<ssl::context> tls,
               std::unique_ptr<Stream> ws, std::chrono::milliseconds io_timeout)
        : ioc_(std::move(ioc)), tls_(std::move(tls)), ws_(std::move(ws)), io_timeout_(io_timeout) {
        ws_->control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::close) control_seen_ = true;
        });
    }

    ~Connection() override {
        beast::error_code ec;
        lowest(*ws_).shutdown(tcp::socket::shutdown_both, ec);
        lowest(*ws_).close(ec);
        if (reading_) drain(*ioc_, read_done_);
    }

    bool send_binary(std::span<const std::uint8_t> bytes) override {
        ws_->binary(true);
        return write(asio::buffer(bytes.data(), bytes.size()));
    }

    bool send_text(std::string_view text) override {
        ws_->text(true);
        return write(asio::buffer(text.data(), text.size()));
    }

    Incoming read(std::chrono::milliseconds wait) override {
        if (ended_) return *ended_;
        if (!reading_) start_read();
        control_seen_ = false;
        if (wait <= std::chrono::milliseconds(0)) {
            // Only what has arrived: the handlers that are ready run, none is waited for.
            if (ioc_->stopped()) ioc_->restart();
            while (!read_done_ && !control_seen_ && ioc_->poll_one() > 0) {
            }
            if (!read_done_) return Incoming{Incoming::Kind::Idle, {}, {}, {}};
            return take_read();
        }
        Clock::time_point deadline = Clock::now() + wait;
        while (!read_done_) {
            if (ioc_->stopped()) ioc_->restart();
            std::size_t ran = ioc_->run_one_until(deadline);
            if (read_done_) break;
            if (control_seen_) {
                control_seen_ = false;
                return Incoming{Incoming::Kind::Idle, {}, {}, {}};
            }
            if (ran == 0 && Clock::now() >= deadline) return Incoming{Incoming::Kind::Idle, {}, {}, {}};
        }
        return take_read();
    }

    void close(std::uint16_t code) override {
        if (ended_) return;
        bool done = false;
        ws_->async_close(websocket::close_reason(code), [&](beast::error_code) { done = true; });
        if (!run_until(*ioc_, done, Clock::now() + std::chrono::milliseconds(500))) {
            beast::error_code ec;
            lowest(*ws_).close(ec);
            drain(*ioc_, done);
        }
        beast::error_code ec;
        lowest(*ws_).close(ec);
        ended_ = Incoming{Incoming::Kind::Failed, {}, {}, {}};
    }

  private:
    template <typename Buffer>
    bool write(const Buffer& buffer) {
        if (ended_) return false;
        bool done = false;
        beast::error_code result;
        ws_->async_write(buffer, [&](beast::error_code ec, std::size_t) {
            result = ec;
            done = true;
        });
        if (!run_until(*ioc_, done, Clock::now() + io_timeout_)) {
            beast::error_code ec;
            lowest(*ws_).close(ec);
            drain(*ioc_, done);
            return false;
        }
        return !result;
    }

    void start_read() {
        reading_ = true;
        read_done_ = false;
        buffer_.clear();
        ws_->async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            read_error_ = ec;
            read_done_ = true;
        });
    }

    Incoming take_read() {
        reading_ = false;
        read_done_ = false;
        if (read_error_ == websocket::error::closed) {
            Incoming out{Incoming::Kind::Closed, {}, {}, {}};
            const websocket::close_reason& reason = ws_->reason();
            if (reason.code != websocket::close_code::none)
                out.close_code = static_cast<std::uint16_t>(reason.code);
            out.close_reason = std::string(reason.reason.data(), reason.reason.size());
            ended_ = out;
            return out;
        }
        if (read_error_) {
            ended_ = Incoming{Incoming::Kind::Failed, {}, {}, {}};
            return *ended_;
        }
        Incoming out;
        out.kind = ws_->got_text() ? Incoming::Kind::Text : Incoming::Kind::Binary;
        out.data = beast::buffers_to_string(buffer_.data());
        buffer_.clear();
        return out;
    }

    std::unique_ptr<asio::io_context> ioc_;
    std::unique_ptr<ssl::context> tls_;
    std::unique_ptr<Stream> ws_;
    std::chrono::milliseconds io_timeout_;
    beast::flat_buffer buffer_;
    bool reading_ = false;
    bool read_done_ = false;
    bool control_seen_ = false;
    beast::error_code read_error_;
    std::optional<Incoming> ended_;
};

using Failure = utils::Err<ConnectError>;

// How long the body of a refusal without a length may take after its head.
constexpr std::chrono::milliseconds kRefusalBodyGrace{50};

ConnectError failure(ConnectError::Kind kind);

// Connects `socket` to the first resolved address that answers within the time-out.
bool connect_tcp(asio::io_context& ioc, tcp::socket& socket, const tcp::resolver::results_type& endpoints,
                 std::chrono::milliseconds timeout);

// The open connection over each stream, made in a unit of its own (websocket_plain_io.cpp,
// websocket_tls_io.cpp) so that the handshake and the frame I/O compile apart.
std::unique_ptr<WebSocket> open_connection(std::unique_ptr<asio::io_context> ioc,
                                           std::unique_ptr<ssl::context> tls, std::unique_ptr<Plain> ws,
                                           std::chrono::milliseconds io_timeout);
std::unique_ptr<WebSocket> open_connection(std::unique_ptr<asio::io_context> ioc,
                                           std::unique_ptr<ssl::context> tls, std::unique_ptr<Secure> ws,
                                           std::chrono::milliseconds io_timeout);

template <typename Stream>
utils::Result<std::unique_ptr<WebSocket>, ConnectError> handshake(
    std::unique_ptr<asio::io_context> ioc, std::unique_ptr<ssl::context> tls, std::unique_ptr<Stream> ws,
    const WsUrl& url, const std::vector<Header>& headers, const ConnectOptions& options) {
    ws->set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                   websocket::stream_base::none(), false});
    ws->set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
        for (const Header& header : headers) request.set(header.name, header.value);
    }));
    websocket::response_type response;
    bool done = false;
    beast::error_code result;
    ws->async_handshake(response, url.host_header(), url.target, [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    // A refusal whose body runs until the server closes is taken from its head and what came with it.
    const Clock::time_point deadline = Clock::now() + options.io_timeout;
    std::optional<Clock::time_point> refusal_grace;
    while (!done) {
        const Clock::time_point until = refusal_grace ? std::min(*refusal_grace, deadline) : deadline;
        if (ioc->stopped()) ioc->restart();
        ioc->run_one_until(until);
        if (done || Clock::now() >= until) break;
        if (!refusal_grace && refusal_without_length(ws->next_layer().seen()))
            refusal_grace = Clock::now() + kRefusalBodyGrace;
    }
    if (!done) {
        std::optional<Refusal> refusal =
            refusal_grace ? refusal_without_length(ws->next_layer().seen()) : std::nullopt;
        beast::error_code ec;
        lowest(*ws).close(ec);
        drain(*ioc, done);
        ws.reset();
        if (refusal)
            return Failure{ConnectError{ConnectError::Kind::Refused, refusal->status, refusal->body}};
        return Failure{failure(ConnectError::Kind::Handshake)};
    }
    ws->next_layer().stop_tapping();
    if (result) {
        ws.reset();
        if (result == websocket::error::upgrade_declined && response.result_int() != 0) {
            return Failure{ConnectError{ConnectError::Kind::Refused, response.result_int(), response.body()}};
        }
        return Failure{failure(ConnectError::Kind::Handshake)};
    }
    return open_connection(std::move(ioc), std::move(tls), std::move(ws), options.io_timeout);
}

// The halves: each connects the socket, runs its stream's handshakes and returns the connection.
utils::Result<std::unique_ptr<WebSocket>, ConnectError> connect_plain(
    std::unique_ptr<asio::io_context> ioc, const tcp::resolver::results_type& endpoints, const WsUrl& url,
    const std::vector<Header>& headers, const ConnectOptions& options);
utils::Result<std::unique_ptr<WebSocket>, ConnectError> connect_tls(
    std::unique_ptr<asio::io_context> ioc, const tcp::resolver::results_type& endpoints, const WsUrl& url,
    const std::vector<Header>& headers, const ConnectOptions& options);
// The WebSocket handshake over a TLS stream whose own handshake is done (websocket_tls_upgrade.cpp, apart
// from the TLS handshake's unit).
utils::Result<std::unique_ptr<WebSocket>, ConnectError> upgrade_secure(
    std::unique_ptr<asio::io_context> ioc, std::unique_ptr<ssl::context> tls, std::unique_ptr<Secure> ws,
    const WsUrl& url, const std::vector<Header>& headers, const ConnectOptions& options);

}  // namespace client_core::net::detail
