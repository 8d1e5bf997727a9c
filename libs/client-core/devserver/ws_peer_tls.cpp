// The WebSocket server's TLS peers: reads, writes, pings and closes over an accepted TLS connection.
#include "devserver/ws_stream.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace client_core::devserver::ws {

void serve_peer(asio::io_context& ioc, TlsWs& ws, const std::atomic<bool>& stopping,
                const WsServer::Serve& serve, const WsRequest& request) {
    Peer<TlsWs> peer(ioc, ws, stopping);
    serve(peer, request);
}

}  // namespace client_core::devserver::ws
