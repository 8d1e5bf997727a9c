// The client over TLS (wss://), with peer and host-name checks.
#include "net/websocket_connection.hpp"

#include <boost/asio/ssl/host_name_verification.hpp>

#include <openssl/ssl.h>

namespace client_core::net::detail {

utils::Result<std::unique_ptr<WebSocket>, ConnectError> connect_tls(
    std::unique_ptr<asio::io_context> ioc, const tcp::resolver::results_type& endpoints, const WsUrl& url,
    const std::vector<Header>& headers, const ConnectOptions& options) {
    beast::error_code ec;
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    tls->set_default_verify_paths(ec);
    if (options.extra_ca_pem) {
        tls->add_certificate_authority(asio::buffer(*options.extra_ca_pem), ec);
        if (ec) return Failure{failure(ConnectError::Kind::Tls)};
    }
    tls->set_verify_mode(ssl::verify_peer);
    auto ws = std::make_unique<Secure>(*ioc, *tls);
    if (!connect_tcp(*ioc, lowest(*ws), endpoints, options.connect_timeout)) {
        return Failure{failure(ConnectError::Kind::Connect)};
    }
    lowest(*ws).set_option(tcp::no_delay(true), ec);
    auto& stream = ws->next_layer().next_layer();
    // SNI, and the peer's certificate must name the host.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str())) {
        return Failure{failure(ConnectError::Kind::Tls)};
    }
    stream.set_verify_callback(ssl::host_name_verification(url.host));
    bool done = false;
    beast::error_code result;
    stream.async_handshake(ssl::stream_base::client, [&](beast::error_code e) {
        result = e;
        done = true;
    });
    if (!run_until(*ioc, done, Clock::now() + options.io_timeout)) {
        lowest(*ws).close(ec);
        drain(*ioc, done);
        return Failure{failure(ConnectError::Kind::Tls)};
    }
    if (result) return Failure{failure(ConnectError::Kind::Tls)};
    return upgrade_secure(std::move(ioc), std::move(tls), std::move(ws), url, headers, options);
}

}  // namespace client_core::net::detail
