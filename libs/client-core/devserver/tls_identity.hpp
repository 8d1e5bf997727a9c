// A server's TLS certificate and key, as PEM texts.
#pragma once

#include <string>

namespace client_core::devserver {

struct TlsIdentity {
    std::string certificate_pem;  // the server's certificate
    std::string private_key_pem;
};

}  // namespace client_core::devserver
