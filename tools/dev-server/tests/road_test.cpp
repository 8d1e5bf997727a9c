// The development server driven by the core's own clients: the account calls, the sync side's meeting
// calls and event stream, and the audio socket, on a free port of 127.0.0.1.
#include "account/account_api.hpp"
#include "audio/socket.hpp"
#include "audio_messages.hpp"
#include "note_rule.hpp"
#include "server.hpp"
#include "store.hpp"
#include "support/temp_dir.hpp"
#include "sync/events/parser.hpp"
#include "sync/http/core_api.hpp"

#include <gtest/gtest.h>
#include <opus.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using client_core::meetings::Session;
namespace account = client_core::account;
namespace api = client_core::sync::api;
namespace sock = client_core::audio::socket;

constexpr const char* kMeeting = "6f1c2b9e-0d3a-4c55-9a77-1b2c3d4e5f60";
constexpr std::int64_t kStartedMs = 1'760'000'000'000;

account::DeviceInfo device(const std::string& id) {
    return {id, "Workstation", "Linux", "Debian 12", "1.0.0", "en_US", "hw-" + id};
}

// Twenty-millisecond Opus frames of a tone, as the recorder encodes them.
std::vector<protocol::Bytes> opus_frames(std::size_t count, double hz) {
    int err = 0;
    OpusEncoder* enc = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &err);
    std::vector<protocol::Bytes> out;
    std::vector<float> pcm(960);
    for (std::size_t f = 0; f < count; ++f) {
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(f * 960 + i) / 48000));
        protocol::Bytes frame(1275);
        const int n = opus_encode_float(enc, pcm.data(), 960, frame.data(), static_cast<opus_int32>(frame.size()));
        frame.resize(static_cast<std::size_t>(std::max(n, 0)));
        out.push_back(std::move(frame));
    }
    opus_encoder_destroy(enc);
    return out;
}

std::size_t decoded_samples(const std::vector<protocol::Bytes>& frames) {
    int err = 0;
    OpusDecoder* dec = opus_decoder_create(48000, 1, &err);
    std::vector<float> pcm(5760);
    std::size_t total = 0;
    for (const protocol::Bytes& f : frames) {
        const int n = opus_decode_float(dec, f.data(), static_cast<opus_int32>(f.size()), pcm.data(), 5760, 0);
        if (n > 0) total += static_cast<std::size_t>(n);
    }
    opus_decoder_destroy(dec);
    return total;
}

// Reads a meeting's event stream on its own thread until it sees a "note" event that is no longer
// generating, or the wait runs out (the stream is then interrupted).
class NoteWatch {
  public:
    NoteWatch(const client_core::sync::http::HttpCoreApi& core, const Session& session) {
        auto opened = core.events(session, kMeeting);
        if (!opened.ok()) return;
        stream_.emplace(std::move(*opened));
        reader_ = std::thread([this] {
            client_core::sync::events::EventParser parser;
            std::string line;
            while (stream_->read_line(line) == api::EventStream::Next::Line) {
                auto fed = parser.feed(line);
                line.clear();
                if (!fed.event) continue;
                names_.push_back(fed.event->name);
                if (fed.event->name != "note") continue;
                auto note = api::parse_note_event(fed.event->data);
                if (note && note->state != client_core::meetings::EnhancedState::Generating) {
                    note_ = note;
                    break;
                }
            }
            done_ = true;
        });
    }
    ~NoteWatch() {
        if (stream_) stream_->interrupt();
        if (reader_.joinable()) reader_.join();
    }
    bool opened() const { return stream_.has_value(); }

    // The note, once seen within the wait.
    std::optional<client_core::meetings::EnhancedNote> wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        if (!done_) stream_->interrupt();
        reader_.join();
        return note_;
    }
    const std::vector<std::string>& names() const { return names_; }

  private:
    std::optional<api::EventStream> stream_;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::optional<client_core::meetings::EnhancedNote> note_;
    std::vector<std::string> names_;
};

class DevServerRoad : public ::testing::Test {
  protected:
    void start() {
        dev_server::DevServer::Options options;
        options.data = data.path();
        options.port = 0;
        options.min_client_version = "0.9.0";
        options.log = false;
        server = std::make_unique<dev_server::DevServer>(options);
        core = std::make_unique<client_core::sync::http::HttpCoreApi>(server->base_url());
        accounts = std::make_unique<account::AccountApi>(server->base_url());
    }
    void SetUp() override { start(); }

    Session sign_in(const std::string& login, const std::string& device_id, bool* created = nullptr) {
        auto signed_in =
            accounts->sign_in({account::Provider::Dev, login, "", std::nullopt, device(device_id)});
        EXPECT_TRUE(signed_in.ok());
        if (!signed_in.ok()) return {};
        if (created) *created = signed_in->created;
        return {signed_in->session_id, device_id};
    }

