#include "audio/intake.hpp"
#include "logging/logging.hpp"
#include "support/memory_spool_store.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace client_core::audio {
namespace {

using namespace std::chrono_literals;
using test::MemorySpoolStore;

std::vector<float> ms200() {
    return std::vector<float>(9600, 0.1f);
}  // exactly one chunk

template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = 5s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<std::uint64_t> seqs(const std::vector<AudioChunk>& chunks) {
    std::vector<std::uint64_t> out;
    for (const auto& c : chunks) out.push_back(c.seq);
    return out;
}

struct IntakeTest : ::testing::Test {
    std::shared_ptr<MemorySpoolStore> store = std::make_shared<MemorySpoolStore>();
    logging::Capture capture;
    std::unique_ptr<Intake> intake = std::make_unique<Intake>(store);

    void remake(IntakeOptions options) { intake = std::make_unique<Intake>(store, options); }
};

TEST_F(IntakeTest, SpoolsFinishedChunksBehindThePushAndTheFinishAtOnce) {
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 0, ms200()));
    EXPECT_TRUE(intake->push("m1", Channel::System, 0, std::vector<float>(500, 0.1f)));
    ASSERT_TRUE(intake->flush(5s));
    auto chunks = store->spooled("m1");
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].frames.size(), 10u);
    EXPECT_TRUE(intake->holds("m1"));  // open encoders

    // The last chunks are written without waiting to gather others, and without a flush.
    intake->finish("m1");
    ASSERT_TRUE(eventually([&] { return store->spooled("m1").size() == 2; }, 200ms));
    EXPECT_EQ(store->spooled("m1")[1].channel, Channel::System);
    ASSERT_TRUE(eventually([&] { return !intake->holds("m1"); }));

    const int calls = store->spool_calls();
    intake->finish("m1");
    // Blocks after the finish are ignored.
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 9600, ms200()));
    ASSERT_TRUE(intake->flush(5s));
    EXPECT_EQ(store->spool_calls(), calls);
    EXPECT_EQ(store->spooled("m1").size(), 2u);
}

TEST_F(IntakeTest, RefusedChunksStayQueuedInOrderAndAreWrittenWhenTheStoreTakesThemAgain) {
    remake({.retry_after = 1h});  // only retry() offers them again here
    store->refuse_spool = true;
    intake->push("m1", Channel::Mic, 0, ms200());
    EXPECT_FALSE(intake->flush(5s));
    // Once refused, every later push of the meeting says so.
    EXPECT_FALSE(intake->push("m1", Channel::Mic, 9600, std::vector<float>(100, 0.1f)));
    EXPECT_FALSE(intake->push("m1", Channel::Mic, 9700, std::vector<float>(9500, 0.1f)));
    EXPECT_FALSE(intake->flush(5s));
    EXPECT_EQ(capture.find("could not spool audio; holding it to retry").size(), 1u);
    EXPECT_TRUE(intake->holds("m1"));
    EXPECT_EQ(intake->queued(), 2u);

    // Another meeting is not held up by the first one's refused chunks.
    store->refuse_spool = false;
    EXPECT_TRUE(intake->push("m2", Channel::Mic, 0, ms200()));
    ASSERT_TRUE(eventually([&] { return store->spooled("m2").size() == 1; }));
    EXPECT_TRUE(store->spooled("m1").empty());

    intake->retry();
    ASSERT_TRUE(eventually([&] { return store->spooled("m1").size() == 2; }));
    EXPECT_EQ(seqs(store->spooled("m1")), (std::vector<std::uint64_t>{0, 1}));
    ASSERT_TRUE(
        eventually([&] { return capture.find("spooling audio again; the held audio is in").size() == 1; }));
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 19200, std::vector<float>(10, 0.1f)));
}

