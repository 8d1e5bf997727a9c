#include "devserver/http_server.hpp"
#include "devserver/ws_upgrade.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <stdexcept>
#include <type_traits>

namespace client_core::devserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

template <typename Stream>
bool write_all(Stream& stream, std::string_view bytes) {
    beast::error_code ec;
    asio::write(stream, asio::buffer(bytes.data(), bytes.size()), ec);
    return !ec;
}

std::string hex(std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[n % 16]);
        n /= 16;
    } while (n != 0);
    return out;
}

}  // namespace

std::string Received::path() const {
    return target.substr(0, target.find('?'));
}

std::optional<std::string> Received::header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (iequals(n, name)) return v;
    }
    return std::nullopt;
}

Reply Reply::json(unsigned status, std::string body) {
    Reply r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = std::move(body);
    return r;
}

Reply Reply::empty(unsigned status) {
    Reply r;
    r.status = status;
    return r;
}

struct HttpServer::Listener {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
};

HttpServer::HttpServer() : HttpServer(Options{}) {}

HttpServer::HttpServer(Options options)
    : options_(std::move(options)), listener_(std::make_unique<Listener>()) {
    if (options_.tls) {
        listener_->tls.emplace(asio::ssl::context::tls_server);
        const auto& id = *options_.tls;
        listener_->tls->use_certificate_chain(asio::buffer(id.certificate_pem));
        listener_->tls->use_private_key(asio::buffer(id.private_key_pem), asio::ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), options_.port);
    auto& acceptor = listener_->acceptor;
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    port_ = acceptor.local_endpoint().port();
    acceptor_ = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        stopping_flag_ = true;
        for (int fd : open_sockets_) ::shutdown(fd, SHUT_RDWR);
        changed_.notify_all();
    }
    // Wake the blocked accept with a connection of our own.
    {
        beast::error_code ec;
        tcp::socket wake(listener_->io);
        wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ec);
    }
    acceptor_.join();
    std::map<std::size_t, std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& [number, thread] : connections) thread.join();
}

std::string HttpServer::base_url() const {
    return std::string(options_.tls ? "https://" : "http://") + options_.host_name + ":" +
           std::to_string(port_);
}

void HttpServer::on(const std::string& method, const std::string& target, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{method, target}] = std::move(handler);
}

void HttpServer::on(const std::string& method, const std::string& target, Reply reply) {
    on(method, target, [reply = std::move(reply)](const Received&) { return reply; });
}

void HttpServer::otherwise(Handler handler) {
    std::lock_guard lock(mutex_);
    otherwise_ = std::move(handler);
}

void HttpServer::on_upgrade(WsServer::Admit admit, WsServer::Serve serve) {
    std::lock_guard lock(mutex_);
    upgrade_admit_ = std::move(admit);
    upgrade_serve_ = std::move(serve);
}

std::vector<Received> HttpServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

Received HttpServer::last() const {
    std::lock_guard lock(mutex_);
    if (received_.empty()) throw std::runtime_error("the server received no request");
    return received_.back();
}

bool HttpServer::wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::size_t HttpServer::connections() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void HttpServer::clear() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

bool HttpServer::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool HttpServer::sleep_for(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return stopping_; });
}

Reply HttpServer::dispatch(const Received& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find({request.method, request.target});
        if (it == routes_.end()) it = routes_.find({request.method, request.path()});
        if (it != routes_.end()) {
            handler = it->second;
        } else {
            handler = otherwise_;
        }
    }
    if (!handler) return Reply::empty(404);
    return handler(request);
}

