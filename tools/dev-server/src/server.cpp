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

template <typename T>
std::optional<T> read(const Received& r) {
    auto body = protocol::json::read_body_from_str<T>(r.body);
    if (!body.ok()) return std::nullopt;
    return std::move(*body);
}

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

std::optional<std::string> query_value(const std::string& target, const std::string& key) {
    std::size_t q = target.find('?');
    if (q == std::string::npos) return std::nullopt;
    std::string_view query = std::string_view(target).substr(q + 1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (pair.starts_with(key + "=")) return devserver::percent_decode(pair.substr(key.size() + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::int64_t> query_number(const std::string& target, const std::string& key) {
    auto text = query_value(target, key);
    if (!text || text->empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        std::int64_t n = std::stoll(*text, &used);
        if (used != text->size()) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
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

    auto caller = [&db](const Received& req) { return caller_of(db, req); };

    // --- reminders, lists and suggestions ---
    auto list_known = [&db](const std::string& person, const std::optional<std::string>& list) {
        if (!list) return true;
        auto found = db.get<api::RemoteList>("list", *list);
        return found && !found->deleted && db.owner("list", *list) == person;
    };
    r.add("GET", "/reminders", [&db, caller](const Received& req, const Params&) {
        auto c = caller(req);
        if (!c) return unauthorized();
        const std::int64_t since = query_number(req.target, "since").value_or(0);
        const std::string& me = c->person.id;
        api::ReminderChanges out;
        out.reminders = db.all<api::RemoteReminder>("reminder", me, since);
        out.suggestions = db.all<api::RemoteSuggestion>("suggestion", me, since);
        out.lists = db.all<api::RemoteList>("list", me, since);
        out.list_suggestions = db.all<api::RemoteListSuggestion>("list_suggestion", me, since);
        out.move_suggestions = db.all<api::RemoteMoveSuggestion>("move_suggestion", me, since);
        out.cursor = std::max(since, db.last_change());
        return ok(out);
    });
    r.add("PUT", "/reminders/*", [&db, caller, list_known](const Received& req, const Params& p) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto body = read<api::ReminderPutBody>(req);
        if (!body) return bad_body();
        auto stored = db.get<api::RemoteReminder>("reminder", p[0]);
        if (stored && db.owner("reminder", p[0]) != c->person.id) return not_found();
        if (stored && (!body->base_version || *body->base_version != stored->version)) return json(409, protocol::json::to_json(*stored));
        if (!list_known(c->person.id, body->list_id)) return error(422, "list");
        api::RemoteReminder reminder = stored.value_or(api::RemoteReminder{});
        reminder.id = p[0];
        reminder.team_id = body->team_id;
        reminder.title = body->title;
        reminder.note = body->note;
        reminder.due_date = body->due_date;
        reminder.due_time = body->due_time;
        reminder.completed_at_ms = body->completed_at_ms;
        reminder.position = body->position;
        reminder.list_id = body->list_id;
        reminder.urgency = body->urgency;
        reminder.urgency_reason = body->urgency_reason;
        reminder.deleted = false;
        reminder.version += 1;
        db.put("reminder", p[0], c->person.id, reminder);
        return ok(reminder);
    });
    // A deletion is kept as a deleted copy, so the lists' changes carry it.
    auto delete_versioned = [&db, caller]<typename T>(const Received& req, const std::string& kind,
                                                                     const std::string& id, T*) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto stored = db.get<T>(kind, id);
        if (!stored || db.owner(kind, id) != c->person.id) return done();
        auto base = query_number(req.target, "base_version");
        if (!base || *base != stored->version) return json(409, protocol::json::to_json(*stored));
        stored->deleted = true;
        stored->version += 1;
        db.put(kind, id, c->person.id, *stored);
        return done();
    };
    r.add("DELETE", "/reminders/*", [delete_versioned](const Received& req, const Params& p) {
        return delete_versioned(req, "reminder", p[0], static_cast<api::RemoteReminder*>(nullptr));
    });
    r.add("POST", "/suggestions/*/accept", [&db, caller, list_known](const Received& req,
                                                                                  const Params& p) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto suggestion = db.get<api::RemoteSuggestion>("suggestion", p[0]);
        if (!suggestion || db.owner("suggestion", p[0]) != c->person.id) return not_found();
        if (suggestion->state != "pending") return json(409, "{}");
        auto body = read<api::SuggestionAcceptBody>(req);
        if (!body) return bad_body();
        if (!list_known(c->person.id, body->list_id)) return error(422, "list");
        api::RemoteReminder reminder;
        reminder.id = body->reminder_id;
        reminder.team_id = body->team_id;
        reminder.title = body->title;
        reminder.note = body->note;
        reminder.due_date = body->due_date;
        reminder.due_time = body->due_time;
        reminder.position = body->position;
        reminder.source = suggestion->source;
        reminder.source_keys = suggestion->source_keys;
        reminder.list_id = body->list_id;
        reminder.urgency = suggestion->urgency;
        reminder.urgency_reason = suggestion->urgency_reason;
        reminder.version = 1;
        db.put("reminder", reminder.id, c->person.id, reminder);
        suggestion->state = "accepted";
        suggestion->reminder_id = reminder.id;
        db.put("suggestion", p[0], c->person.id, *suggestion);
        return ok(reminder);
    });
    // Closes a pending offer of this kind; one already decided is 409.
    auto dismiss = [&db, caller]<typename T>(const Received& req, const std::string& kind,
                                                            const std::string& id, T*) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto offer = db.get<T>(kind, id);
        if (!offer || db.owner(kind, id) != c->person.id) return not_found();
        if (offer->state != "pending") return json(409, "{}");
        offer->state = "dismissed";
        db.put(kind, id, c->person.id, *offer);
        return done();
    };
    r.add("POST", "/suggestions/*/dismiss", [dismiss](const Received& req, const Params& p) {
        return dismiss(req, "suggestion", p[0], static_cast<api::RemoteSuggestion*>(nullptr));
    });
    auto name_taken = [&db](const std::string& person, const std::string& name, const std::string& except) {
        for (const api::RemoteList& l : db.all<api::RemoteList>("list", person))
            if (!l.deleted && !same_id(l.id, except) && l.name == name) return true;
        return false;
    };
    r.add("PUT", "/lists/*", [&db, caller, name_taken](const Received& req, const Params& p) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto body = read<api::ListPutBody>(req);
        if (!body) return bad_body();
        auto stored = db.get<api::RemoteList>("list", p[0]);
        if (stored && db.owner("list", p[0]) != c->person.id) return not_found();
        if (stored && (!body->base_version || *body->base_version != stored->version))
            return json(409, protocol::json::to_json(*stored));
        if (name_taken(c->person.id, body->name, p[0])) return error(422, "name_taken");
        api::RemoteList list = stored.value_or(api::RemoteList{});
        list.id = p[0];
        list.name = body->name;
        list.color = body->color;
        list.position = body->position;
        list.deleted = false;
        list.version += 1;
        db.put("list", p[0], c->person.id, list);
        return ok(list);
    });
    r.add("DELETE", "/lists/*", [delete_versioned](const Received& req, const Params& p) {
        return delete_versioned(req, "list", p[0], static_cast<api::RemoteList*>(nullptr));
    });
    r.add("POST", "/list-suggestions/*/accept", [&db, caller, name_taken](const Received& req,
                                                                                       const Params& p) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto offer = db.get<api::RemoteListSuggestion>("list_suggestion", p[0]);
        if (!offer || db.owner("list_suggestion", p[0]) != c->person.id) return not_found();
        if (offer->state != "pending") return json(409, "{}");
        auto body = read<api::ListSuggestionAcceptBody>(req);
        if (!body) return bad_body();
        if (name_taken(c->person.id, body->name, body->list_id)) return error(422, "name_taken");
        api::RemoteList list{body->list_id, body->name, body->color, 0, 1, false};
        db.put("list", list.id, c->person.id, list);
        offer->state = "accepted";
        offer->list_id = list.id;
        db.put("list_suggestion", p[0], c->person.id, *offer);
        return ok(list);
    });
    r.add("POST", "/list-suggestions/*/dismiss", [dismiss](const Received& req, const Params& p) {
        return dismiss(req, "list_suggestion", p[0], static_cast<api::RemoteListSuggestion*>(nullptr));
    });
    r.add("POST", "/move-suggestions/*/accept", [&db, caller](const Received& req, const Params& p) {
        auto c = caller(req);
        if (!c) return unauthorized();
        auto offer = db.get<api::RemoteMoveSuggestion>("move_suggestion", p[0]);
        if (!offer || db.owner("move_suggestion", p[0]) != c->person.id) return not_found();
        auto reminder = db.get<api::RemoteReminder>("reminder", offer->reminder_id);
        if (offer->state != "pending" || !reminder) return json(409, "{}");
        reminder->list_id = offer->list_id;
        reminder->version += 1;
        db.put("reminder", reminder->id, c->person.id, *reminder);
        offer->state = "accepted";
        db.put("move_suggestion", p[0], c->person.id, *offer);
        return ok(*reminder);
    });
    r.add("POST", "/move-suggestions/*/dismiss", [dismiss](const Received& req, const Params& p) {
        return dismiss(req, "move_suggestion", p[0], static_cast<api::RemoteMoveSuggestion*>(nullptr));
    });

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
