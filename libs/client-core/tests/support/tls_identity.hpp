// A throw-away certificate authority and a server certificate it signed, made in memory for TLS tests.
#pragma once

#include "support/ws_server.hpp"

#include <string>
#include <vector>

namespace client_core::test {

struct TestPki {
    std::string ca_pem;   // trust this to accept the server
    TlsIdentity server;   // the server's certificate (for the given names) and key
};

// The server certificate carries the DNS names as subject alternative names (and no IP address).
TestPki make_test_pki(const std::vector<std::string>& dns_names);

}  // namespace client_core::test
