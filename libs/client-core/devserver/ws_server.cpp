#include "devserver/ws_server.hpp"
#include "devserver/ws_upgrade.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cctype>

namespace client_core::devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string WsRequest::header(std::string_view name) const {
    std::string key;
    for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
}

std::optional<WsMessage> WsPeer::next(std::chrono::milliseconds poll) {
    WsMessage message;
    for (;;) {
        switch (read(message, poll)) {
            case Read::Message:
                return message;
            case Read::Closed:
                return std::nullopt;
            case Read::Idle:
                break;
        }
    }
}

struct WsServer::Impl {
    asio::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    std::unique_ptr<ssl::context> tls;
};

namespace {

// Runs until `done` or the deadline; false on time-out.
bool run_until(asio::io_context& ioc, const bool& done, Clock::time_point deadline) {
    while (!done) {
        if (ioc.stopped()) ioc.restart();
        if (ioc.run_one_until(deadline) == 0 && !done && Clock::now() >= deadline) return false;
    }
    return true;
}

void drain(asio::io_context& ioc, const bool& done) {
    while (!done) {
        if (ioc.stopped()) ioc.restart();
        ioc.run_one();
    }
}

tcp::socket& lowest(websocket::stream<tcp::socket>& ws) {
    return ws.next_layer();
}
tcp::socket& lowest(websocket::stream<ssl::stream<tcp::socket>>& ws) {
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

WsRequest to_request(const http::request<http::string_body>& req) {
    WsRequest out;
    out.target = std::string(req.target());
    std::size_t q = out.target.find('?');
    out.path = out.target.substr(0, q);
    if (q != std::string::npos) out.query = out.target.substr(q + 1);
    for (const auto& field : req) {
        std::string name;
        for (char c : field.name_string())
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.headers[name] = std::string(field.value());
    }
    return out;
}

// Answers an upgrade request already read from `next`: a refusal or a request that is no upgrade gets an
// HTTP answer and the connection closes; an admitted one is accepted and served.
template <typename Stream, typename Next>
void answer_upgrade(asio::io_context& ioc, Next& next, Stream& ws, const http::request<http::string_body>& req,
                    const std::atomic<bool>& stopping, const WsServer::Admit& admit,
                    const WsServer::Serve& serve) {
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
        done = false;
        http::async_write(next, res, [&](beast::error_code, std::size_t) { done = true; });
        run_until(ioc, done, Clock::now() + std::chrono::seconds(5));
        beast::error_code ec;
        lowest(ws).shutdown(tcp::socket::shutdown_both, ec);
        lowest(ws).close(ec);
        drain(ioc, done);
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
    Peer<Stream> peer(ioc, ws, stopping);
    serve(peer, request);
}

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

}  // namespace

void serve_upgrade(asio::io_context& ioc, tcp::socket socket, const http::request<http::string_body>& req,
                   const std::atomic<bool>& stopping, const WsServer::Admit& admit,
                   const WsServer::Serve& serve) {
    websocket::stream<tcp::socket> ws(std::move(socket));
    answer_upgrade(ioc, ws.next_layer(), ws, req, stopping, admit, serve);
}

WsServer::WsServer(Admit admit, Serve serve, std::optional<TlsIdentity> tls)
    : admit_(std::move(admit)),
      serve_(std::move(serve)),
      tls_(std::move(tls)),
      impl_(std::make_unique<Impl>()) {
    if (tls_) {
        impl_->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(tls_->certificate_pem));
        impl_->tls->use_private_key(asio::buffer(tls_->private_key_pem), ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    acceptor_ = std::thread([this] { accept_loop(); });
}

WsServer::~WsServer() {
    stop();
}

std::string WsServer::base_url() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void WsServer::stop() {
    if (stopping_.exchange(true)) {
        if (acceptor_.joinable()) acceptor_.join();
        return;
    }
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(threads_mutex_);
        threads.swap(threads_);
    }
    for (std::thread& t : threads) t.join();
}

void WsServer::accept_loop() {
    while (!stopping_) {
        auto conn = std::make_shared<asio::io_context>(1);
        auto socket = std::make_shared<tcp::socket>(*conn);
        bool done = false;
        beast::error_code result;
        impl_->acceptor.async_accept(*socket, [&](beast::error_code ec) {
            result = ec;
            done = true;
        });
        while (!done && !stopping_) run_until(impl_->ioc, done, Clock::now() + std::chrono::milliseconds(20));
        if (!done) {
            beast::error_code ec;
            impl_->acceptor.close(ec);
            drain(impl_->ioc, done);
            return;
        }
        if (result) continue;
        std::lock_guard lock(threads_mutex_);
        threads_.emplace_back([this, conn, socket]() mutable {
            if (tls_) {
                websocket::stream<ssl::stream<tcp::socket>> ws(std::move(*socket), *impl_->tls);
                bool done = false;
                beast::error_code result;
                ws.next_layer().async_handshake(ssl::stream_base::server, [&](beast::error_code ec) {
                    result = ec;
                    done = true;
                });
                if (!run_until(*conn, done, Clock::now() + std::chrono::seconds(5)) || result) {
                    beast::error_code ec;
                    lowest(ws).close(ec);
                    drain(*conn, done);
                    return;
                }
                serve_stream(*conn, ws.next_layer(), ws, stopping_, admit_, serve_, requests_);
            } else {
                websocket::stream<tcp::socket> ws(std::move(*socket));
                serve_stream(*conn, ws.next_layer(), ws, stopping_, admit_, serve_, requests_);
            }
        });
    }
    beast::error_code ec;
    impl_->acceptor.close(ec);
}

}  // namespace client_core::devserver
