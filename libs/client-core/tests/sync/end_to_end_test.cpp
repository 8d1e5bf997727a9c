// A meeting recorded through a real MeetingSync, with its threads, against the local Core API, its audio
// socket and the live transcription provider: started, noted, its audio pushed and uploaded, ended and
// synced; then a "note" event on its watched stream brings the AI note and its title.
#include "meetings/store.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/core_api_fake.hpp"
#include "support/live_recorders.hpp"
#include "support/recording_listener.hpp"
#include "support/temp_dir.hpp"
#include "support/transcription_fake.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace client_core {
namespace {

using namespace std::chrono_literals;
using test::AudioSocketFake;
using test::eventually;
using test::TranscriptionFake;
using testing::Reply;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* kUntitled = "New note";
constexpr std::int64_t kStartedMs = 1'700'000'000'000;

std::string meeting_path(const std::string& rest = "") {
    return std::string("/meetings/") + kMeeting + rest;
}

TEST(SyncEndToEnd, ARecordedMeetingSyncsAndTakesItsAINote) {
    test::TempDir dir;
    const std::string path = (dir.path() / "pelmoset.sqlite").string();
    auto opened = meetings::MeetingStore::open(path);
    ASSERT_TRUE(opened.ok());
    std::shared_ptr<meetings::MeetingStore> store = *opened;
    // Read through the store itself: a second connection would make the store's writes busy.
    auto synced = [&] {
        auto ids = store->synced_stopped_ids();
        return ids.ok() && ids->contains(kMeeting);
    };

    TranscriptionFake provider;
    provider.on_audio([](std::size_t samples) {
        if (samples < 16000 || samples >= 16160) return std::vector<std::string>{};
        return std::vector<std::string>{
            TranscriptionFake::result("hello world", true, 0.0, 1.0, 0.95, {"en"})};
    });
    provider.on_close_stream({});

    AudioSocketFake audio;
    testing::CoreApiFake core;
    core.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.6.0","modules":{"meetings":"ok"}})"));
    core.on("GET", "/sessions/current", Reply::empty(204));
    core.on("GET", "/folders", Reply::json(200, "[]"));
    core.on("PUT", meeting_path(), Reply::json(200, R"({"ended":false})"));
    std::atomic<int> notes_version{0};
    core.on("PUT", meeting_path("/notes"), [&](const testing::Received&) {
        return Reply::json(200, R"({"notes_version":)" + std::to_string(++notes_version) + "}");
    });
    core.on("POST", meeting_path("/end"), Reply::empty(204));
    core.on("POST", meeting_path("/live-transcription/token"),
            Reply::json(200, R"({"url":")" + provider.url() + R"(","token":"live-token"})"));
    core.on("GET", meeting_path("/enhanced-notes"),
            Reply::json(200, R"({"state":"generating","body_version":0})"));
    // The event stream's thread may outlive this body when an assertion ends it early: it holds its flag.
    auto closing = std::make_shared<std::atomic<bool>>(false);
    core.on("GET", meeting_path("/events"), [closing](const testing::Received&) {
        Reply reply;
        reply.headers = {{"Content-Type", "text/event-stream"}};
        reply.stream = [closing](testing::StreamWriter& out) {
            if (!out.send(
                    ": connected\n\nevent: note\n"
                    R"(data: {"state":"ready","body":"# Summary","title":"Weekly planning","body_version":3})"
                    "\n\n"))
                return;
            while (!*closing && out.pause(20ms)) {
            }
        };
        return reply;
    });

    auto listener = std::make_shared<testing::RecordingListener>();
    auto transcripts = std::make_shared<test::RecordingTranscripts>();
    sync::worker::SyncOptions options;
    options.api = std::make_shared<sync::http::HttpCoreApi>(core.base_url());
    auto sync = std::make_unique<sync::worker::MeetingSync>(store, audio.base_url(), listener, transcripts,
                                                            std::make_shared<test::RecordingStatus>(),
                                                            live::LiveSource::cloud(), kUntitled, options);
    std::shared_ptr<sync::worker::Shared> shared = sync->shared();
    sync->set_session(meetings::Session{"session-1", "device-1"});
    ASSERT_TRUE(listener->wait_for("status_changed Available"));

    // Begin and announce the meeting; write notes under the default title.
    const auto started = utils::Timestamp::from_unix_millis(kStartedMs);
    ASSERT_TRUE(store->begin(kMeeting, kUntitled, started, "team", std::int16_t{60}));
    EXPECT_EQ(sync->start_meeting(kMeeting, started, "team"), sync::worker::RemoteStatus::Available);
    ASSERT_TRUE(store->update_notes(kMeeting, kUntitled, "Agenda: roadmap",
                                    utils::Timestamp::from_unix_millis(kStartedMs + 500), 0));

    // Two seconds of both channels in 10 ms blocks, as the capture pushes them.
    for (std::uint64_t at = 0; at < 96000; at += 480) {
        std::vector<float> block(480);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = 0.3f * static_cast<float>(std::sin(static_cast<double>(at + i) * 0.06));
        for (auto channel : {meetings::AudioChannel::Mic, meetings::AudioChannel::System})
            EXPECT_TRUE(sync->push_audio(kMeeting, channel, at, block));
    }
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() >= 2; }));

    // Stop: the meeting is saved and ended; its end goes once its audio and lines are out.
    meetings::MeetingRecord record;
    record.id = kMeeting;
    record.title = kUntitled;
    record.started_at = started;
    record.ended_at = utils::Timestamp::from_unix_millis(kStartedMs + 2000);
    record.duration = utils::Duration::from_millis(2000);
    record.notes = "Agenda: roadmap";
    record.team_id = "team";
    ASSERT_TRUE(store->save(record));
    (void)sync->end_meeting(kMeeting, *record.ended_at, *record.duration);
    ASSERT_TRUE(eventually(synced, 30s));

    EXPECT_FALSE(*store->has_spooled_audio(kMeeting));
    EXPECT_FALSE(*store->has_unsent_lines(kMeeting));
    std::size_t chunks = 0, ends = 0, lines = 0;
    for (const auto& e : audio.events()) {
        chunks += std::holds_alternative<AudioSocketFake::Chunk>(e);
        ends += std::holds_alternative<AudioSocketFake::End>(e);
        lines += std::holds_alternative<AudioSocketFake::Line>(e);
    }
    EXPECT_EQ(chunks, 20u);
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(lines, 2u);

    auto received = core.received();
    auto find = [&](const std::string& method, const std::string& target) {
        for (const auto& r : received)
            if (r.method == method && r.path() == target) return std::optional<testing::Received>(r);
        return std::optional<testing::Received>();
    };
    auto start = find("PUT", meeting_path());
    ASSERT_TRUE(start);
    EXPECT_NE(start->body.find(R"("utc_offset_minutes": 60)"), std::string::npos) << start->body;
    const bool notes_sent = std::any_of(received.begin(), received.end(), [](const testing::Received& r) {
        return r.path() == meeting_path("/notes") && r.body.find("Agenda: roadmap") != std::string::npos;
    });
    EXPECT_TRUE(notes_sent);
    auto end = find("POST", meeting_path("/end"));
    ASSERT_TRUE(end);
    EXPECT_NE(end->body.find(R"("ended_at_ms": 1700000002000)"), std::string::npos) << end->body;
    EXPECT_NE(end->body.find(R"("duration_ms": 2000)"), std::string::npos) << end->body;
    EXPECT_EQ(end->header("Authorization"), "Bearer session-1");

    // The AI note arrives on the watched stream and its title replaces the default one.
    sync->watch_meeting(kMeeting);
    ASSERT_TRUE(listener->wait_for(std::string("enhanced_notes_changed ") + kMeeting));
    ASSERT_TRUE(listener->wait_for(std::string("meeting_retitled ") + kMeeting));
    auto meeting = store->meeting(kMeeting);
    ASSERT_TRUE(meeting.ok() && meeting->has_value());
    EXPECT_EQ((*meeting)->title, "Weekly planning");
    auto note = store->enhanced_note(kMeeting);
    ASSERT_TRUE(note.ok() && note->has_value());
    EXPECT_EQ((*note)->body, "# Summary");
    // The new title goes to the server with the next notes send.
    ASSERT_TRUE(eventually([&] {
        for (const auto& r : core.received())
            if (r.path() == meeting_path("/notes") && r.body.find("Weekly planning") != std::string::npos)
                return true;
        return false;
    }));

    sync->unwatch_meeting(kMeeting);
    *closing = true;
    sync.reset();
    EXPECT_TRUE(shared->uploader->wait_stopped(10s));
    EXPECT_TRUE(shared->live->wait_threads_ended(10s));
    std::unique_lock lock(shared->flags_mutex);
    EXPECT_TRUE(shared->flags_cv.wait_for(lock, 10s, [&] { return shared->loop.ended; }));
}

}  // namespace
}  // namespace client_core
