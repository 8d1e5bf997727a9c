// The local development Core API: every call the core makes, on 127.0.0.1, with its state in a SQLite file
// under the data folder. The HTTP calls, the meeting event stream, the audio socket and a transcription
// provider's stream share one port. When a meeting has ended and its audio is in, the server closes the
// transcript and writes the development stand-in of the AI note (note_rule.hpp), announced on the stream.
#pragma once

#include "devserver/http_server.hpp"
#include "faults.hpp"
#include "store.hpp"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dev_server {

namespace devserver = client_core::devserver;

class DevServer {
  public:
    struct Options {
        std::filesystem::path data;  // the folder of the state file
        std::uint16_t port = 8080;   // 0: any free port
        std::string min_client_version = "0.0.0";
        std::string web_url = "http://127.0.0.1:3000";  // the host of join links
        bool log = true;                                // one line per request on standard error
        bool faults = false;  // takes POST /dev/faults (faults.hpp); the tests' own answers
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    std::string base_url() const { return http_->base_url(); }
    std::uint16_t port() const { return http_->port(); }
    // Answers given in place of the server's own, for tests (faults.hpp).
    Faults& faults() { return *faults_; }

  private:
    friend class Call;  // a route's view of the server (routes.hpp)
    struct Routes;
    class AudioWriter;
    class LiveStand;

    // The fault hook, then the route; one line in the log.
    devserver::Reply dispatch(const devserver::Received& request);
    // The audio and transcription sockets (routes_audio.cpp).
    std::optional<devserver::WsRefusal> admit_socket(const devserver::WsRequest& request);
    void serve_socket(devserver::WsPeer& peer, const devserver::WsRequest& request);

    void log(const std::string& line) const;
    // Appends an event to the meeting's stream; every open stream of the meeting sends it.
    void announce(const std::string& meeting, std::string name, std::string data);
    // Closes the transcript and writes the note once the meeting has ended and its audio is in.
    void finish_if_ready(const std::string& meeting);
    devserver::Reply event_stream(const std::string& meeting);

    Options options_;
    mutable std::mutex mutex_;  // every call on store_ and events_
    Store store_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> events_;
    std::unique_ptr<Faults> faults_;
    std::unique_ptr<Routes> routes_;
    std::unique_ptr<devserver::HttpServer> http_;  // last: stopped before what its handlers use goes
};

}  // namespace dev_server
