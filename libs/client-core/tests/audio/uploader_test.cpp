#include "audio/uploader.hpp"
#include "logging/logging.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_spool_store.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace client_core::audio::uploader {
namespace {

using namespace std::chrono_literals;
using test::AudioSocketFake;
using Fake = AudioSocketFake;

const Session kUploadSession{"session-1", "device-1"};

AudioChunk chunk(Channel channel, std::uint64_t seq) {
    return AudioChunk{channel, seq, seq * 9600, {protocol::Bytes{1, 2, 3}}};
}

// "mic0", "system1", "end", "line:mic0:text"
std::vector<std::string> names(const std::vector<Fake::Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (auto* c = std::get_if<Fake::Chunk>(&e)) {
            out.push_back(std::string(protocol::channel_name(c->chunk.channel)) +
                          std::to_string(c->chunk.seq));
        } else if (std::holds_alternative<Fake::End>(e)) {
            out.push_back("end");
        } else {
            const auto& l = std::get<Fake::Line>(e).line;
            out.push_back("line:" + std::string(protocol::channel_name(l.channel)) +
                          std::to_string(l.line_seq) + ":" + l.text);
        }
    }
    return out;
}

bool upload_eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

struct UploaderTest : ::testing::Test {
    Fake fake;
    std::shared_ptr<test::MemorySpoolStore> store = std::make_shared<test::MemorySpoolStore>();
    std::shared_ptr<Intake> intake = std::make_shared<Intake>(store);
    std::shared_ptr<sync::api::SessionSlot> slot = std::make_shared<sync::api::SessionSlot>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::atomic<bool> held{false};
    std::atomic<int> uploaded{0};
    std::mutex mutex;
    std::vector<std::pair<Session, EndReason>> ended;
    std::shared_ptr<Uploader> up;
    logging::Capture capture;

    void SetUp() override {
        slot->set(kUploadSession);
        store->add_meeting("m1", {});
    }
    void start() {
        UploaderConfig config;
        config.clock = clock;
        up = std::make_shared<Uploader>(
            std::make_shared<socket::WebSocketConnector>(fake.base_url()), store, intake, slot,
            [this](const std::string&) { return held.load(); },
            [this](const Session& s, EndReason r) {
                std::lock_guard lock(mutex);
                ended.emplace_back(s, r);
            },
            config);
        up->spawn([this] { ++uploaded; });
    }
    void TearDown() override {
        if (up) {
            up->stop();
            EXPECT_TRUE(up->wait_stopped(10s));
        }
    }
    std::size_t logged(std::string_view message) { return capture.find(message).size(); }
};

TEST_F(UploaderTest, SendsInSequenceOrderAndCompletesAStoppedMeeting) {
    for (std::uint64_t i = 0; i < 5; ++i) store->put_chunk("m1", chunk(Channel::Mic, i));
    for (std::uint64_t i = 0; i < 3; ++i) store->put_chunk("m1", chunk(Channel::System, i));
    store->set_stopped("m1", true);
    start();
    ASSERT_TRUE(upload_eventually([&] { return uploaded == 1; }));
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 9; }));
    EXPECT_EQ(names(fake.events()), (std::vector<std::string>{"mic0", "system0", "mic1", "system1", "mic2",
                                                              "system2", "mic3", "mic4", "end"}));
    EXPECT_TRUE(store->spooled("m1").empty());
    EXPECT_EQ(logged("meeting audio uploaded"), 1u);
}

TEST_F(UploaderTest, AcknowledgementsDeleteOnlyWhatWasSent) {
    fake.set_ack_audio(false);
    for (std::uint64_t i = 0; i < 5; ++i) store->put_chunk("m1", chunk(Channel::Mic, i));
    for (std::uint64_t i = 0; i < 3; ++i) store->put_chunk("m1", chunk(Channel::System, i));
    start();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 8; }));
    fake.send_ack(Channel::Mic, 3);
    ASSERT_TRUE(upload_eventually([&] { return store->spooled("m1").size() == 4; }));
    auto left = store->spooled("m1");
    EXPECT_EQ(left[0].channel, Channel::Mic);
    EXPECT_EQ(left[0].seq, 4u);

    // Stored but not sent yet: an acknowledgement beyond what this connection sent does not delete it.
    store->put_chunk("m1", chunk(Channel::Mic, 5));
    fake.send_ack(Channel::Mic, 1000);
    fake.send_ack(Channel::System, UINT64_MAX);
    ASSERT_TRUE(upload_eventually([&] { return store->spooled("m1").size() == 1; }));
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(store->spooled("m1").size(), 1u);
    EXPECT_EQ(store->spooled("m1")[0].seq, 5u);
    up->wake();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 9; }));
}