    // Waits for the acknowledgement of every sent chunk and line.
    static bool acknowledged(sock::AudioSocket& socket, std::size_t chunks, std::size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((chunks > 0 || lines > 0) && std::chrono::steady_clock::now() < deadline) {
            auto got = socket.receive(50ms);
            if (!got.ok()) return false;
            if (auto* b = std::get_if<sock::Binary>(&*got)) {
                if (protocol::decode_server(protocol::ByteView(b->bytes.data(), b->bytes.size())).ok()) --chunks;
            } else if (auto* t = std::get_if<sock::Text>(&*got)) {
                if (protocol::decode_server_text(t->text).ok()) --lines;
            }
        }
        return chunks == 0 && lines == 0;
    }

    client_core::test::TempDir data;
    std::unique_ptr<dev_server::DevServer> server;
    std::unique_ptr<client_core::sync::http::HttpCoreApi> core;
    std::unique_ptr<account::AccountApi> accounts;
};

TEST_F(DevServerRoad, OneMeetingFromSignInToItsNoteAndSuggestion) {
    bool created = false;
    const Session session = sign_in("ada@example.com", "device-a", &created);
    EXPECT_TRUE(created);
    auto me = accounts->me(session);
    ASSERT_TRUE(me.ok());
    ASSERT_EQ(me->teams.size(), 1u);
    const std::string team = me->teams[0].id;

    auto health = core->health(session);
    ASSERT_TRUE(health.ok());
    EXPECT_EQ(health->min_client_version, "0.9.0");
    EXPECT_TRUE(health->meetings_ok);

    auto started = core->start(session, kMeeting, kStartedMs, team, std::int16_t{60});
    ASSERT_TRUE(started.ok());
    EXPECT_FALSE(*started);
    auto notes = core->put_notes(session, kMeeting, {"Planning", "Agenda: roadmap", 0});
    ASSERT_TRUE(notes.ok());
    EXPECT_EQ(std::get<api::NotesSent>(*notes).notes_version, 1);
    auto generating = core->enhanced_notes(session, kMeeting);
    ASSERT_TRUE(generating.ok());
    EXPECT_EQ(generating->state, client_core::meetings::EnhancedState::Generating);

    NoteWatch watch(*core, session);
    ASSERT_TRUE(watch.opened());

    // Half a second of each channel in five chunks, and three committed lines, one of them a task.
    sock::WebSocketConnector connector(server->base_url());
    auto socket = connector.connect(kMeeting, session);
    ASSERT_TRUE(socket.ok());
    std::size_t chunks = 0;
    for (auto channel : {protocol::Channel::Mic, protocol::Channel::System}) {
        std::vector<protocol::Bytes> frames = opus_frames(25, channel == protocol::Channel::Mic ? 220 : 440);
        for (std::uint64_t seq = 0; seq < 5; ++seq) {
            const auto first = frames.begin() + static_cast<std::ptrdiff_t>(seq * 5);
            protocol::AudioChunk chunk{channel, seq, seq * 4800, std::vector<protocol::Bytes>(first, first + 5)};
            ASSERT_TRUE((*socket)->send(protocol::encode_client(chunk)).ok());
            ++chunks;
        }
    }
    const std::vector<protocol::Transcript> lines{
        {protocol::Channel::Mic, 0, 0, 9600, "Welcome to the roadmap review everyone", true, 0.9f, "en"},
        {protocol::Channel::System, 0, 9600, 19200, "Thanks, glad to be here", true, 0.8f, "en"},
        {protocol::Channel::Mic, 1, 19200, 24000, "Remind me to send the slides on Friday.", true, 0.9f, "en"},
        {protocol::Channel::System, 1, 24000, 24000, "not yet final", false, std::nullopt, std::nullopt},
    };
    for (const auto& line : lines) ASSERT_TRUE((*socket)->send_text(protocol::encode_client_text(line)).ok());
    ASSERT_TRUE(acknowledged(**socket, chunks, lines.size()));

    ASSERT_TRUE(core->end(session, kMeeting, kStartedMs + 500, 500).ok());
    ASSERT_TRUE((*socket)->send(protocol::encode_client(protocol::End{})).ok());

    auto note = watch.wait(10s);
    ASSERT_TRUE(note) << "no note on the event stream";
    EXPECT_EQ(note->state, client_core::meetings::EnhancedState::Ready);
    EXPECT_EQ(note->title, std::optional<std::string>("Welcome to the roadmap review everyone"));
    ASSERT_TRUE(note->body);
    EXPECT_NE(note->body->find(dev_server::kStandInNotice), std::string::npos);
    EXPECT_NE(note->body->find("## You\n\n- Welcome to the roadmap review everyone\n- Remind me"), std::string::npos);
    EXPECT_NE(note->body->find("## Others\n\n- Thanks, glad to be here\n"), std::string::npos);
    EXPECT_EQ(note->body->find("not yet final"), std::string::npos);
    EXPECT_NE(std::find(watch.names().begin(), watch.names().end(), "transcript"), watch.names().end());

    auto transcript = core->transcript(session, kMeeting);
    ASSERT_TRUE(transcript.ok());
    EXPECT_TRUE(transcript->closed);
    EXPECT_EQ(transcript->lines.size(), 3u);

    auto changes = core->reminder_changes(session, 0);
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes->suggestions.size(), 1u);
    EXPECT_EQ(changes->suggestions[0].title, "Send the slides on Friday");
    EXPECT_EQ(changes->suggestions[0].state, "pending");
    EXPECT_EQ(changes->suggestions[0].source.id, std::optional<std::string>(kMeeting));
    auto later = core->reminder_changes(session, changes->cursor);
    ASSERT_TRUE(later.ok());
    EXPECT_TRUE(later->suggestions.empty());

    // The Opus chunks are kept as sent: each channel decodes to its half second.
    dev_server::Store copy(data.path());
    for (auto channel : {protocol::Channel::Mic, protocol::Channel::System}) {
        dev_server::Store::ChannelAudio audio = copy.audio(kMeeting, channel);
        EXPECT_EQ(audio.chunks, 5u);
        EXPECT_EQ(audio.next_seq, 5u);
        EXPECT_EQ(decoded_samples(audio.frames), 24000u);
    }
}

