// The WebSocket side of a connection that another server read the upgrade request from.
#pragma once

#include "devserver/ws_server.hpp"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

namespace client_core::devserver {

// Answers the upgrade request `req`, read from `socket` (whose I/O runs on `ioc`, the connection's own), as
// WsServer answers its own: refused, or accepted and served until the peer or `stopping` ends it.
void serve_upgrade(boost::asio::io_context& ioc, boost::asio::ip::tcp::socket socket,
                   const boost::beast::http::request<boost::beast::http::string_body>& req,
                   const std::atomic<bool>& stopping, const WsServer::Admit& admit,
                   const WsServer::Serve& serve);

}  // namespace client_core::devserver
