#include "pcm.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace protocol::pcm;

namespace {

std::vector<float> noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = dist(rng);
    return x;
}

// The causal filter written out directly: the signal before the stream equals its first sample.
std::vector<float> causal_reference(const std::vector<float>& x) {
    std::vector<float> out;
    for (std::size_t n = 0; n < x.size(); n += 3) {
        float acc = 0.0f;
        for (std::size_t k = 0; k < tap_count; ++k) acc += taps[k] * (n >= k ? x[n - k] : x[0]);
        out.push_back(acc);
    }
    return out;
}

std::vector<float> centred_reference(const std::vector<float>& x) {
    std::vector<float> out;
    const auto last = static_cast<std::ptrdiff_t>(x.size()) - 1;
    for (std::size_t i = 0; i < x.size() / 3; ++i) {
        float acc = 0.0f;
        for (std::size_t k = 0; k < tap_count; ++k) {
            std::ptrdiff_t j = static_cast<std::ptrdiff_t>(3 * i) - 15 + static_cast<std::ptrdiff_t>(k);
            acc += taps[k] * x[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(j, 0, last))];
        }
        out.push_back(acc);
    }
    return out;
}

void expect_near_all(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6f) << "at " << i;
}

std::int16_t sample_at(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
}

}  // namespace

TEST(Taps, SymmetricSumToOneWithZeroEveryThird) {
    for (std::size_t k = 0; k < tap_count; ++k) EXPECT_EQ(taps[k], taps[tap_count - 1 - k]) << k;
    for (std::size_t k = 0; k < tap_count; k += 3) {
        if (k == 15) continue;
        EXPECT_EQ(taps[k], 0.0f) << k;
    }
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-7);
    EXPECT_EQ(taps[15], 0.33360053f);
    EXPECT_EQ(taps[10], -0.04138281f);
}

TEST(Decimator, FirstSampleFillsHistoryAndPhaseDecidesOutputs) {
    Decimator d;
    const float one[] = {0.5f};
    auto first = d.process(one);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0], 0.5f, 1e-6f);
    const float two[] = {0.25f, -0.25f};
    EXPECT_TRUE(d.process(two).empty());
    EXPECT_TRUE(d.process({}).empty());
    const float fourth[] = {0.0f};
    EXPECT_EQ(d.process(fourth).size(), 1u);
    EXPECT_EQ(d.phase(), 4u);
}

TEST(Decimator, ConstantSignalPassesFromTheFirstOutput) {
    for (const float c : {0.0f, 0.3f, -1.0f}) {
        Decimator d;
        const std::vector<float> x(300, c);
        auto out = d.process(x);
        ASSERT_EQ(out.size(), 100u);
        for (float v : out) ASSERT_NEAR(v, c, 1e-6f);
    }
}

TEST(Decimator, MatchesTheCausalFilter) {
    const auto x = noise(4001, 7);
    Decimator d;
    expect_near_all(d.process(x), causal_reference(x));
}

void expect_same_bits(const std::vector<float>& got, const std::vector<float>& want,
                      const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
            << what << " at " << i;
}

// Eight outputs at a time must give exactly what one at a time gives, in every position of a block.
TEST(Filters, EightAtATimeEqualTheScalarPathBitForBit) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::size_t> length(0, 2000);
    std::uniform_real_distribution<float> scale(-30.0f, 2.0f);
    for (std::uint32_t trial = 0; trial < 200; ++trial) {
        auto x = noise(length(rng), 1000 + trial);
        const float gain = std::exp2(scale(rng));
        for (float& v : x) v *= gain;
        const std::string what = "trial " + std::to_string(trial) + " of " + std::to_string(x.size());
        Decimator d;
        expect_same_bits(d.process(x), causal_reference(x), what + " (decimator)");
        expect_same_bits(downsample_48k_to_16k(x), centred_reference(x), what + " (one shot)");
    }
}

TEST(Decimator, BlockwiseOutputEqualsOneBlockExactly) {
    std::mt19937 rng(1234);
    for (std::uint32_t trial = 0; trial < 20; ++trial) {
        const auto x = noise(5000 + trial, trial);
        Decimator whole;
        const auto expected = whole.process(x);
        ASSERT_EQ(expected.size(), (x.size() + 2) / 3);

        Decimator parts;
        std::vector<float> got;
        std::uniform_int_distribution<std::size_t> size(0, trial % 2 ? 7 : 700);
        for (std::size_t at = 0; at < x.size();) {
            const std::size_t n = std::min(size(rng), x.size() - at);
            auto out = parts.process(std::span<const float>(x).subspan(at, n));
            ASSERT_LE(out.size(), n / 3 + 1);
            got.insert(got.end(), out.begin(), out.end());
            at += n;
        }
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Bit for bit: the result must not depend on how the stream was cut.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected[i]))
                << "trial " << trial << " at " << i;
        }
        EXPECT_EQ(parts.phase(), x.size());
    }
}

TEST(Downsample, OutputCountAndEdges) {
    struct Case {
        std::size_t n, outputs;
    };
    for (const Case c : {Case{0, 0},
                         {1, 0},
                         {2, 0},
                         {3, 1},
                         {4, 1},
                         {5, 1},
                         {6, 2},
                         {15, 5},
                         {16, 5},
                         {17, 5},
                         {31, 10},
                         {45, 15},
                         {46, 15},
                         {47, 15},
                         {4800, 1600}}) {
        const auto x = noise(c.n, static_cast<std::uint32_t>(c.n));
        const auto out = downsample_48k_to_16k(x);
        ASSERT_EQ(out.size(), c.outputs) << c.n;
        expect_near_all(out, centred_reference(x));
    }
    const std::vector<float> constant(9, -0.75f);
    for (float v : downsample_48k_to_16k(constant)) EXPECT_NEAR(v, -0.75f, 1e-6f);
}