TEST_F(IntakeTest, ARefusedChunkIsOfferedAgainByItselfAndAFinishedMeetingWaitsForIt) {
    remake({.retry_after = 20ms});
    store->refuse_spool = true;
    intake->push("m1", Channel::Mic, 0, ms200());
    intake->finish("m1");
    EXPECT_FALSE(intake->flush(5s));
    EXPECT_TRUE(intake->holds("m1"));
    const int refused = store->spool_calls();
    ASSERT_TRUE(eventually([&] { return store->spool_calls() > refused + 2; }));  // retried, still queued
    EXPECT_TRUE(intake->holds("m1"));
    store->refuse_spool = false;
    ASSERT_TRUE(eventually([&] { return !intake->holds("m1"); }));
    EXPECT_EQ(store->spooled("m1").size(), 1u);
}

TEST_F(IntakeTest, AFullQueueLosesTheNewestBlocksAndSaysSo) {
    remake({.max_queued_chunks = 3, .retry_after = 1h});
    store->refuse_spool = true;
    for (std::uint64_t i = 0; i < 3; ++i) intake->push("m1", Channel::Mic, i * 9600, ms200());
    EXPECT_FALSE(intake->flush(5s));
    EXPECT_EQ(intake->queued(), 3u);
    EXPECT_FALSE(intake->push("m1", Channel::Mic, 3 * 9600, ms200()));
    EXPECT_FALSE(intake->push("m1", Channel::System, 0, ms200()));
    EXPECT_FALSE(intake->flush(5s));
    EXPECT_EQ(intake->queued(), 3u);
    EXPECT_EQ(capture.find("the audio queue is full; audio lost").size(), 1u);

    store->refuse_spool = false;
    ASSERT_TRUE(intake->flush(5s));
    EXPECT_EQ(seqs(store->spooled("m1")), (std::vector<std::uint64_t>{0, 1, 2}));
    // With room again, blocks are taken and a new loss would be reported again.
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 4 * 9600, ms200()));
    ASSERT_TRUE(intake->flush(5s));
    EXPECT_EQ(store->spooled("m1").size(), 4u);
}

TEST_F(IntakeTest, TheStopWritesTheQueueAndReportsWhatTheStoreStillRefuses) {
    remake({.gather = 1h});  // nothing would be written before the stop
    for (std::uint64_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(intake->push("m1", Channel::Mic, i * 9600, ms200()));
        EXPECT_TRUE(intake->push("m1", Channel::System, i * 9600, ms200()));
    }
    ASSERT_TRUE(eventually([&] { return intake->queued() == 8; }));  // encoded, not written
    EXPECT_TRUE(store->spooled("m1").empty());
    ASSERT_TRUE(intake->stop(5s));
    EXPECT_EQ(store->spooled("m1").size(), 8u);
    EXPECT_FALSE(intake->push("m1", Channel::Mic, 4 * 9600, ms200()));  // stopped: not taken

    remake({.gather = 1h});
    store->refuse_spool = true;
    intake->push("m2", Channel::Mic, 0, ms200());
    ASSERT_TRUE(intake->stop(5s));
    auto lost = capture.find("audio not spooled by the stop; lost");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].field("chunks"), "1");
}

