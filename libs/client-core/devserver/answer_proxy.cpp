#include "devserver/answer_proxy.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace client_core::devserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The pieces a made answer is written in.
constexpr std::size_t kPiece = 64 * 1024;

std::string hex(std::size_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", n);
    return text;
}

// The meeting id of the `i`th made meeting: a UUID of its own.
std::string made_id(std::uint64_t i) {
    char text[64];
    std::snprintf(text, sizeof text, "0190a1b2-c3d4-7e5f-8a9b-%012llx", static_cast<unsigned long long>(i));
    return text;
}

// A made meeting's JSON, cut where its notes go: the text before them and the text after.
std::pair<std::string, std::string> made_meeting(const AnswerShape& shape, std::uint64_t i) {
    const std::string start = std::to_string(1'700'000'000'000 + static_cast<long long>(i) * 60'000);
    std::string head = R"({"meeting_id":")" + made_id(i) + R"(","started_at_ms":)" + start +
                       R"(,"ended_at_ms":)" + start + R"(,"duration_ms":0,"title":"Made meeting )" +
                       std::to_string(i) + R"(","notes":")";
    std::string tail = R"(","notes_version":1,"team_id":")" + shape.team_id +
                       R"(","recorded_by":{"person_id":")" + shape.recorder_id +
                       R"(","name":"Proxy","color":"336699"}})";
    return {std::move(head), std::move(tail)};
}

// Writes everything, or fails.
bool write_all(tcp::socket& socket, std::string_view bytes, std::atomic<std::uint64_t>& sent) {
    beast::error_code ec;
    asio::write(socket, asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec) return false;
    sent += bytes.size();
    return true;
}

// A chunked body written piece by piece, gathered into pieces of kPiece.
class Chunks {
  public:
    Chunks(tcp::socket& socket, std::atomic<std::uint64_t>& sent) : socket_(socket), sent_(sent) {}
    bool add(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kPiece - pending_.size());
            pending_.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            if (pending_.size() == kPiece && !flush()) return false;
        }
        return true;
    }
    bool end() { return flush() && write_all(socket_, "0\r\n\r\n", sent_); }

  private:
    bool flush() {
        if (pending_.empty()) return true;
        std::string chunk = hex(pending_.size()) + "\r\n" + pending_ + "\r\n";
        pending_.clear();
        return write_all(socket_, chunk, sent_);
    }
    tcp::socket& socket_;
    std::atomic<std::uint64_t>& sent_;
    std::string pending_;
};

const char* kChunkedHead =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: "
    "close\r\n\r\n";

}  // namespace

struct AnswerProxy::Listener {
    asio::io_context io;
    tcp::acceptor acceptor{io};
};

AnswerProxy::AnswerProxy(std::string upstream_host, std::uint16_t upstream_port, AnswerShape shape,
                         std::uint16_t port)
    : upstream_host_(std::move(upstream_host)),
      upstream_port_(upstream_port),
      listener_(std::make_unique<Listener>()),
      shape_(std::move(shape)) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    auto& acceptor = listener_->acceptor;
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    port_ = acceptor.local_endpoint().port();
    acceptor_ = std::thread([this] { accept_loop(); });
}

AnswerProxy::~AnswerProxy() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : open_sockets_) ::shutdown(fd, SHUT_RDWR);
        changed_.notify_all();
    }
    {
        // Wakes the blocked accept with a connection of our own.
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

std::string AnswerProxy::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void AnswerProxy::reshape(AnswerShape shape) {
    std::lock_guard lock(mutex_);
    shape_ = std::move(shape);
}

AnswerShape AnswerProxy::shape() const {
    std::lock_guard lock(mutex_);
    return shape_;
}

bool AnswerProxy::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool AnswerProxy::sleep_for(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return stopping_; });
}

void AnswerProxy::accept_loop() {
    for (;;) {
        tcp::socket socket(listener_->io);
        beast::error_code ec;
        listener_->acceptor.accept(socket, ec);
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (ec) continue;
            for (std::size_t done : ended_) {
                ended.push_back(std::move(connections_.at(done)));
                connections_.erase(done);
            }
            ended_.clear();
        }
        for (std::thread& thread : ended) thread.join();
        socket.set_option(tcp::no_delay(true), ec);
        const int fd = socket.release(ec);
        std::lock_guard lock(mutex_);
        const std::size_t number = ++accepted_;
        open_sockets_.push_back(fd);
        connections_.emplace(number, std::thread([this, fd, number] {
                                 serve(fd);
                                 std::lock_guard lock(mutex_);
                                 ended_.push_back(number);
                             }));
    }
}

