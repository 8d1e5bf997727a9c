#include "RoadServer.hpp"

#include "audio/socket.hpp"
#include "audio_messages.hpp"
#include "note_rule.hpp"
#include "records.hpp"
#include "server.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"

#include <opus.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace road {
namespace {

using namespace std::chrono_literals;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Runs `read` on a fresh store of the folder; the server may be writing, so a failed read is tried again
// for about a second.
template <class Read>
auto reading(const std::filesystem::path& data, Read read) {
    for (int attempt = 0;; ++attempt) {
        try {
            const dev_server::Store store(data);
            return read(store);
        } catch (const std::exception&) {
            if (attempt >= 20) throw;
            std::this_thread::sleep_for(50ms);
        }
    }
}

std::optional<dev_server::MeetingRecord> recordOf(const dev_server::Store& store, const std::string& id) {
    for (dev_server::MeetingRecord& record : store.all<dev_server::MeetingRecord>("meeting")) {
        if (lower(record.meeting.meeting_id) == lower(id)) return std::move(record);
    }
    return std::nullopt;
}

}  // namespace

struct RoadServer::Running {
    explicit Running(dev_server::DevServer::Options options) : server(std::move(options)) {}
    dev_server::DevServer server;
};

RoadServer::RoadServer(const std::filesystem::path& data, std::uint16_t port) {
    dev_server::DevServer::Options options;
    options.data = data;
    options.port = port;
    running_ = std::make_unique<Running>(std::move(options));
}

RoadServer::~RoadServer() = default;

std::string RoadServer::baseURL() const {
    return running_->server.base_url();
}

std::uint16_t RoadServer::port() const {
    return running_->server.port();
}

void RoadServer::answerNext(const std::string& method, const std::string& path, unsigned status,
                            const std::string& body) {
    running_->server.faults().answer_next(dev_server::Fault{method, path, status, body, {}});
}

std::size_t RoadServer::clearAnswers() {
    const std::size_t pending = running_->server.faults().pending();
    running_->server.faults().clear();
    return pending;
}

std::optional<ServerMeeting> ServerCopy::meeting(const std::string& id) const {
    return reading(data_, [&](const dev_server::Store& store) -> std::optional<ServerMeeting> {
        std::optional<dev_server::MeetingRecord> record = recordOf(store, id);
        if (!record) return std::nullopt;
        const auto& m = record->meeting;
        return ServerMeeting{m.meeting_id,
                             m.title,
                             m.notes,
                             m.ended_at_ms,
                             m.duration_ms,
                             record->ended,
                             record->audio_ended,
                             record->closed,
                             record->enhanced.state,
                             record->enhanced.title,
                             record->enhanced.body};
    });
}

ServerChannel ServerCopy::channel(const std::string& meetingID, const std::string& channel) const {
    const std::optional<protocol::Channel> which = protocol::parse_channel(channel);
    if (!which) return {};
    const dev_server::Store::ChannelAudio audio = reading(data_, [&](const dev_server::Store& store) {
        const std::optional<dev_server::MeetingRecord> record = recordOf(store, meetingID);
        return record ? store.audio(record->meeting.meeting_id, *which) : dev_server::Store::ChannelAudio{};
    });
    ServerChannel out{audio.chunks, audio.next_seq, audio.end_sample, {}, 0};
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    if (error != OPUS_OK) return out;
    std::vector<float> frame(5760);
    for (const protocol::Bytes& packet : audio.frames) {
        const int n = opus_decode_float(decoder, packet.data(), static_cast<opus_int32>(packet.size()),
                                        frame.data(), static_cast<int>(frame.size()), 0);
        if (n <= 0) {
            ++out.undecodable;
            continue;
        }
        out.pcm.insert(out.pcm.end(), frame.begin(), frame.begin() + n);
    }
    opus_decoder_destroy(decoder);
    return out;
}

std::vector<Line> ServerCopy::committedLines(const std::string& meetingID) const {
    return reading(data_, [&](const dev_server::Store& store) {
        std::vector<Line> out;
        const std::optional<dev_server::MeetingRecord> record = recordOf(store, meetingID);
        if (!record) return out;
        for (const protocol::Transcript& line : store.committed_lines(record->meeting.meeting_id)) {
            out.push_back({std::string(protocol::channel_name(line.channel)), line.line_seq,
                           line.start_sample, line.text});
        }
        return out;
    });
}

std::vector<std::string> ServerCopy::suggestions(const std::string& meetingID) const {
    return reading(data_, [&](const dev_server::Store& store) {
        std::vector<std::string> out;
        for (const auto& s : store.all<client_core::sync::api::RemoteSuggestion>("suggestion")) {
            if (s.source.id && lower(*s.source.id) == lower(meetingID)) out.push_back(s.title);
        }
        return out;
    });
}

bool ServerCopy::hasSession(const std::string& sessionID) const {
    return reading(data_, [&](const dev_server::Store& store) {
        return store.get<dev_server::SessionRecord>("session", sessionID).has_value();
    });
}

std::optional<std::string> sendCommittedLine(const std::string& baseURL, const std::string& meetingID,
                                             const std::string& sessionID, const std::string& deviceID,
                                             const Line& line) {
    namespace sock = client_core::audio::socket;
    const std::optional<protocol::Channel> channel = protocol::parse_channel(line.channel);
    if (!channel) return "no channel " + line.channel;
    sock::WebSocketConnector connector(baseURL);
    auto socket = connector.connect(meetingID, sock::Session{sessionID, deviceID});
    if (!socket.ok()) return "the audio socket did not open";
    const protocol::Transcript sent{
        *channel, line.seq, line.startSample, line.startSample + 96000, line.text, true, 0.9f, "en"};
    if (!(*socket)->send_text(protocol::encode_client_text(sent)).ok()) return "the line was not sent";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto got = (*socket)->receive(50ms);
        if (!got.ok()) return "the audio socket closed before the acknowledgement";
        const auto* text = std::get_if<sock::Text>(&*got);
        if (!text) continue;
        auto ack = protocol::decode_server_text(text->text);
        if (ack.ok()) return std::nullopt;
    }
    return "no acknowledgement within 10 s";
}

std::string standInNotice() {
    return dev_server::kStandInNotice;
}

}  // namespace road
