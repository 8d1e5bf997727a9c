#include "server.hpp"

#include "devserver/audio_socket.hpp"
#include "ids.hpp"
#include "note_rule.hpp"
#include "records.hpp"
#include "routes.hpp"
#include "sync/api/reminders.hpp"

#include <chrono>
#include <cstdio>
#include <feature/overloaded.hpp>
#include <variant>

namespace dev_server {
namespace {

namespace api = client_core::sync::api;

// The resources' tables, in the order their routes are matched.
RouteTable (*const kTables[])() = {account_routes, team_routes, folder_routes, meeting_routes,
                                   reminder_routes};

std::vector<std::string> segments(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        if (path.front() == '/') {
            path.remove_prefix(1);
            continue;
        }
        std::size_t end = path.find('/');
        out.push_back(devserver::percent_decode(path.substr(0, end)));
        if (end == std::string_view::npos) break;
        path.remove_prefix(end);
    }
    return out;
}

}  // namespace

// The routes, by method and path pattern ("*" takes any one segment, given to the route in order).
struct DevServer::Routes {
    struct Entry {
        std::string method;
        std::vector<std::string> pattern;
        std::variant<Open, SignedIn> answer;
    };
    std::vector<Entry> routes;

    void add(RouteTable table) {
        for (const Route& route : table)
            routes.push_back({route.method, segments(route.pattern), route.answer});
    }

    // The route of the request and its parameters; a path that some route takes with another method is 405.
    const Entry* find(const std::string& method, const std::vector<std::string>& path, Params& params,
                      bool& other_method) const {
        for (const Entry& route : routes) {
            if (route.pattern.size() != path.size()) continue;
            Params taken;
            bool match = true;
            for (std::size_t i = 0; i < path.size() && match; ++i) {
                if (route.pattern[i] == "*") {
                    taken.push_back(path[i]);
                } else {
                    match = route.pattern[i] == path[i];
                }
            }
            if (!match) continue;
            if (route.method != method) {
                other_method = true;
                continue;
            }
            params = std::move(taken);
            return &route;
        }
        return nullptr;
    }

    // A signed-in route refuses anyone else.
    static Reply answer(const Entry& route, DevServer& server, const Received& req, const Params& params) {
        Call call(server, req, params);
        if (const Open* open = std::get_if<Open>(&route.answer)) return (*open)(call);
        auto c = caller_of(call.db, req);
        if (!c) return unauthorized();
        return feature::getOfTwo<SignedIn>(route.answer)(call, *c);
    }
};

DevServer::DevServer(Options options)
    : options_(std::move(options)),
      store_(options_.data),
      faults_(std::make_unique<Faults>(options_.faults)),
      routes_(std::make_unique<Routes>()) {
    for (auto table : kTables) routes_->add(table());
    devserver::HttpServer::Options http;
    http.port = options_.port;
    http.record = false;
    http_ = std::make_unique<devserver::HttpServer>(http);
    http_->otherwise([this](const Received& req) { return dispatch(req); });
    http_->on_upgrade(
        [this](const devserver::WsRequest& req) { return admit_socket(req); },
        [this](devserver::WsPeer& peer, const devserver::WsRequest& req) { serve_socket(peer, req); });
    log("development Core API on " + base_url() + ", state in " +
        (options_.data / "dev-server.sqlite").string());
}

// A fault set for the call answers first; then the route, under the store's lock; one line in the log.
devserver::Reply DevServer::dispatch(const Received& req) {
    const auto started = std::chrono::steady_clock::now();
    Params params;
    bool other_method = false;
    Reply reply;
    if (auto answer = faults_->take(req)) {
        reply = std::move(*answer);
    } else {
        std::lock_guard lock(mutex_);
        const Routes::Entry* route = routes_->find(req.method, segments(req.path()), params, other_method);
        try {
            reply = route ? Routes::answer(*route, *this, req, params)
                          : error(other_method ? 405 : 404, "no_route");
        } catch (const std::exception& e) {
            log(std::string("failed: ") + e.what());
            reply = error(500, "server");
        }
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log(req.method + " " + req.path() + " " + std::to_string(reply.status) + (reply.stream ? " stream" : "") +
        " " + std::to_string(ms.count()) + "ms");
    return reply;
}

DevServer::~DevServer() {
    http_.reset();
}

void DevServer::log(const std::string& line) const {
    if (!options_.log) return;
    std::fprintf(stderr, "dev-server: %s\n", line.c_str());
}

void DevServer::announce(const std::string& meeting, std::string name, std::string data) {
    events_[canonical_id(meeting)].emplace_back(std::move(name), std::move(data));
}

void DevServer::finish_if_ready(const std::string& meeting) {
    auto record = store_.get<MeetingRecord>("meeting", meeting);
    if (!record || !record->ended || !record->audio_ended || record->closed) return;
    const std::vector<protocol::Transcript> lines = store_.committed_lines(meeting);
    std::optional<DerivedNote> note = derive_note(lines);
    record->closed = true;
    const std::int64_t version = record->enhanced.body_version + 1;
    if (note) {
        record->enhanced = {"ready", note->body, note->title, version};
    } else {
        record->enhanced = {"empty", std::nullopt, std::nullopt, version};
    }
    const std::string owner = record->meeting.recorded_by.person_id.value_or("");
    store_.put("meeting", meeting, owner, *record);
    std::size_t n = 0;
    for (const std::string& task : note ? note->tasks : std::vector<std::string>{}) {
        api::RemoteSuggestion s;
        s.id = new_id();
        s.team_id = record->meeting.team_id;
        s.source = {"meeting", meeting};
        s.title = task;
        s.source_keys = {"meeting:" + meeting + ":" + std::to_string(n++)};
        s.state = "pending";
        store_.put("suggestion", s.id, owner, s);
    }
    log("meeting " + meeting + " closed: " + std::to_string(lines.size()) + " lines, note " +
        record->enhanced.state + ", " + std::to_string(n) + " suggestions");
    announce(meeting, "transcript", "{}");
    announce(meeting, "note", protocol::json::to_json(record->enhanced));
}

// The meeting's events as a server-sent stream: the note as it stands when it is no longer generating,
// then every later announcement, with a comment every fifteen seconds to keep the connection warm.
devserver::Reply DevServer::event_stream(const std::string& meeting) {
    const std::string key = canonical_id(meeting);
    std::size_t next = events_[key].size();
    std::optional<std::string> current;
    if (auto record = store_.get<MeetingRecord>("meeting", meeting); record && record->enhanced.state != "generating")
        current = protocol::json::to_json(record->enhanced);
    Reply reply;
    reply.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    reply.stream = [this, key, next, current](devserver::StreamWriter& out) mutable {
        if (current && !out.send("event: note\ndata: " + *current + "\n\n")) return;
        auto quiet_since = std::chrono::steady_clock::now();
        for (;;) {
            std::vector<std::pair<std::string, std::string>> fresh;
            {
                std::lock_guard lock(mutex_);
                const auto& all = events_[key];
                for (; next < all.size(); ++next) fresh.push_back(all[next]);
            }
            for (const auto& [name, data] : fresh) {
                if (!out.send("event: " + name + "\ndata: " + data + "\n\n")) return;
                quiet_since = std::chrono::steady_clock::now();
            }
            if (std::chrono::steady_clock::now() - quiet_since > std::chrono::seconds(15)) {
                if (!out.send(": keep-alive\n\n")) return;
                quiet_since = std::chrono::steady_clock::now();
            }
            if (!out.pause(std::chrono::milliseconds(50))) return;
        }
    };
    return reply;
}

}  // namespace dev_server