TEST(Downsample, HasNoLag) {
    // An impulse at input 30 shows up centred on output 10.
    std::vector<float> x(90, 0.0f);
    x[30] = 1.0f;
    const auto out = downsample_48k_to_16k(x);
    const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
    EXPECT_EQ(peak, 10);
    EXPECT_EQ(out[10], taps[15]);
}

TEST(ToLinear16, ScalesClampsAndRounds) {
    struct Case {
        float x;
        std::int16_t s;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0},       {-0.0f, 0},        {1.0f, 32767},      {-1.0f, -32767},   {2.0f, 32767},
        {-2.0f, -32767}, {0.5f, 16384},     {-0.5f, -16384},    {nan, 0},          {inf, 32767},
        {-inf, -32767},  {1.0f / 32767, 1}, {0.49f / 32767, 0}, {1.5f / 32767, 2}, {-1.5f / 32767, -2},
    };
    std::vector<float> x;
    for (const Case& c : cases) x.push_back(c.x);
    const auto bytes = to_linear16(x);
    ASSERT_EQ(bytes.size(), 2 * x.size());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sample_at(bytes, i), cases[i].s) << cases[i].x;

    EXPECT_TRUE(to_linear16({}).empty());
    const float half[] = {0.5f};
    EXPECT_EQ(to_linear16(half), (std::vector<std::uint8_t>{0x00, 0x40}));  // 16384, low byte first
    const float minus[] = {-1.0f};
    EXPECT_EQ(to_linear16(minus), (std::vector<std::uint8_t>{0x01, 0x80}));  // -32767
}

TEST(ToLinear16, BlocksOfEightEqualOneAtATime) {
    auto x = noise(1003, 99);
    for (std::size_t i = 0; i < x.size(); i += 5) x[i] *= 1.5f;  // some beyond full scale
    for (std::size_t i = 3; i < x.size(); i += 97) x[i] = (static_cast<float>(i) + 0.5f) / 32767.0f;
    x[17] = std::numeric_limits<float>::quiet_NaN();
    const auto all = to_linear16(x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float one[] = {x[i]};
        const float v = std::clamp(x[i], -1.0f, 1.0f);
        const auto expected = std::isnan(x[i]) ? 0 : static_cast<std::int16_t>(std::round(v * 32767.0f));
        ASSERT_EQ(sample_at(all, i), sample_at(to_linear16(one), 0)) << i;
        ASSERT_EQ(sample_at(all, i), expected) << i << " " << x[i];
    }
}

TEST(TrimWhiteSpace, UnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim_white_space("  a b \t\n"), "a b");
    EXPECT_EQ(trim_white_space("\u00a0\u3000x\u2028"), "x");
    EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");  // zero width space is not white space
    EXPECT_EQ(trim_white_space(" \u2003 "), "");
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space("\xff "), "\xff");  // invalid bytes are kept
}

TEST(Suspect, Rules) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> language;
        std::optional<float> confidence;
        bool suspect;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string russian = "Привет всем";
    const std::string katakana = "\u30a2\u30ea\u30ac\u30c8\u30a6";
    const Case cases[] = {
        {"no language", russian, std::nullopt, std::nullopt, false},
        {"blank text", " \u3000\t", "ja", std::nullopt, false},
        {"empty text", "", "ja", 0.1f, false},
        {"en", katakana, "en", std::nullopt, false},
        {"pt-BR", russian, "pt-BR", 0.1f, false},
        {"zh-Hans", "hello", "zh-Hans", std::nullopt, false},
        {"es", "hola", "es", std::nullopt, false},
        {"fr", "oui", "fr", 0.0f, false},
        {"de", "ja", "de", std::nullopt, false},
        {"EN is case-sensitive", "hello", "EN", std::nullopt, true},
        {"eng is not en", "hello", "eng", 0.99f, false},
        {"eng without confidence", "hello", "eng", std::nullopt, true},
        {"empty tag is a language", "hello", "", std::nullopt, true},
        {"ja katakana high confidence", katakana, "ja", 0.99f, true},
        {"ru cyrillic", russian, "ru", 1.0f, true},
        {"ru cyrillic tagged en", russian, "en", std::nullopt, false},
        {"hangul syllables", "\uc548\ub155", "ko", 0.9f, true},
        {"arabic presentation form b", "x\ufe70", "ar", 0.9f, true},
        {"cjk ideographs fall to confidence", "\u4f60\u597d", "ja", 0.9f, false},
        {"cjk ideographs low confidence", "\u4f60\u597d", "ja", 0.5f, true},
        {"it latin below 0.6", "ciao", "it", 0.59f, true},
        {"it latin without confidence", "ciao", "it", std::nullopt, true},
        {"it latin at 0.6", "ciao", "it", 0.6f, false},
        {"it latin above 0.6", "ciao", "it", 0.9f, false},
        {"nan confidence is not below", "ciao", "it", nan, false},
        {"just below the first range", "\u036f", "it", 0.9f, false},
        {"first range start", "\u0370", "it", 0.9f, true},
        {"sinhala end", "\u0dff", "it", 0.9f, true},
        {"latin extended between ranges", "\u1e00", "it", 0.9f, false},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> language;
        if (c.language) language = *c.language;
        EXPECT_EQ(suspect(c.text, language, c.confidence), c.suspect) << c.name;
    }
}
