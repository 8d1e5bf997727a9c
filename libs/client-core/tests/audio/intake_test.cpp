#include "audio/intake.hpp"
#include "logging/logging.hpp"
#include "support/memory_spool_store.hpp"

#include <gtest/gtest.h>

namespace client_core::audio {
namespace {

using test::MemorySpoolStore;

std::vector<float> ms200() {
    return std::vector<float>(9600, 0.1f);
}  // exactly one chunk

struct IntakeTest : ::testing::Test {
    MemorySpoolStore store;
    Intake intake;
};

TEST_F(IntakeTest, SpoolsFinishedChunks) {
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 0, ms200()));
    EXPECT_TRUE(intake.push(store, "m1", Channel::System, 0, std::vector<float>(500, 0.1f)));
    auto chunks = store.spooled("m1");
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].frames.size(), 10u);
    EXPECT_TRUE(intake.holds("m1"));  // open encoders

    intake.finish(store, "m1");
    chunks = store.spooled("m1");
    ASSERT_EQ(chunks.size(), 2u);  // the System channel's flushed chunk
    EXPECT_EQ(chunks[1].channel, Channel::System);
    EXPECT_FALSE(intake.holds("m1"));

    int calls = store.spool_calls();
    intake.finish(store, "m1");
    EXPECT_EQ(store.spool_calls(), calls);
    // Blocks after the finish are ignored.
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 9600, ms200()));
    EXPECT_EQ(store.spooled("m1").size(), 2u);
}

TEST_F(IntakeTest, HoldsWhatTheStoreRefusesAndStoresItInOrder) {
    logging::Capture capture;
    store.refuse_spool = true;
    EXPECT_FALSE(intake.push(store, "m1", Channel::Mic, 0, ms200()));
    EXPECT_FALSE(
        intake.push(store, "m1", Channel::Mic, 9600, std::vector<float>(100, 0.1f)));  // nothing finished
    EXPECT_FALSE(intake.push(store, "m1", Channel::Mic, 9700, std::vector<float>(9500, 0.1f)));
    EXPECT_EQ(capture.find("could not spool audio; holding it to retry").size(), 1u);
    EXPECT_TRUE(intake.holds("m1"));

    // Another meeting is not blocked by the first one's held chunks.
    store.refuse_spool = false;
    EXPECT_TRUE(intake.push(store, "m2", Channel::Mic, 0, ms200()));
    EXPECT_EQ(store.spooled("m2").size(), 1u);
    EXPECT_TRUE(store.spooled("m1").empty());

    intake.retry_held(store);
    auto chunks = store.spooled("m1");
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].seq, 0u);
    EXPECT_EQ(chunks[1].seq, 1u);
    EXPECT_EQ(capture.find("spooling audio again; the held audio is in").size(), 1u);
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 19200, std::vector<float>(10, 0.1f)));
}

TEST_F(IntakeTest, HeldChunksOfAFinishedMeetingAreRetriedByTheUploader) {
    store.refuse_spool = true;
    EXPECT_FALSE(intake.push(store, "m1", Channel::Mic, 0, ms200()));
    intake.finish(store, "m1");
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 9600, ms200()));  // finished: ignored, true
    EXPECT_TRUE(intake.holds("m1"));
    store.refuse_spool = false;
    intake.retry_held(store);
    EXPECT_FALSE(intake.holds("m1"));
    EXPECT_EQ(store.spooled("m1").size(), 1u);
}

TEST_F(IntakeTest, ResumeStartsAtTheServersSequenceNumbers) {
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 0, ms200()));
    intake.finish(store, "m1");
    intake.resume("m1", {{Channel::Mic, 42}});
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 100000, ms200()));
    EXPECT_TRUE(intake.push(store, "m1", Channel::System, 100000, ms200()));
    auto chunks = store.spooled("m1");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].channel, Channel::Mic);
    EXPECT_EQ(chunks[1].seq, 42u);
    EXPECT_EQ(chunks[1].start_sample, 100000u);
    EXPECT_EQ(chunks[2].channel, Channel::System);
    EXPECT_EQ(chunks[2].seq, 0u);
}

TEST(IntakeEncoder, ABlockWithoutAnEncoderIsReportedNotTaken) {
    logging::Capture capture;
    MemorySpoolStore store;
    int attempts = 0;
    Intake intake([&](Channel channel,
                      std::uint64_t seq) -> utils::Result<encoder::ChannelEncoder, encoder::EncoderError> {
        if (++attempts == 1) return utils::Err{encoder::EncoderError{"AllocFail"}};
        return encoder::ChannelEncoder::create(channel, seq);
    });
    intake.resume("m1", {{Channel::Mic, 5}});
    EXPECT_FALSE(intake.push(store, "m1", Channel::Mic, 0, ms200()));
    auto logged = capture.find("could not set up the audio encoder; audio lost");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].field("error"), "could not set up the Opus encoder: AllocFail");
    EXPECT_FALSE(intake.holds("m1"));
    // The next block tries again and keeps the resumed numbering.
    EXPECT_TRUE(intake.push(store, "m1", Channel::Mic, 9600, ms200()));
    ASSERT_EQ(store.spooled("m1").size(), 1u);
    EXPECT_EQ(store.spooled("m1")[0].seq, 5u);
}

TEST(IntakeThreads, BothChannelsPushAtOnce) {
    MemorySpoolStore store;
    Intake intake;
    auto run = [&](Channel channel) {
        for (std::uint64_t i = 0; i < 50; ++i)
            intake.push(store, "m1", channel, i * 960, std::vector<float>(960, 0.1f));
    };
    std::thread a(run, Channel::Mic);
    std::thread b(run, Channel::System);
    std::thread c([&] {
        for (int i = 0; i < 50; ++i) {
            intake.holds("m1");
            intake.retry_held(store);
        }
    });
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(store.spooled("m1").size(), 10u);
}

}  // namespace
}  // namespace client_core::audio
