// The converter to 48 kHz mono and the level meter.
#include "Recording/AudioLevelMeter.hpp"
#include "Recording/MonoConverter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

AudioBufferView planar(double rate, const std::vector<std::vector<float>>& planes) {
    AudioBufferView view;
    view.sampleRate = rate;
    view.channels = static_cast<int>(planes.size());
    view.frames = planes.front().size();
    for (const auto& plane : planes) view.data.push_back(plane.data());
    return view;
}

std::vector<float> sine(double frequency, double rate, std::size_t frames, std::size_t from,
                        float amplitude) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency *
                                                             static_cast<double>(from + i) / rate));
    }
    return samples;
}

double rms(std::span<const float> samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

TEST(MonoConverter, MonoAt48kPassesUnchangedWithoutResampler) {
    const std::vector<float> samples{0.25f, -0.5f, 1.0f, 0.0f};
    MonoConverter converter;
    EXPECT_EQ(converter.convert(planar(48000, {samples})), samples);
    EXPECT_FALSE(converter.hasResampler());
}

TEST(MonoConverter, ChannelsAreAveraged) {
    MonoConverter converter;
    const std::vector<float> left(4, 0.5f), right(4, -0.1f), third(4, 0.9f);
    const auto two = converter.convert(planar(48000, {left, right}));
    ASSERT_EQ(two.size(), 4u);
    for (float s : two) EXPECT_FLOAT_EQ(s, 0.2f);
    const auto three = converter.convert(planar(48000, {left, right, third}));
    for (float s : three) EXPECT_FLOAT_EQ(s, (0.5f - 0.1f + 0.9f) / 3);
}

TEST(MonoConverter, UnusableBuffersGiveNothing) {
    MonoConverter converter;
    const std::vector<std::int16_t> ints(480, 1000);
    const std::vector<float> interleaved(960, 0.5f);
    const std::vector<float> none;

    AudioBufferView integer;
    integer.format = AudioBufferView::Format::int16;
    integer.frames = 480;
    integer.data = {ints.data()};
    AudioBufferView stereoInterleaved;
    stereoInterleaved.channels = 2;
    stereoInterleaved.interleaved = true;
    stereoInterleaved.frames = 480;
    stereoInterleaved.data = {interleaved.data()};
    AudioBufferView empty;
    empty.data = {none.data()};
    AudioBufferView missingPlane = planar(48000, {interleaved, interleaved});
    missingPlane.data.pop_back();

    for (const AudioBufferView& view : {integer, stereoInterleaved, empty, missingPlane}) {
        EXPECT_TRUE(converter.convert(view).empty());
    }
}

TEST(MonoConverter, OutputRoomFor44kStereoBlock) {
    EXPECT_EQ(MonoConverter::outputCapacity(44100, 4800), 5289u);
    EXPECT_EQ(MonoConverter::outputCapacity(16000, 1600), 4864u);
}

// 44.1 kHz stereo over many 4,800-frame buffers: the resampler keeps its state, so the stream comes out at
// 48 kHz with the tone's loudness and none of the seams of per-buffer restarts.
TEST(MonoConverter, Resamples44kStereoAsOneStream) {
    MonoConverter converter;
    std::vector<float> out;
    const std::size_t block = 4800;
    const int blocks = 20;
    for (int b = 0; b < blocks; ++b) {
        const auto left = sine(1000, 44100, block, b * block, 0.5f);
        const auto right = sine(1000, 44100, block, b * block, 0.5f);
        const auto mono = converter.convert(planar(44100, {left, right}));
        ASSERT_FALSE(mono.empty() && b > 0);
        EXPECT_LE(mono.size(), MonoConverter::outputCapacity(44100, block));
        out.insert(out.end(), mono.begin(), mono.end());
    }
    EXPECT_TRUE(converter.hasResampler());
    const double expected = blocks * block * 48000.0 / 44100.0;
    EXPECT_NEAR(static_cast<double>(out.size()), expected, 1000);  // less only the filter's delay
    const std::span<const float> steady(out.data() + 4800, out.size() - 9600);
    EXPECT_NEAR(rms(steady), 0.5 / std::sqrt(2.0), 0.01);
    // One tone, no clicks: no step between neighbours beyond what a 1 kHz sine at 48 kHz takes.
    const double largestStep = 0.5 * 2 * std::numbers::pi * 1000 / 48000;
    for (std::size_t i = 1; i < steady.size(); ++i)
        ASSERT_LT(std::abs(steady[i] - steady[i - 1]), largestStep * 1.1);
}

TEST(MonoConverter, RateChangeRemakesTheResampler) {
    MonoConverter converter;
    const std::vector<float> samples(4410, 0.1f);
    converter.convert(planar(44100, {samples}));
    EXPECT_EQ(converter.resamplerRate(), 44100);
    converter.convert(planar(16000, {samples}));
    EXPECT_EQ(converter.resamplerRate(), 16000);
}

TEST(LevelMeter, WindowLevels) {
    struct Case {
        float amplitude;
        float level;
    };
    const Case cases[] = {{0.1f, 1.0f - 20.0f / 60.0f}, {0.0001f, 0}, {0, 0}, {1.0f, 1.0f}, {0.001f, 0}};
    for (const Case& c : cases) {
        AudioLevelMeter meter;
        const std::vector<float> block(4800, c.amplitude);
        const auto level = meter.add(block);
        ASSERT_TRUE(level.has_value());
        EXPECT_NEAR(*level, c.level, 1e-4) << c.amplitude;
        EXPECT_EQ(meter.count, 0);
        EXPECT_EQ(meter.sumOfSquares, 0);
    }
}

TEST(LevelMeter, BlocksAreNeverSplit) {
    AudioLevelMeter meter;
    const std::vector<float> loud(4000, 1.0f), quiet(4000, 0.0f);
    EXPECT_FALSE(meter.add(loud).has_value());
    const auto level = meter.add(quiet);  // over 8,000 samples: half full scale, -3 dB
    ASSERT_TRUE(level.has_value());
    EXPECT_NEAR(*level, 10 * std::log10(0.5f) / 60 + 1, 1e-4);
}
