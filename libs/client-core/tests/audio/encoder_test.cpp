#include "audio/encoder.hpp"
#include "logging/logging.hpp"
#include "support/audio_signals.hpp"

#include <gtest/gtest.h>
#include <opus/opus.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace client_core::audio::encoder {
namespace {

using protocol::Channel;

ChannelEncoder make(std::uint64_t first_seq = 0) {
    auto encoder = ChannelEncoder::create(Channel::Mic, first_seq);
    EXPECT_TRUE(encoder.ok());
    return std::move(encoder).value();
}

std::vector<float> block(std::size_t n, float value = 0.1f) {
    return std::vector<float>(n, value);
}

TEST(ChannelEncoder, GroupsTenPacketsIntoAChunk) {
    ChannelEncoder enc = make(7);
    for (std::uint64_t i = 0; i < 10; ++i) {
        auto chunks = enc.push(i * 960, block(960));
        if (i < 9) {
            EXPECT_TRUE(chunks.empty()) << i;
        } else {
            ASSERT_EQ(chunks.size(), 1u);
            EXPECT_EQ(chunks[0].seq, 7u);
            EXPECT_EQ(chunks[0].start_sample, 0u);
            EXPECT_EQ(chunks[0].frames.size(), 10u);
            EXPECT_EQ(chunks[0].channel, Channel::Mic);
            for (const auto& f : chunks[0].frames) EXPECT_LE(f.size(), max_packet_bytes);
        }
    }
    EXPECT_TRUE(enc.push(9600, block(960)).empty());
    auto last = enc.flush();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->seq, 8u);
    EXPECT_EQ(last->start_sample, 9600u);
    EXPECT_EQ(last->frames.size(), 1u);
}

TEST(ChannelEncoder, FillsAFrameAcrossBlocks) {
    ChannelEncoder enc = make();
    EXPECT_TRUE(enc.push(0, block(500)).empty());
    EXPECT_TRUE(enc.push(500, block(500)).empty());  // one frame encoded, 40 samples pending
    auto chunk = enc.flush();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frames.size(), 2u);  // the full frame and the padded rest
    EXPECT_FALSE(enc.flush());
    EXPECT_FALSE(enc.flush());
}

TEST(ChannelEncoder, GapsCloseTheChunk) {
    struct Case {
        std::uint64_t second;
        bool gap;
    };
    // The first block covers 0..960, so the next one is expected at 960.
    const Case cases[] = {{1440, false}, {1441, true}, {480, false}, {479, true}};
    for (const Case& c : cases) {
        ChannelEncoder enc = make(3);
        EXPECT_TRUE(enc.push(0, block(960)).empty());
        auto chunks = enc.push(c.second, block(960));
        if (c.gap) {
            ASSERT_EQ(chunks.size(), 1u) << c.second;
            EXPECT_EQ(chunks[0].seq, 3u);
            EXPECT_EQ(chunks[0].frames.size(), 1u);
            auto next = enc.flush();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->seq, 4u);
            EXPECT_EQ(next->start_sample, c.second);
        } else {
            EXPECT_TRUE(chunks.empty()) << c.second;
            auto next = enc.flush();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->frames.size(), 2u);
            EXPECT_EQ(next->start_sample, 0u);
        }
    }
}

TEST(ChannelEncoder, EmptyBlocks) {
    ChannelEncoder enc = make();
    EXPECT_TRUE(enc.push(0, block(960)).empty());
    EXPECT_TRUE(enc.push(960, {}).empty());  // at the expected position: nothing changes
    auto far = enc.push(5000, {});           // a gap closes the chunk
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].start_sample, 0u);
    EXPECT_TRUE(enc.push(5000, block(960)).empty());
    auto next = enc.flush();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->start_sample, 5000u);
}

TEST(ChannelEncoder, FlushPadsAPartialFrame) {
    ChannelEncoder enc = make();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(enc.push(static_cast<std::uint64_t>(i) * 960, block(960)).empty());
    EXPECT_TRUE(enc.push(2880, block(100)).empty());
    auto chunk = enc.flush();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frames.size(), 4u);
    // After a flush the next block starts a new timeline.
    EXPECT_TRUE(enc.push(100000, block(960)).empty());
    EXPECT_EQ(enc.flush()->start_sample, 100000u);
}

TEST(ChannelEncoder, RefusedFramesAreDroppedWithOneWarning) {
    logging::Capture capture;
    ChannelEncoder enc = make();
    enc.break_for_tests();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(enc.push(static_cast<std::uint64_t>(i) * 960, block(960)).empty());
    EXPECT_FALSE(enc.flush());
    auto warnings = capture.find("dropped audio frames the encoder refused");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("error"), "BadArg");
}

TEST(OpusErrorName, NamesEveryCode) {
    EXPECT_EQ(opus_error_name(0), "Ok");
    EXPECT_EQ(opus_error_name(-1), "BadArg");
    EXPECT_EQ(opus_error_name(-7), "AllocFail");
    EXPECT_EQ(opus_error_name(-42), "Unknown");
    EXPECT_EQ(EncoderError{"AllocFail"}.text(), "could not set up the Opus encoder: AllocFail");
}

// Encodes the signal in 10 ms blocks, decodes every packet with libopus and returns the decoded audio.
std::vector<float> round_trip(const std::vector<float>& signal) {
    ChannelEncoder enc = make();
    std::vector<AudioChunk> chunks;
    for (std::size_t at = 0; at < signal.size(); at += 480) {
        std::size_t n = std::min<std::size_t>(480, signal.size() - at);
        auto done = enc.push(at, std::span<const float>(signal).subspan(at, n));
        chunks.insert(chunks.end(), done.begin(), done.end());
    }
    if (auto last = enc.flush()) chunks.push_back(std::move(*last));

    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    EXPECT_EQ(error, OPUS_OK);
    std::vector<float> out;
    std::uint64_t expected_start = 0;
    for (const AudioChunk& chunk : chunks) {
        EXPECT_EQ(chunk.start_sample, expected_start);
        for (const auto& packet : chunk.frames) {
            float pcm[5760];
            int n = opus_decode_float(decoder, packet.data(), static_cast<opus_int32>(packet.size()), pcm,
                                      5760, 0);
            EXPECT_EQ(n, 960);
            out.insert(out.end(), pcm, pcm + std::max(n, 0));
        }
        expected_start += chunk.frames.size() * 960;
    }
    opus_decoder_destroy(decoder);
    return out;
}

TEST(ChannelEncoder, SineComesBackClean) {
    std::vector<float> sine = test::sine(1000.0, 0.5f, 48000 * 2);
    std::vector<float> decoded = round_trip(sine);
    ASSERT_GE(decoded.size(), sine.size());
    double snr = test::aligned_snr_db(sine, decoded, 2000);
    EXPECT_GT(snr, 15.0) << "SNR " << snr << " dB";
}

TEST(ChannelEncoder, SpeechComesBackIntelligible) {
    std::optional<std::vector<float>> speech =
        test::spoken_sentence("The quarterly numbers look better than last year.");
    if (!speech) GTEST_SKIP() << "espeak-ng is not installed";
    std::vector<float> decoded = round_trip(*speech);
    double snr = test::aligned_snr_db(*speech, decoded, 2000);
    EXPECT_GT(snr, 8.0) << "SNR " << snr << " dB";
    RecordProperty("snr_db", std::to_string(snr));
}

}  // namespace
}  // namespace client_core::audio::encoder
