// The WebSocket server's plain peers: reads, writes, pings and closes over an accepted TCP connection.
#include "devserver/ws_stream.hpp"

namespace client_core::devserver::ws {

void serve_peer(asio::io_context& ioc, PlainWs& ws, const std::atomic<bool>& stopping,
                const WsServer::Serve& serve, const WsRequest& request) {
    Peer<PlainWs> peer(ioc, ws, stopping);
    serve(peer, request);
}

}  // namespace client_core::devserver::ws