TEST_F(UploaderTest, ARecordingMeetingNeverStalls) {
    fake.set_ack_audio(false);
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    start();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 1; }));
    for (int i = 0; i < 20; ++i) {
        clock->advance(5s);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(fake.connections(), 1);
    EXPECT_EQ(logged("no ack in time; the upload stalled"), 0u);

    // Once stopped, 5 s without progress stall it; the pass backs off 2 s and starts over.
    store->set_stopped("m1", true);
    up->wake();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 2; }));  // the end message
    std::this_thread::sleep_for(50ms);  // the uploader notes the progress after the send
    clock->advance(4900ms);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(logged("no ack in time; the upload stalled"), 0u);
    clock->advance(100ms);
    ASSERT_TRUE(upload_eventually([&] { return logged("audio upload pass failed; retrying") == 1; }));
    auto failed = capture.find("audio upload failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].field("error"), "stalled");
    clock->advance(2s);
    ASSERT_TRUE(upload_eventually([&] { return fake.connections() == 2; }));
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 4; }));
    EXPECT_EQ(names(fake.events()), (std::vector<std::string>{"mic0", "end", "mic0", "end"}));
}

TEST_F(UploaderTest, BacksOffAndOnlyANewSessionCutsItShort) {
    fake.refuse(test::WsRefusal{503, "{}"});
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    start();
    auto waits = [&] {
        std::vector<std::string> out;
        for (const auto& e : capture.find("audio upload pass failed; retrying"))
            out.push_back(*e.field("wait_secs"));
        return out;
    };
    ASSERT_TRUE(upload_eventually([&] { return fake.requests() == 1 && waits().size() == 1; }));
    up->wake();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fake.requests(), 1);
    clock->advance(2s);
    ASSERT_TRUE(upload_eventually([&] { return fake.requests() == 2 && waits().size() == 2; }));
    clock->advance(4s);
    ASSERT_TRUE(upload_eventually([&] { return fake.requests() == 3 && waits().size() == 3; }));
    EXPECT_EQ(waits(), (std::vector<std::string>{"2", "4", "8"}));
    up->session_changed();
    ASSERT_TRUE(upload_eventually([&] { return fake.requests() == 4; }));
    ASSERT_TRUE(upload_eventually([&] { return waits().size() == 4; }));
    EXPECT_EQ(waits().back(), "2");  // the new session reset the count
}

TEST_F(UploaderTest, LinesAreSentOncePerTextAndMarkedOnlyWhileUnchanged) {
    fake.set_ack_lines(false);
    store->put_line("m1", StoredLine{Channel::Mic, 0, 0, "hello", 960, 0.5f, std::string("en")});
    start();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 1; }));
    auto first = std::get<Fake::Line>(fake.events()[0]).line;
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.language, "en");
    up->wake();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(fake.events().size(), 1u);

    store->put_line("m1", StoredLine{Channel::Mic, 0, 0, "hello there", 960, std::nullopt, std::nullopt});
    up->wake();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 2; }));
    auto ack = protocol::encode_server_text(protocol::TranscriptAck{Channel::Mic, 0});
    fake.send_raw_text(ack);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(store->lines().begin()->second.uploaded);  // the old text was acknowledged
    fake.send_raw_text(ack);
    ASSERT_TRUE(upload_eventually([&] { return store->lines().begin()->second.uploaded; }));
    fake.send_raw_text("{not json");
    ASSERT_TRUE(upload_eventually([&] { return logged("ignored a malformed text frame") == 1; }));
    EXPECT_EQ(names(fake.events()), (std::vector<std::string>{"line:mic0:hello", "line:mic0:hello there"}));
}

TEST_F(UploaderTest, ADrainedMeetingWaitsForItsLiveTranscript) {
    held = true;
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    store->set_stopped("m1", true);
    start();
    ASSERT_TRUE(
        upload_eventually([&] { return logged("audio drained; waiting on the live transcript") == 1; }));
    clock->advance(8s);
    ASSERT_TRUE(upload_eventually(
        [&] { return logged("live transcript still held; yielding to the next meeting") == 1; }));
    EXPECT_EQ(uploaded, 0);

    // Its released transcript left a line: the next pass completes the meeting.
    held = false;
    store->put_line("m1", StoredLine{Channel::System, 3, 0, "bye", 10, std::nullopt, std::nullopt});
    up->wake();
    ASSERT_TRUE(upload_eventually([&] { return uploaded == 1; }));
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 3; }));
    EXPECT_EQ(names(fake.events()), (std::vector<std::string>{"mic0", "end", "line:system3:bye"}));
}