TEST_F(DevServerRoad, TheNotesOfAnotherVersionComeBackAsTheServersCopy) {
    const Session session = sign_in("ada@example.com", "device-a");
    const std::string team = accounts->me(session)->teams.at(0).id;
    ASSERT_TRUE(core->start(session, kMeeting, kStartedMs, team, std::nullopt).ok());
    ASSERT_TRUE(core->put_notes(session, kMeeting, {"One", "first", 0}).ok());
    auto stale = core->put_notes(session, kMeeting, {"Two", "second", 0});
    ASSERT_TRUE(stale.ok());
    const auto& stored = std::get<api::NotesStored>(*stale).notes;
    EXPECT_EQ(stored.notes, "first");
    EXPECT_EQ(stored.notes_version, 1);
}

// A placement is answered with the placement kept: an answer without one tells the client that the meeting
// is no longer filed for this person, and the client drops its copy.
TEST_F(DevServerRoad, APlacementIsAnsweredWithThePlacementKept) {
    const Session session = sign_in("ada@example.com", "device-a");
    const std::string team = accounts->me(session)->teams.at(0).id;
    ASSERT_TRUE(core->start(session, kMeeting, kStartedMs, team, std::nullopt).ok());
    for (const std::optional<std::string>& folder :
         {std::optional<std::string>{}, std::optional<std::string>{"f1"}}) {
        auto placed = core->place(session, kMeeting, {team, folder});
        ASSERT_TRUE(placed.ok());
        ASSERT_TRUE(placed->has_value()) << "answered without a placement";
        EXPECT_EQ(**placed, (api::Placement{team, folder}));
    }
}

// A deleted folder's meetings stay in the team, filed in no folder: a pull does not file them in a folder
// that is gone.
TEST_F(DevServerRoad, ADeletedFoldersMeetingsStayInTheTeam) {
    const Session session = sign_in("ada@example.com", "device-a");
    const std::string team = accounts->me(session)->teams.at(0).id;
    auto folder = accounts->create_folder(session, team, "Plans", 0x3F6FD8);
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(core->start(session, kMeeting, kStartedMs, team, std::nullopt).ok());
    ASSERT_TRUE(core->place(session, kMeeting, {team, folder->id}).ok());
    ASSERT_TRUE(accounts->delete_folder(session, folder->id).ok());
    auto meetings = core->list_meetings(session);
    ASSERT_TRUE(meetings.ok());
    ASSERT_EQ(meetings->size(), 1u);
    EXPECT_EQ((*meetings)[0].team_id, team);
    EXPECT_EQ((*meetings)[0].folder_id, std::nullopt);
}