void HttpServer::accept_loop() {
    for (;;) {
        tcp::socket socket(listener_->io);
        beast::error_code ec;
        listener_->acceptor.accept(socket, ec);
        std::size_t number = 0;
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (ec) continue;
            number = ++accepted_;
            open_sockets_.push_back(socket.native_handle());
            for (std::size_t done : ended_) {
                ended.push_back(std::move(connections_.at(done)));
                connections_.erase(done);
            }
            ended_.clear();
        }
        // Joined, not detached: a thread still releasing its thread-local state (OpenSSL's among it) after
        // the server and the process are gone frees what the process's exit already freed.
        for (std::thread& thread : ended) thread.join();
        socket.set_option(tcp::no_delay(true), ec);
        // Kept under the lock: the thread's last step names it among the ended ones.
        std::lock_guard lock(mutex_);
        std::thread thread([this, number, accepted = std::move(socket)]() mutable {
            // The connection's own I/O context: a WebSocket peer runs its handlers on it, alone.
            asio::io_context io(1);
            beast::error_code ignored;
            tcp::socket socket(io, tcp::v4(), accepted.release(ignored));
            int fd = socket.native_handle();
            auto finish = [&](tcp::socket& s) {
                {
                    std::lock_guard lock(mutex_);
                    std::erase(open_sockets_, fd);
                }
                beast::error_code ignored;
                s.shutdown(tcp::socket::shutdown_both, ignored);
                s.close(ignored);
            };
            if (listener_->tls) {
                asio::ssl::stream<tcp::socket> tls(std::move(socket), *listener_->tls);
                beast::error_code ec;
                tls.handshake(asio::ssl::stream_base::server, ec);
                if (!ec) {
                    const char* name = SSL_get_servername(tls.native_handle(), TLSEXT_NAMETYPE_host_name);
                    serve(tls, number, name != nullptr ? name : "", nullptr);
                }
                finish(tls.next_layer());
            } else {
                serve(socket, number, "", &io);
                finish(socket);
            }
            std::lock_guard lock(mutex_);
            ended_.push_back(number);
        });
        connections_.emplace(number, std::move(thread));
    }
}

template <typename Stream>
void HttpServer::serve(Stream& stream, std::size_t connection, const std::string& server_name,
                       void* connection_io) {
    class Writer : public StreamWriter {
      public:
        Writer(Stream& s, const HttpServer& fake) : stream_(s), fake_(fake) {}
        bool send(std::string_view bytes) override {
            if (fake_.stopping() || !ok_) return false;
            if (bytes.empty()) return true;
            std::string chunk = hex(bytes.size()) + "\r\n";
            chunk.append(bytes);
            chunk += "\r\n";
            ok_ = write_all(stream_, chunk);
            return ok_;
        }
        bool pause(std::chrono::milliseconds duration) override { return fake_.sleep_for(duration); }
        bool ok() const { return ok_; }

      private:
        Stream& stream_;
        const HttpServer& fake_;
        bool ok_ = true;
    };

    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        beast::error_code ec;
        http::read(stream, buffer, parser, ec);
        if (ec) return;
        const auto& request = parser.get();
        Received received;
        received.method = std::string(request.method_string());
        received.target = std::string(request.target());
        for (const auto& field : request) {
            received.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        received.body = request.body();
        received.connection = connection;
        received.server_name = server_name;
        bool keep_alive = request.keep_alive();
        WsServer::Admit admit;
        WsServer::Serve upgraded;
        {
            std::lock_guard lock(mutex_);
            if (options_.record) received_.push_back(received);
            changed_.notify_all();
            admit = upgrade_admit_;
            upgraded = upgrade_serve_;
        }
        if (upgraded && beast::websocket::is_upgrade(request)) {
            // Upgrades are taken on plain connections only.
            if constexpr (std::is_same_v<Stream, tcp::socket>) {
                if (connection_io != nullptr && buffer.size() == 0) {
                    serve_upgrade(*static_cast<asio::io_context*>(connection_io), std::move(stream),
                                  parser.release(), stopping_flag_, admit, upgraded);
                    return;
                }
            }
            write_all(stream, std::string_view("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                                               "Connection: close\r\n\r\n"));
            return;
        }

        Reply reply = dispatch(received);
        if (!sleep_for(reply.head_delay)) return;
        if (reply.raw) {
            write_all(stream, *reply.raw);
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                           std::string(http::obsolete_reason(static_cast<http::status>(reply.status))) +
                           "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (reply.stream) {
            head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            if (!write_all(stream, head)) return;
            Writer writer(stream, *this);
            reply.stream(writer);
            if (writer.ok() && !stopping()) write_all(stream, std::string_view("0\r\n\r\n"));
            return;
        }
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (reply.close) head += "Connection: close\r\n";
        head += "\r\n";
        std::size_t split =
            reply.body_delay.count() > 0 ? std::min(reply.body_split, reply.body.size()) : reply.body.size();
        if (!write_all(stream, head + reply.body.substr(0, split))) return;
        if (split < reply.body.size()) {
            if (!sleep_for(reply.body_delay)) return;
            if (!write_all(stream, std::string_view(reply.body).substr(split))) return;
        }
        if (reply.close || !keep_alive) return;
    }
}

}  // namespace client_core::devserver
