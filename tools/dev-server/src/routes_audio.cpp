// The sockets beside the routes: a meeting's audio socket, kept in the store, and the transcription
// provider's stream, answered by a stand-in.
#include "devserver/audio_socket.hpp"
#include "devserver/listen_stream.hpp"
#include "routes.hpp"

#include <cmath>

namespace dev_server {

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
        server_.store_.put("meeting", meeting, server_.store_.owner("meeting", meeting).value_or(""),
                           *record);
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
                out.push_back(devserver::listen_result(
                    "(speech: the development server transcribes no words)", true, end - 5.0, 5.0, 1.0));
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

std::optional<devserver::WsRefusal> DevServer::admit_socket(const devserver::WsRequest& req) {
    log("GET " + req.path + " upgrade");
    if (req.path == devserver::kListenPath) return devserver::admit_listen(req, kLiveToken);
    auto meeting = devserver::audio_socket_meeting(req.path);
    if (!meeting) return devserver::WsRefusal{404, R"({"error":"no_route"})"};
    std::lock_guard lock(mutex_);
    Received asked;
    asked.headers = {{"Authorization", req.header("authorization")},
                     {"X-Device-Id", req.header("x-device-id")}};
    auto c = caller_of(store_, asked);
    if (!c) return devserver::WsRefusal{401, R"({"reason":"revoked"})"};
    auto record = store_.get<MeetingRecord>("meeting", *meeting);
    if (!record) return devserver::WsRefusal{404, R"({"error":"not_found"})"};
    return std::nullopt;
}

void DevServer::serve_socket(devserver::WsPeer& peer, const devserver::WsRequest& req) {
    if (req.path == devserver::kListenPath) {
        LiveStand stand;
        devserver::serve_listen_stream(peer, stand);
        return;
    }
    AudioWriter writer(*this);
    devserver::serve_audio_socket(peer, devserver::audio_socket_meeting(req.path).value_or(""), writer);
}

}  // namespace dev_server
