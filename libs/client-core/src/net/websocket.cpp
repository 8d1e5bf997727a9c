#include "net/websocket.hpp"

#include "net/websocket_connection.hpp"

#include <boost/beast/http.hpp>

#include <charconv>

namespace client_core::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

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

namespace detail {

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

}  // namespace detail

using detail::failure;
using detail::Failure;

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

    if (!url.tls) return detail::connect_plain(std::move(ioc), endpoints, url, headers, options);
    return detail::connect_tls(std::move(ioc), endpoints, url, headers, options);
}

}  // namespace client_core::net