TEST_F(UploaderTest, ARefusedSessionIsReported) {
    fake.refuse(test::WsRefusal{401, R"({"reason":"revoked"})"});
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    start();
    ASSERT_TRUE(upload_eventually([&] {
        std::lock_guard lock(mutex);
        return ended.size() == 1;
    }));
    EXPECT_EQ(ended[0].first, kUploadSession);
    EXPECT_EQ(ended[0].second, EndReason::Revoked);
    auto warned = capture.find("audio upload found the session ended");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].field("reason"), "Revoked");
}

TEST_F(UploaderTest, TheServerEndingTheSessionIsReportedLikeARefusal) {
    fake.set_ack_audio(false);
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    start();
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 1; }));
    fake.close_connection(4001, "account_deleted");
    ASSERT_TRUE(upload_eventually([&] { return logged("audio upload pass failed; retrying") == 1; }));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].first, kUploadSession);
        EXPECT_EQ(ended[0].second, EndReason::AccountDeleted);
    }
    auto warned = capture.find("audio upload found the session ended");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].field("reason"), "AccountDeleted");
    EXPECT_TRUE(capture.find("audio upload failed").empty());
}

TEST_F(UploaderTest, WithoutASessionOnlyHeldAudioIsRetried) {
    slot->set(std::nullopt);
    store->refuse_spool = true;
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 0, std::vector<float>(9600, 0.1f)));
    EXPECT_FALSE(intake->flush(5s));  // refused, held
    store->refuse_spool = false;
    start();
    ASSERT_TRUE(upload_eventually([&] { return store->spooled("m1").size() == 1; }));
    up->wake();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fake.requests(), 0);
}

TEST_F(UploaderTest, AMeetingWhoseAudioWasAcknowledgedEarlierStillGetsItsEnd) {
    store->put_chunk("m1", chunk(Channel::Mic, 0));
    start();
    ASSERT_TRUE(upload_eventually([&] { return store->spooled("m1").empty(); }));
    fake.close_connection(1000, "");
    ASSERT_TRUE(upload_eventually([&] { return logged("audio upload pass failed; retrying") == 1; }));
    store->set_stopped("m1", true);  // stopped with nothing left in the store
    clock->advance(2s);
    ASSERT_TRUE(upload_eventually([&] { return uploaded == 1; }));
    ASSERT_TRUE(fake.wait_for([](const auto& e) { return e.size() == 2; }));
    EXPECT_EQ(names(fake.events()), (std::vector<std::string>{"mic0", "end"}));
    EXPECT_EQ(fake.connections(), 2);
}

TEST_F(UploaderTest, AFailureEscapingThePassEndsOnlyTheThread) {
    store->throwing = true;
    start();
    EXPECT_TRUE(up->wait_stopped(10s));
    auto logged_error = capture.find("the audio upload thread failed");
    ASSERT_EQ(logged_error.size(), 1u);
    EXPECT_EQ(logged_error[0].field("error"), "test store throws");
}

// Each line's waiting texts in the order sent; a line is forgotten once its last one is acknowledged, so the
// bookkeeping of a long recording holds only the lines in flight.
TEST(SentLinesTest, KeepsALineOnlyWhileATextOfItWaits) {
    SentLines sent;
    EXPECT_TRUE(sent.add(Channel::Mic, 0, "hello"));
    EXPECT_FALSE(sent.add(Channel::Mic, 0, "hello"));  // already waiting
    EXPECT_TRUE(sent.add(Channel::Mic, 0, "hello there"));
    EXPECT_TRUE(sent.add(Channel::System, 0, "hi"));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.acknowledge(Channel::Mic, 0), "hello");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.acknowledge(Channel::Mic, 0), "hello there");
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.acknowledge(Channel::Mic, 0), std::nullopt);
    EXPECT_EQ(sent.acknowledge(Channel::Mic, 7), std::nullopt);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent.add(Channel::Mic, 0, "hello there"));  // acknowledged texts are no longer waiting
    EXPECT_EQ(sent.acknowledge(Channel::Mic, 0), "hello there");

    for (std::uint64_t seq = 1; seq <= 2000; ++seq) {
        const Channel channel = seq % 2 ? Channel::Mic : Channel::System;
        const std::string text = "line " + std::to_string(seq);
        ASSERT_TRUE(sent.add(channel, seq, text));
        ASSERT_EQ(sent.acknowledge(channel, seq), text);
    }
    EXPECT_EQ(sent.size(), 1u);  // "hi" still waits
    EXPECT_EQ(sent.acknowledge(Channel::System, 0), "hi");
    EXPECT_EQ(sent.size(), 0u);
}

}  // namespace
}  // namespace client_core::audio::uploader
