// The client's frames over plain TCP (ws://) once the handshake is done.
#include "net/websocket_connection.hpp"

namespace client_core::net::detail {

std::unique_ptr<WebSocket> open_connection(std::unique_ptr<asio::io_context> ioc,
                                           std::unique_ptr<ssl::context> tls, std::unique_ptr<Plain> ws,
                                           std::chrono::milliseconds io_timeout) {
    return std::make_unique<Connection<Plain>>(std::move(ioc), std::move(tls), std::move(ws), io_timeout);
}

}  // namespace client_core::net::detail
