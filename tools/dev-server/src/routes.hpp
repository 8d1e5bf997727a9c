// The development server's routes: each a named function in the file of the resource it serves, listed in
// that file's table. A route is given a Call: the request, the path's parameters, the store and the
// server's part, with the checks most routes share (who is asking, the body, the common answers).
#pragma once

#include "devserver/http_server.hpp"
#include "records.hpp"
#include "server.hpp"
#include "store.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace dev_server {

namespace ah = client_core::account::http;
namespace sh = client_core::sync::http;
using devserver::Received;
using devserver::Reply;
using Params = std::vector<std::string>;  // the path's "*" segments, in order

inline constexpr const char* kPersonal = "personal";
inline constexpr const char* kLiveToken = "development-live-token";

std::int64_t now_ms();
// A random identifier in the form of a version 4 UUID.
std::string new_id();

// --- the common answers ---
Reply json(unsigned status, std::string body);
template <typename T>
Reply ok(const T& body) {
    return Reply::json(200, protocol::json::to_json(body));
}
Reply error(unsigned status, const std::string& code);
Reply not_found();
Reply bad_body();
Reply done();
Reply unauthorized();

// The signed-in person asking, by the request's session and device.
struct Caller {
    SessionRecord session;
    ah::PersonBody person;
};
std::optional<Caller> caller_of(const Store& db, const Received& request);

class Call {
  public:
    Call(DevServer& server, const Received& request, const Params& params)
        : request(request), params(params), db(server.store_), server_(server) {}

    const Received& request;
    const Params& params;
    Store& db;

    // The request's body as a T; none when it does not read.
    template <typename T>
    std::optional<T> body() const {
        auto read = protocol::json::read_body_from_str<T>(request.body);
        if (!read.ok()) return std::nullopt;
        return std::move(*read);
    }

    std::optional<MemberRecord> member_of(const std::string& team, const std::string& person) const;
    std::vector<std::string> team_ids(const std::string& person) const;
    void add_member(const std::string& team, const std::string& person, const std::string& role);
    // The team when the caller is a member (an owner, when `owner` says so).
    std::optional<TeamRecord> team_of(const Caller& c, const std::string& id, bool owner) const;

    // The server's part.
    const DevServer::Options& options() const { return server_.options_; }
    std::uint16_t port() const { return server_.port(); }
    void finish_if_ready(const std::string& meeting) { server_.finish_if_ready(meeting); }
    void announce(const std::string& meeting, std::string name, std::string data) {
        server_.announce(meeting, std::move(name), std::move(data));
    }
    Reply event_stream(const std::string& meeting) { return server_.event_stream(meeting); }

  private:
    DevServer& server_;
};

// A route answers anyone (Open) or a signed-in caller (SignedIn; anyone else is 401).
using Open = Reply (*)(Call&);
using SignedIn = Reply (*)(Call&, Caller&);
struct Route {
    const char* method;
    const char* pattern;  // "*" takes any one segment
    std::variant<Open, SignedIn> answer;
};
using RouteTable = std::span<const Route>;

// Each resource's routes, in the order they are matched.
RouteTable account_routes();
RouteTable team_routes();
RouteTable folder_routes();
RouteTable meeting_routes();
RouteTable reminder_routes();

}  // namespace dev_server
