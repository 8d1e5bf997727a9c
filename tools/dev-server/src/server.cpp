#include "server.hpp"

#include "devserver/audio_socket.hpp"
#include "devserver/listen_stream.hpp"
#include "ids.hpp"
#include "note_rule.hpp"
#include "records.hpp"
#include "routes.hpp"
#include "sync/api/reminders.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

namespace dev_server {
namespace {

namespace api = client_core::sync::api;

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

// The routes, by method and path pattern ("*" takes any one segment, given to the handler in order).
struct DevServer::Routes {
    using Handle = std::function<Reply(const Received&, const Params&)>;
    struct Route {
        std::string method;
        std::vector<std::string> pattern;
        Handle handle;
    };
    std::vector<Route> routes;

    void add(std::string method, std::string_view pattern, Handle handle) {
        routes.push_back({std::move(method), segments(pattern), std::move(handle)});
    }
    // A table's routes, each answered with a Call; a signed-in route refuses anyone else.
    void add(RouteTable table, DevServer& server) {
        for (const dev_server::Route& route : table) {
            add(route.method, route.pattern, [&server, answer = route.answer](const Received& req, const Params& p) {
                Call call(server, req, p);
                if (const Open* open = std::get_if<Open>(&answer)) return (*open)(call);
                auto c = caller_of(call.db, req);
                if (!c) return unauthorized();
                return std::get<SignedIn>(answer)(call, *c);
            });
        }
    }

    // The route of the request and its parameters; a path that some route takes with another method is 405.
    const Route* find(const std::string& method, const std::vector<std::string>& path, Params& params,
                      bool& other_method) const {
        for (const Route& route : routes) {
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
};

// The audio socket: chunks and lines kept in the store and acknowledged once kept; the end of the audio
// may finish the meeting.
class DevServer::AudioWriter final : public devserver::AudioSink {
  public:
    explicit AudioWriter(DevServer& server) : server_(server) {}

    bool chunk(const std::string& meeting, const protocol::AudioChunk& chunk) override {
        std::lock_guard lock(server_.mutex_);
        server_.store_.keep_chunk(meeting, chunk);
        return true;
    }
    void end(const std::string& meeting) override {
        std::lock_guard lock(server_.mutex_);
        auto record = server_.store_.get<MeetingRecord>("meeting", meeting);
        if (!record) return;
        record->audio_ended = true;
        server_.store_.put("meeting", meeting, server_.store_.owner("meeting", meeting).value_or(""), *record);
        server_.log("audio in for meeting " + meeting);
        server_.finish_if_ready(meeting);
    }
    bool line(const std::string& meeting, const protocol::Transcript& line) override {
        std::lock_guard lock(server_.mutex_);
        server_.store_.keep_line(meeting, line);
        return true;
    }

  private:
    DevServer& server_;
};

// The transcription provider's stand-in: it recognizes no words; each five seconds of audio that is not
// silent gives one final line saying so.
class DevServer::LiveStand final : public devserver::ListenSink {
  public:
    std::vector<std::string> audio(std::span<const std::int16_t> pcm, std::size_t samples) override {
        for (std::int16_t s : pcm) energy_ += static_cast<double>(s) * s;
        window_ += pcm.size();
        std::vector<std::string> out;
        if (window_ >= kWindow) {
            const double rms = std::sqrt(energy_ / static_cast<double>(window_));
            const double end = static_cast<double>(samples) / 16000.0;
            if (rms > 300.0)
                out.push_back(devserver::listen_result("(speech: the development server transcribes no words)",
                                                       true, end - 5.0, 5.0, 1.0));
            window_ = 0;
            energy_ = 0;
        }
        return out;
    }
    std::vector<std::string> close_stream() override { return {}; }

  private:
    static constexpr std::size_t kWindow = 16000 * 5;
    std::size_t window_ = 0;
    double energy_ = 0;
};

DevServer::DevServer(Options options)
    : options_(std::move(options)),
      store_(options_.data),
      faults_(std::make_unique<Faults>(options_.faults)),
      routes_(std::make_unique<Routes>()) {
    Routes& r = *routes_;
    Store& db = store_;

    r.add(account_routes(), *this);
    r.add(team_routes(), *this);
    r.add(folder_routes(), *this);
    r.add(meeting_routes(), *this);
    r.add(reminder_routes(), *this);

    auto caller = [&db](const Received& req) { return caller_of(db, req); };

    // --- the server, its log line, its sockets ---
    devserver::HttpServer::Options http;
    http.port = options_.port;
    http.record = false;
    http_ = std::make_unique<devserver::HttpServer>(http);
    http_->otherwise([this](const Received& req) {
        const auto started = std::chrono::steady_clock::now();
        Params params;
        bool other_method = false;
        Reply reply;
        if (auto answer = faults_->take(req)) {
            reply = std::move(*answer);
        } else {
            std::lock_guard lock(mutex_);
            const Routes::Route* route = routes_->find(req.method, segments(req.path()), params, other_method);
            try {
                reply = route ? route->handle(req, params) : error(other_method ? 405 : 404, "no_route");
            } catch (const std::exception& e) {
                log(std::string("failed: ") + e.what());
                reply = error(500, "server");
            }
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              started);
        log(req.method + " " + req.path() + " " + std::to_string(reply.status) + (reply.stream ? " stream" : "") +
            " " + std::to_string(ms.count()) + "ms");
        return reply;
    });
    http_->on_upgrade(
        [this, caller](const devserver::WsRequest& req) -> std::optional<devserver::WsRefusal> {
            log("GET " + req.path + " upgrade");
            if (req.path == devserver::kListenPath) return devserver::admit_listen(req, kLiveToken);
            auto meeting = devserver::audio_socket_meeting(req.path);
            if (!meeting) return devserver::WsRefusal{404, R"({"error":"no_route"})"};
            std::lock_guard lock(mutex_);
            Received asked;
            asked.headers = {{"Authorization", req.header("authorization")}, {"X-Device-Id", req.header("x-device-id")}};
            auto c = caller(asked);
            if (!c) return devserver::WsRefusal{401, R"({"reason":"revoked"})"};
            auto record = store_.get<MeetingRecord>("meeting", *meeting);
            if (!record) return devserver::WsRefusal{404, R"({"error":"not_found"})"};
            return std::nullopt;
        },
        [this](devserver::WsPeer& peer, const devserver::WsRequest& req) {
            if (req.path == devserver::kListenPath) {
                LiveStand stand;
                devserver::serve_listen_stream(peer, stand);
                return;
            }
            AudioWriter writer(*this);
            devserver::serve_audio_socket(peer, devserver::audio_socket_meeting(req.path).value_or(""), writer);
        });
    log("development Core API on " + base_url() + ", state in " + (options_.data / "dev-server.sqlite").string());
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
