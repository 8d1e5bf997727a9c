// The WebSocket server's TLS connections.
#include "devserver/ws_stream.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace client_core::devserver::ws {

void serve_tls(asio::io_context& conn, tcp::socket socket, ssl::context& tls,
               const std::atomic<bool>& stopping, const WsServer::Admit& admit, const WsServer::Serve& serve,
               std::atomic<int>& requests) {
    TlsWs ws(std::move(socket), tls);
    bool done = false;
    beast::error_code result;
    ws.next_layer().async_handshake(ssl::stream_base::server, [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    if (!run_until(conn, done, Clock::now() + std::chrono::seconds(5)) || result) {
        beast::error_code ec;
        lowest(ws).close(ec);
        drain(conn, done);
        return;
    }
    serve_stream(conn, ws.next_layer(), ws, stopping, admit, serve, requests);
}

}  // namespace client_core::devserver::ws
