// The client's frames over TLS (wss://) once the handshakes are done.
#include "net/websocket_connection.hpp"

namespace client_core::net::detail {

std::unique_ptr<WebSocket> open_connection(std::unique_ptr<asio::io_context> ioc,
                                           std::unique_ptr<ssl::context> tls, std::unique_ptr<Secure> ws,
                                           std::chrono::milliseconds io_timeout) {
    return std::make_unique<Connection<Secure>>(std::move(ioc), std::move(tls), std::move(ws), io_timeout);
}

}  // namespace client_core::net::detail
