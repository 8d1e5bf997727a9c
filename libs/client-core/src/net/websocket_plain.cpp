// The client over plain TCP (ws://).
#include "net/websocket_connection.hpp"

namespace client_core::net::detail {

utils::Result<std::unique_ptr<WebSocket>, ConnectError> connect_plain(
    std::unique_ptr<asio::io_context> ioc, const tcp::resolver::results_type& endpoints, const WsUrl& url,
    const std::vector<Header>& headers, const ConnectOptions& options) {
    beast::error_code ec;
    auto ws = std::make_unique<Plain>(*ioc);
    if (!connect_tcp(*ioc, lowest(*ws), endpoints, options.connect_timeout)) {
        return Failure{failure(ConnectError::Kind::Connect)};
    }
    lowest(*ws).set_option(tcp::no_delay(true), ec);
    return handshake(std::move(ioc), nullptr, std::move(ws), url, headers, options);
}

}  // namespace client_core::net::detail
