// The WebSocket server of the tests: the development server's, by the tests' names.
#pragma once

#include "devserver/ws_server.hpp"
#include "support/test_authority.hpp"

namespace client_core::test {

using devserver::WsMessage;
using devserver::WsPeer;
using devserver::WsRefusal;
using devserver::WsRequest;
using devserver::WsServer;
using TlsIdentity = devserver::TlsIdentity;

}  // namespace client_core::test
