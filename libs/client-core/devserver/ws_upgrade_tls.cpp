// The WebSocket server's TLS connections: the answer to an upgrade request, a refusal or the accepted peer.
#include "devserver/ws_stream.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace client_core::devserver::ws {

void answer_upgrade(asio::io_context& ioc, ssl::stream<tcp::socket>& next, TlsWs& ws,
                    const http::request<http::string_body>& req, const std::atomic<bool>& stopping,
                    const WsServer::Admit& admit, const WsServer::Serve& serve) {
    answer_upgrade<TlsWs, ssl::stream<tcp::socket>>(ioc, next, ws, req, stopping, admit, serve);
}

}  // namespace client_core::devserver::ws
