// A certificate authority made at run time for the local TLS servers of the tests: the tests hand its
// certificate to the client as the trusted authority, so certificate checking stays on.
#pragma once

#include "devserver/tls_identity.hpp"

#include <memory>
#include <string>
#include <vector>

namespace client_core::testing {

using devserver::TlsIdentity;

class TestAuthority {
  public:
    explicit TestAuthority(const std::string& name = "pelmoset test authority");
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    const std::string& certificate_pem() const { return certificate_pem_; }

    // A server certificate for these host names and IP addresses, valid from an hour ago for a day.
    TlsIdentity issue(const std::vector<std::string>& dns_names,
                      const std::vector<std::string>& ip_addresses = {}) const;

  private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string certificate_pem_;
};

}  // namespace client_core::testing
