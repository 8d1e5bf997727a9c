#include "net/websocket.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

#include <charconv>

namespace client_core::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string WsUrl::host_header() const {
    std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (explicit_port) out += ":" + std::to_string(port);
    return out;
}

std::optional<WsUrl> parse_ws_url(std::string_view url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    }
    WsUrl out;
    if (url.starts_with("wss://")) {
        out.tls = true;
        url.remove_prefix(6);
    } else if (url.starts_with("ws://")) {
        url.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    if (url.find('#') != std::string_view::npos) return std::nullopt;
    std::size_t end = url.find_first_of("/?");
    std::string_view authority = url.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view{} : url.substr(end);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host;
    std::string_view port;
    if (authority.starts_with("[")) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
    }
    if (host.empty()) return std::nullopt;
    out.host = std::string(host);
    if (!port.empty()) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc{} || ptr != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        out.port = static_cast<std::uint16_t>(value);
        out.explicit_port = true;
    } else {
        out.port = out.tls ? 443 : 80;
    }
    if (rest.empty()) {
        out.target = "/";
    } else if (rest[0] == '?') {
        out.target = "/" + std::string(rest);
    } else {
        out.target = std::string(rest);
    }
    return out;
}

bool valid_header_value(std::string_view value) {
    for (unsigned char c : value) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return true;
}

namespace {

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

using Plain = websocket::stream<Tapped<tcp::socket>>;
using Secure = websocket::stream<Tapped<ssl::stream<tcp::socket>>>;

tcp::socket& lowest(Plain& ws) {
    return ws.next_layer().next_layer();
}
tcp::socket& lowest(Secure& ws) {
    return ws.next_layer().next_layer().next_layer();
}

// A refusal read so far: its status and the body bytes that arrived.
struct Refusal {
    unsigned status = 0;
    std::string body;
};

// The answer in `seen` when its head is complete, its status is not 101 and no length bounds its body.
std::optional<Refusal> refusal_without_length(const std::string& seen) {
    beast::http::response_parser<beast::http::string_body> parser;
    parser.eager(true);
    beast::error_code ec;
    parser.put(asio::buffer(seen), ec);
    if (ec && ec != beast::http::error::need_more) return std::nullopt;
    if (!parser.is_header_done() || parser.get().result_int() == 101) return std::nullopt;
    if (parser.content_length() || parser.chunked()) return std::nullopt;
    return Refusal{parser.get().result_int(), parser.get().body()};
}

// Runs the context until `done` is set or the deadline passes; false on time-out.
bool run_until(asio::io_context& ioc, const bool& done, Clock::time_point deadline) {
    while (!done) {
        if (ioc.stopped()) ioc.restart();
        if (ioc.run_one_until(deadline) == 0 && !done) {
            if (Clock::now() >= deadline) return false;
        }
    }
    return true;
}

// Runs the context until `done`, without a deadline (used after the socket was closed, when the
// pending handler completes at once with an error).
void drain(asio::io_context& ioc, const bool& done) {
    while (!done) {
        if (ioc.stopped()) ioc.restart();
        if (ioc.run_one() == 0 && !done) ioc.restart();
    }
}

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
        if (wait < std::chrono::milliseconds(1)) wait = std::chrono::milliseconds(1);
        if (!reading_) start_read();
        control_seen_ = false;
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

ConnectError failure(ConnectError::Kind kind) {
    return ConnectError{kind, 0, {}};
}

// Connects `socket` to the first resolved address that answers within the time-out.
bool connect_tcp(asio::io_context& ioc, tcp::socket& socket, const tcp::resolver::results_type& endpoints,
                 std::chrono::milliseconds timeout) {
    for (const auto& entry : endpoints) {
        bool done = false;
        beast::error_code result;
        socket.async_connect(entry.endpoint(), [&](beast::error_code ec) {
            result = ec;
            done = true;
        });
        if (!run_until(ioc, done, Clock::now() + timeout)) {
            beast::error_code ec;
            socket.close(ec);
            drain(ioc, done);
            continue;
        }
        if (!result) return true;
        beast::error_code ec;
        socket.close(ec);
    }
    return false;
}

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
    return std::unique_ptr<WebSocket>(
        new Connection<Stream>(std::move(ioc), std::move(tls), std::move(ws), options.io_timeout));
}

}  // namespace

utils::Result<std::unique_ptr<WebSocket>, ConnectError> WebSocket::connect(const WsUrl& url,
                                                                           const std::vector<Header>& headers,
                                                                           const ConnectOptions& options) {
    for (const Header& header : headers) {
        if (!valid_header_value(header.value)) return Failure{failure(ConnectError::Kind::InvalidRequest)};
    }
    auto ioc = std::make_unique<asio::io_context>(1);
    tcp::resolver resolver(*ioc);
    beast::error_code ec;
    tcp::resolver::results_type endpoints = resolver.resolve(url.host, std::to_string(url.port), ec);
    if (ec || endpoints.empty()) return Failure{failure(ConnectError::Kind::Resolve)};

    if (!url.tls) {
        auto ws = std::make_unique<Plain>(*ioc);
        if (!connect_tcp(*ioc, lowest(*ws), endpoints, options.connect_timeout)) {
            return Failure{failure(ConnectError::Kind::Connect)};
        }
        lowest(*ws).set_option(tcp::no_delay(true), ec);
        return handshake(std::move(ioc), nullptr, std::move(ws), url, headers, options);
    }

    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    tls->set_default_verify_paths(ec);
    if (options.extra_ca_pem) {
        tls->add_certificate_authority(asio::buffer(*options.extra_ca_pem), ec);
        if (ec) return Failure{failure(ConnectError::Kind::Tls)};
    }
    tls->set_verify_mode(ssl::verify_peer);
    auto ws = std::make_unique<Secure>(*ioc, *tls);
    if (!connect_tcp(*ioc, lowest(*ws), endpoints, options.connect_timeout)) {
        return Failure{failure(ConnectError::Kind::Connect)};
    }
    lowest(*ws).set_option(tcp::no_delay(true), ec);
    auto& stream = ws->next_layer().next_layer();
    // SNI, and the peer's certificate must name the host.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str())) {
        return Failure{failure(ConnectError::Kind::Tls)};
    }
    stream.set_verify_callback(ssl::host_name_verification(url.host));
    bool done = false;
    beast::error_code result;
    stream.async_handshake(ssl::stream_base::client, [&](beast::error_code e) {
        result = e;
        done = true;
    });
    if (!run_until(*ioc, done, Clock::now() + options.io_timeout)) {
        lowest(*ws).close(ec);
        drain(*ioc, done);
        return Failure{failure(ConnectError::Kind::Tls)};
    }
    if (result) return Failure{failure(ConnectError::Kind::Tls)};
    return handshake(std::move(ioc), std::move(tls), std::move(ws), url, headers, options);
}

}  // namespace client_core::net
