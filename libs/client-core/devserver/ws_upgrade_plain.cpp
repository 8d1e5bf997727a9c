// The WebSocket server's plain connections: the answer to an upgrade request, a refusal or the accepted peer.
#include "devserver/ws_stream.hpp"

namespace client_core::devserver::ws {

void answer_upgrade(asio::io_context& ioc, tcp::socket& next, PlainWs& ws,
                    const http::request<http::string_body>& req, const std::atomic<bool>& stopping,
                    const WsServer::Admit& admit, const WsServer::Serve& serve) {
    answer_upgrade<PlainWs, tcp::socket>(ioc, next, ws, req, stopping, admit, serve);
}

}  // namespace client_core::devserver::ws