TEST_F(DevServerRoad, AnUnknownSessionIsRefusedEverywhere) {
    const Session stranger{"no-such-session", "device-a"};
    auto me = accounts->me(stranger);
    ASSERT_FALSE(me.ok());
    EXPECT_EQ(me.error().kind(), account::AccountError::Kind::Unauthorized);
    EXPECT_EQ(me.error().reason(), api::EndReason::Revoked);
    auto started = core->start(stranger, kMeeting, kStartedMs, "", std::nullopt);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().kind(), api::CoreApiError::Kind::Unauthorized);
    sock::WebSocketConnector connector(server->base_url());
    auto socket = connector.connect(kMeeting, stranger);
    ASSERT_FALSE(socket.ok());
    EXPECT_EQ(socket.error().kind(), client_core::audio::socket::SocketError::Kind::SessionRefused);

    // Another device's id with a real session is refused too.
    const Session session = sign_in("ada@example.com", "device-a");
    EXPECT_FALSE(accounts->me({session.session_id, "device-b"}).ok());
}

TEST_F(DevServerRoad, TheStateOutlivesTheServer) {
    const Session session = sign_in("ada@example.com", "device-a");
    const std::string team = accounts->me(session)->teams.at(0).id;
    ASSERT_TRUE(core->start(session, kMeeting, kStartedMs, team, std::nullopt).ok());
    ASSERT_TRUE(core->put_notes(session, kMeeting, {"Kept", "across restarts", 0}).ok());

    server.reset();
    start();
    bool created = true;
    const Session again = sign_in("ada@example.com", "device-a", &created);
    EXPECT_FALSE(created);
    auto meetings = core->list_meetings(again);
    ASSERT_TRUE(meetings.ok());
    ASSERT_EQ(meetings->size(), 1u);
    EXPECT_EQ((*meetings)[0].title, "Kept");
    EXPECT_EQ((*meetings)[0].notes_version, 1);
    EXPECT_TRUE(accounts->me(session).ok()) << "the first session is still signed in";
}

// A server compares identifiers as UUIDs: the application sends meeting identifiers in upper case and
// team identifiers in lower case, and a meeting begun in one spelling is found in the other.
TEST_F(DevServerRoad, AnIdentifierMatchesInEitherCase) {
    const auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        return text;
    };
    const Session session = sign_in("ada@example.com", "device-a");
    const std::string team = accounts->me(session)->teams.at(0).id;
    struct Case {
        std::string begun;
        std::string asked;
    };
    const Case cases[] = {
        {upper("0b1c2d3e-4f50-4a61-8b72-000000000001"), "0b1c2d3e-4f50-4a61-8b72-000000000001"},
        {"0b1c2d3e-4f50-4a61-8b72-00000000000a", upper("0b1c2d3e-4f50-4a61-8b72-00000000000a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begun + " asked as " + c.asked);
        ASSERT_TRUE(core->start(session, c.begun, kStartedMs, upper(team), std::nullopt).ok());
        auto notes = core->put_notes(session, c.asked, {"Either case", "notes", 0});
        ASSERT_TRUE(notes.ok());
        EXPECT_EQ(std::get<api::NotesSent>(*notes).notes_version, 1);
        auto placed = core->place(session, c.asked, {upper(team), std::nullopt});
        ASSERT_TRUE(placed.ok());
        EXPECT_TRUE(placed->has_value());

        std::vector<std::string> removed;
        ASSERT_TRUE(accounts
                        ->delete_meeting(
                            session, [&removed](const std::string& id) { removed.push_back(id); }, c.asked)
                        .ok());
        EXPECT_EQ(removed, std::vector<std::string>{c.asked});
        auto meetings = core->list_meetings(session);
        ASSERT_TRUE(meetings.ok());
        EXPECT_TRUE(meetings->empty()) << "the server still holds the meeting";
        EXPECT_FALSE(core->enhanced_notes(session, c.begun).ok());
    }
}

TEST(DevServerNoteRule, ALineReadsAsATaskByItsOpening) {
    struct Case {
        const char* line;
        std::optional<std::string> task;
    };
    const Case cases[] = {
        {"Remind me to call the bank.", "Call the bank"},
        {"OK, let's book the room for Tuesday", "Book the room for Tuesday"},
        {"We need to ship the fix!", "Ship the fix"},
        {"I'll send the invoice", "Send the invoice"},
        {"Please", std::nullopt},
        {"The release went well", std::nullopt},
        {"Nobody said remember to", std::nullopt},
        {"complete sentences mention please in the middle", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(dev_server::task_of(c.line), c.task) << c.line;
}

TEST(DevServerNoteRule, NoCommittedLineGivesNoNote) {
    EXPECT_FALSE(dev_server::derive_note({}));
    EXPECT_FALSE(dev_server::derive_note({{protocol::Channel::Mic, 0, 0, 10, "draft", false, {}, {}}}));
}

}  // namespace
