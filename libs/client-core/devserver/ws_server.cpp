#include "devserver/ws_server.hpp"
#include "devserver/ws_stream.hpp"
#include "devserver/ws_upgrade.hpp"

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/websocket.hpp>

#include <cctype>

namespace client_core::devserver {

using namespace ws;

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

namespace ws {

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

}  // namespace ws

void serve_upgrade(asio::io_context& ioc, tcp::socket socket, const http::request<http::string_body>& req,
                   const std::atomic<bool>& stopping, const WsServer::Admit& admit,
                   const WsServer::Serve& serve) {
    PlainWs ws(std::move(socket));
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
                serve_tls(*conn, std::move(*socket), *impl_->tls, stopping_, admit_, serve_, requests_);
            } else {
                PlainWs ws(std::move(*socket));
                serve_stream(*conn, ws.next_layer(), ws, stopping_, admit_, serve_, requests_);
            }
        });
    }
    beast::error_code ec;
    impl_->acceptor.close(ec);
}

}  // namespace client_core::devserver
