// The tests' Core API on 127.0.0.1: the development server's HTTP server, by its test names. Routes answer
// with scripted replies and every request is recorded.
#pragma once

#include "devserver/http_server.hpp"
#include "support/test_authority.hpp"

namespace client_core::testing {

using devserver::Handler;
using devserver::Received;
using devserver::Reply;
using devserver::StreamWriter;
using CoreApiFake = devserver::HttpServer;

}  // namespace client_core::testing
