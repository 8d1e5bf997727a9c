// The client's WebSocket handshake over an established TLS stream (wss://).
#include "net/websocket_connection.hpp"

namespace client_core::net::detail {

utils::Result<std::unique_ptr<WebSocket>, ConnectError> upgrade_secure(
    std::unique_ptr<asio::io_context> ioc, std::unique_ptr<ssl::context> tls, std::unique_ptr<Secure> ws,
    const WsUrl& url, const std::vector<Header>& headers, const ConnectOptions& options) {
    return handshake(std::move(ioc), std::move(tls), std::move(ws), url, headers, options);
}

}  // namespace client_core::net::detail