void AnswerProxy::serve(int fd) {
    asio::io_context io(1);
    beast::error_code ec;
    tcp::socket client(io, tcp::v4(), fd);
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        http::read(client, buffer, request, ec);
        if (ec || stopping()) break;
        const AnswerShape shape = this->shape();
        const std::string target(request.target());
        const std::string path = target.substr(0, target.find('?'));
        const bool shaped = shape.mode != AnswerShape::Mode::Pass &&
                            std::string_view(request.method_string()) == shape.method && path == shape.path;
        if (shaped) ++shaped_;

        if (shaped && shape.mode == AnswerShape::Mode::InflateList) {
            // The server is not asked: the list is made as it is sent.
            Chunks body(client, bytes_sent_);
            bool ok = write_all(client, kChunkedHead, bytes_sent_) && body.add("[");
            const std::size_t fixed =
                made_meeting(shape, 0).first.size() + made_meeting(shape, 0).second.size();
            const std::string notes(shape.record_bytes > fixed ? shape.record_bytes - fixed : 1, 'n');
            for (std::uint64_t i = 0; ok && i < shape.records && !stopping(); ++i) {
                auto [head, tail] = made_meeting(shape, i);
                ok = (i == 0 || body.add(",")) && body.add(head) && body.add(notes) && body.add(tail);
            }
            if (ok) (void)(body.add("]") && body.end());
            break;
        }

        // Everything else goes to the server, on a connection of its own.
        tcp::socket upstream(io);
        upstream.connect(tcp::endpoint(asio::ip::make_address(upstream_host_), upstream_port_), ec);
        if (ec) break;
        request.keep_alive(false);
        request.set(http::field::host, upstream_host_ + ":" + std::to_string(upstream_port_));
        http::write(upstream, request, ec);
        if (ec) break;
        beast::flat_buffer upstream_buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(upstream, upstream_buffer, parser, ec);
        if (ec) break;
        http::response<http::string_body> response = parser.release();
        const bool keep = request.keep_alive() && !shaped;

        if (shaped && shape.mode == AnswerShape::Mode::InflateRecord) {
            // One meeting whose notes are huge, then the server's own list.
            std::string_view own = response.body();
            while (!own.empty() && (own.front() == ' ' || own.front() == '\n')) own.remove_prefix(1);
            Chunks body(client, bytes_sent_);
            auto [head, tail] = made_meeting(shape, 0);
            bool ok = write_all(client, kChunkedHead, bytes_sent_) && body.add("[") && body.add(head);
            const std::string piece(kPiece, 'n');
            for (std::uint64_t left = shape.note_bytes; ok && left > 0 && !stopping();) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
                ok = body.add(std::string_view(piece).substr(0, n));
                left -= n;
            }
            ok = ok && body.add(tail);
            const bool empty =
                own.size() < 2 || own.substr(1).find_first_not_of(" \n\r\t]") == std::string_view::npos;
            ok = ok && (empty ? body.add("]") : body.add(",") && body.add(own.substr(1)));
            if (ok) (void)body.end();
            break;
        }

        response.keep_alive(keep);
        response.prepare_payload();
        std::ostringstream text;
        text << response;
        const std::string bytes = text.str();
        if (shaped && shape.mode == AnswerShape::Mode::Trickle) {
            // The head at once, then the body a tenth of a second's bytes at a time (at least one).
            const std::uint64_t rate = std::max<std::uint64_t>(shape.rate, 1);
            const std::size_t step = static_cast<std::size_t>(std::max<std::uint64_t>(rate / 10, 1));
            const auto pause = std::chrono::milliseconds(static_cast<std::int64_t>(step * 1000 / rate));
            const std::size_t body_at = std::min(bytes.size(), bytes.find("\r\n\r\n") + 4);
            bool ok = write_all(client, std::string_view(bytes).substr(0, body_at), bytes_sent_);
            for (std::size_t at = body_at; ok && at < bytes.size(); at += step) {
                ok = write_all(client, std::string_view(bytes).substr(at, step), bytes_sent_) &&
                     sleep_for(pause);
            }
            break;
        }
        if (!write_all(client, bytes, bytes_sent_) || !keep) break;
    }
    {
        std::lock_guard lock(mutex_);
        std::erase(open_sockets_, fd);
    }
    beast::error_code ignored;
    client.shutdown(tcp::socket::shutdown_both, ignored);
    client.close(ignored);
}

}  // namespace client_core::devserver
