// The WebSocket server's TLS connections: the HTTP answer to a request that is not accepted.
#include "devserver/ws_stream.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace client_core::devserver::ws {

void send_refusal(asio::io_context& ioc, ssl::stream<tcp::socket>& next, TlsWs& ws,
                  const http::response<http::string_body>& res) {
    send_refusal<TlsWs, ssl::stream<tcp::socket>>(ioc, next, ws, res);
}

}  // namespace client_core::devserver::ws