// The chunks the encoders were filling when the stop came (a meeting still recording at the process end):
// each channel's last partial chunk is written, padded to whole frames, after its full ones.
TEST_F(IntakeTest, TheStopWritesTheChunksTheEncodersWereFilling) {
    remake({.gather = 1h});
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 0, ms200()));
    EXPECT_TRUE(
        intake->push("m1", Channel::Mic, 9600, std::vector<float>(3000, 0.1f)));  // 3 frames and a part
    EXPECT_TRUE(intake->push("m1", Channel::System, 0, std::vector<float>(500, 0.1f)));
    EXPECT_TRUE(intake->push("m2", Channel::Mic, 48000, std::vector<float>(960, 0.1f)));
    ASSERT_TRUE(intake->stop(5s));

    struct Expected {
        const char* meeting;
        Channel channel;
        std::vector<std::uint64_t> seqs;
        std::uint64_t last_start;
        std::size_t last_frames;
    };
    const Expected expected[] = {
        {"m1", Channel::Mic, {0, 1}, 9600, 4},
        {"m1", Channel::System, {0}, 0, 1},
        {"m2", Channel::Mic, {0}, 48000, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.meeting) + " " + std::string(protocol::channel_name(e.channel)));
        std::vector<AudioChunk> chunks;
        for (const AudioChunk& chunk : store->spooled(e.meeting))
            if (chunk.channel == e.channel) chunks.push_back(chunk);
        EXPECT_EQ(seqs(chunks), e.seqs);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks.back().start_sample, e.last_start);
        EXPECT_EQ(chunks.back().frames.size(), e.last_frames);
    }
    EXPECT_TRUE(capture.find("audio not spooled by the stop; lost").empty());
    EXPECT_FALSE(intake->holds("m1"));
}

TEST_F(IntakeTest, ResumeStartsAtTheServersSequenceNumbers) {
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 0, ms200()));
    intake->finish("m1");
    intake->resume("m1", {{Channel::Mic, 42}});
    EXPECT_TRUE(intake->push("m1", Channel::Mic, 100000, ms200()));
    EXPECT_TRUE(intake->push("m1", Channel::System, 100000, ms200()));
    ASSERT_TRUE(intake->flush(5s));
    auto chunks = store->spooled("m1");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].channel, Channel::Mic);
    EXPECT_EQ(chunks[1].seq, 42u);
    EXPECT_EQ(chunks[1].start_sample, 100000u);
    EXPECT_EQ(chunks[2].channel, Channel::System);
    EXPECT_EQ(chunks[2].seq, 0u);
}

TEST(IntakeEncoder, ABlockWithoutAnEncoderIsReportedNotTaken) {
    logging::Capture capture;
    auto store = std::make_shared<MemorySpoolStore>();
    int attempts = 0;
    Intake intake(store, {},
                  [&](Channel channel,
                      std::uint64_t seq) -> utils::Result<encoder::ChannelEncoder, encoder::EncoderError> {
                      if (++attempts == 1) return utils::Err{encoder::EncoderError{"AllocFail"}};
                      return encoder::ChannelEncoder::create(channel, seq);
                  });
    intake.resume("m1", {{Channel::Mic, 5}});
    EXPECT_FALSE(intake.push("m1", Channel::Mic, 0, ms200()));
    auto logged = capture.find("could not set up the audio encoder; audio lost");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].field("error"), "could not set up the Opus encoder: AllocFail");
    EXPECT_FALSE(intake.holds("m1"));
    // The next block tries again and keeps the resumed numbering.
    EXPECT_TRUE(intake.push("m1", Channel::Mic, 9600, ms200()));
    ASSERT_TRUE(intake.flush(5s));
    ASSERT_EQ(store->spooled("m1").size(), 1u);
    EXPECT_EQ(store->spooled("m1")[0].seq, 5u);
}

TEST(IntakeThreads, BothChannelsPushAtOnce) {
    auto store = std::make_shared<MemorySpoolStore>();
    Intake intake(store, {.gather = 0ms});
    auto run = [&](Channel channel) {
        for (std::uint64_t i = 0; i < 50; ++i)
            intake.push("m1", channel, i * 960, std::vector<float>(960, 0.1f));
    };
    std::thread a(run, Channel::Mic);
    std::thread b(run, Channel::System);
    std::thread c([&] {
        for (int i = 0; i < 50; ++i) {
            intake.holds("m1");
            intake.retry();
        }
    });
    a.join();
    b.join();
    c.join();
    ASSERT_TRUE(intake.flush(5s));
    EXPECT_EQ(store->spooled("m1").size(), 10u);
}

}  // namespace
}  // namespace client_core::audio
