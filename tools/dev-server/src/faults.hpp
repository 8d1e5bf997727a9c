// Answers the development server can be told to give in place of its own, for tests of how a client takes
// them: the next call of an operation (a method and a path, "*" standing for any one segment, as the
// routes are written) gets the given status, body and headers, once. A test in the server's process sets
// them with DevServer::faults(); one outside it, when the server runs with its faults on (`--faults`),
// with the request
//     POST /dev/faults  {"method":"GET","path":"/me","status":401,"body":"{\"reason\":\"ended\"}",
//                        "headers":[["Retry-After","7"]]}
// ("body" and "headers" may be left out; 204 when set, 400 for a body that does not read).
#pragma once

#include "devserver/http_server.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dev_server {

struct Fault {
    std::string method;  // "GET", "POST", …
    std::string path;    // "/me", "/lists/*"
    unsigned status = 500;
    std::string body;  // sent as JSON
    std::vector<std::pair<std::string, std::string>> headers;
};

class Faults {
  public:
    explicit Faults(bool requests) : requests_(requests) {}

    // The next call of the fault's operation gets its answer; faults of one operation are given in order.
    void answer_next(Fault fault);
    // Faults set and not given yet.
    std::size_t pending() const;
    // Drops the faults not given yet.
    void clear();

    // The answer in place of the server's own: a fault set for this call, or, with the faults' request
    // on, the answer to that request. None: the server answers.
    std::optional<client_core::devserver::Reply> take(const client_core::devserver::Received& request);

  private:
    bool requests_;
    mutable std::mutex mutex_;
    std::vector<Fault> pending_;
};

}  // namespace dev_server
