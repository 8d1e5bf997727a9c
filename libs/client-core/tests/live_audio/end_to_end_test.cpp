// A recorded meeting on a file store, end to end: the intake spools Opus chunks that the uploader sends
// to the Core API's audio socket, while the live manager streams the same audio to the provider through
// the cloud transcriber and the committed lines come back, are stored and uploaded.
#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "audio/uploader.hpp"
#include "live/manager.hpp"
#include "live/source.hpp"
#include "meetings/store.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/core_api_fake.hpp"
#include "support/live_recorders.hpp"
#include "support/temp_dir.hpp"
#include "support/transcription_fake.hpp"
#include "sync/http/core_api.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client_core {
namespace {

using namespace std::chrono_literals;
using protocol::Channel;
using test::AudioSocketFake;
using test::eventually;
using test::TranscriptionFake;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

TEST(EndToEnd, ARecordedMeetingUploadsAndTranscribes) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "pelmoset.sqlite").string());
    ASSERT_TRUE(opened.ok());
    std::shared_ptr<meetings::MeetingStore> db = *opened;
    ASSERT_TRUE(db->begin(kMeeting, "Weekly", utils::Timestamp::from_unix_millis(1'700'000'000'000), "team",
                          std::nullopt));
    ASSERT_TRUE(db->mark_remote_open(kMeeting));
    std::shared_ptr<audio::SpoolStore> spool = audio::spool_store(db);

    auto slot = std::make_shared<sync::api::SessionSlot>();
    slot->set(meetings::Session{"session-1", "device-1"});

    TranscriptionFake provider;
    provider.on_audio([](std::size_t samples) {
        // Each stream hears its first second once (blocks of 160 samples at 16 kHz).
        if (samples < 16000 || samples >= 16160) return std::vector<std::string>{};
        return std::vector<std::string>{
            TranscriptionFake::result("hello", false, 0.0, 0.5),
            TranscriptionFake::result("hello world", true, 0.0, 1.0, 0.95, {"en"})};
    });
    provider.on_close_stream({TranscriptionFake::result("goodbye", true, 1.0, 0.5, 0.9, {"en"})});

    testing::CoreApiFake core;
    core.on("POST", std::string("/meetings/") + kMeeting + "/live-transcription/token",
            testing::Reply::json(200, R"({"url":")" + provider.url() + R"(","token":"live-token"})"));
    auto api = std::make_shared<sync::http::HttpCoreApi>(core.base_url());

    AudioSocketFake server;
    auto intake = std::make_shared<audio::Intake>(spool);
    auto transcripts = std::make_shared<test::RecordingTranscripts>();
    auto statuses = std::make_shared<test::RecordingStatus>();
    std::shared_ptr<audio::uploader::Uploader> uploader;
    std::atomic<int> uploaded{0};
    std::atomic<int> released{0};
    auto manager = std::make_shared<live::manager::LiveManager>(
        live::transcriber_for(live::LiveSource::cloud(), api, core.base_url()), spool, slot, transcripts,
        statuses, [&] { uploader->wake(); },
        [&] {
            ++released;
            uploader->wake();
        });
    uploader = std::make_shared<audio::uploader::Uploader>(
        std::make_shared<audio::socket::WebSocketConnector>(server.base_url()), spool, intake, slot,
        [manager](const std::string& id) { return manager->holds(id); },
        [](const meetings::Session&, sync::api::EndReason) {});
    uploader->spawn([&] { ++uploaded; });
    intake->on_written([weak = std::weak_ptr(uploader)] {
        if (auto up = weak.lock()) up->wake();
    });

    // Two seconds of both channels in 10 ms blocks, as the capture pushes them.
    for (std::uint64_t at = 0; at < 96000; at += 480) {
        std::vector<float> block(480);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = 0.3f * static_cast<float>(std::sin((at + i) * 0.06));
        for (Channel channel : {Channel::Mic, Channel::System}) {
            EXPECT_TRUE(intake->push(kMeeting, channel, at, block));
            manager->push(kMeeting, channel, at, block);
        }
        uploader->wake();
    }
    ASSERT_TRUE(provider.wait_for([&] { return provider.pcm().size() >= 2 * 32000 - 64; }));
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() >= 4; }));

    // Stop: the recording is saved, the intake flushes, the live channels finish.
    meetings::MeetingRecord record;
    record.id = kMeeting;
    record.title = "Weekly";
    record.started_at = utils::Timestamp::from_unix_millis(1'700'000'000'000);
    record.ended_at = utils::Timestamp::from_unix_millis(1'700'000'002'000);
    record.duration = utils::Duration::from_millis(2000);
    record.team_id = "team";
    ASSERT_TRUE(db->save(record));
    intake->finish(kMeeting);
    auto finishing = std::chrono::steady_clock::now();
    manager->finish_meeting(kMeeting);
    uploader->wake();
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - finishing, 3s);
    EXPECT_EQ(provider.close_streams(), 2);

    ASSERT_TRUE(eventually([&] { return uploaded == 1; }, 20s));
    EXPECT_FALSE(*spool->has_spooled_audio(kMeeting));
    EXPECT_FALSE(*spool->has_unsent_lines(kMeeting));
    EXPECT_FALSE(intake->holds(kMeeting));

    // The server got every chunk in the order Mic 0, System 0, Mic 1, …, then the end and both channels'
    // committed lines.
    auto events = server.events();
    std::vector<std::pair<Channel, std::uint64_t>> chunks;
    std::size_t ends = 0;
    std::vector<protocol::Transcript> lines;
    for (const auto& e : events) {
        if (auto* c = std::get_if<AudioSocketFake::Chunk>(&e))
            chunks.emplace_back(c->chunk.channel, c->chunk.seq);
        if (std::holds_alternative<AudioSocketFake::End>(e)) ++ends;
        if (auto* l = std::get_if<AudioSocketFake::Line>(&e)) lines.push_back(l->line);
    }
    ASSERT_EQ(chunks.size(), 20u);  // 2 s per channel in chunks of 200 ms
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].first, i % 2 == 0 ? Channel::Mic : Channel::System);
        EXPECT_EQ(chunks[i].second, i / 2);
    }
    EXPECT_EQ(ends, 1u);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "hello world");
    EXPECT_EQ(lines[0].language, "en");
    EXPECT_EQ(lines[0].end_sample, 48000u);
    auto transcript = db->transcript(kMeeting);
    ASSERT_TRUE(transcript.ok());
    EXPECT_EQ(transcript->size(), 4u);
    EXPECT_EQ(statuses->of(kMeeting).front(), live::LiveStatus::Connecting);
    EXPECT_EQ(statuses->of(kMeeting)[1], live::LiveStatus::Active);
    EXPECT_EQ(core.received().size(), 2u);  // one token per channel

    uploader->stop();
    manager->shutdown();
    EXPECT_TRUE(uploader->wait_stopped(10s));
    EXPECT_TRUE(manager->wait_threads_ended(10s));
}

}  // namespace
}  // namespace client_core
