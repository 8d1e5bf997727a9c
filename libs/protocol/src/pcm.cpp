#include "pcm.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace protocol::pcm {

const std::array<float, tap_count> taps = {
    0.0f,        0.00021531f, 0.00091737f, 0.0f,         -0.00414918f, -0.00689714f, 0.0f,
    0.01544047f, 0.02176595f, 0.0f,        -0.04138281f, -0.0575611f,  0.0f,         0.13197982f,
    0.27287104f, 0.33360053f, 0.27287104f, 0.13197982f,  0.0f,         -0.0575611f,  -0.04138281f,
    0.0f,        0.02176595f, 0.01544047f, 0.0f,         -0.00689714f, -0.00414918f, 0.0f,
    0.00091737f, 0.00021531f, 0.0f,
};

namespace {

constexpr std::size_t lanes = 8;

// `count` outputs of the filter over x, output t being h[0]·x[at[0] + 3t] + h[1]·x[at[1] + 3t] + … +
// h[30]·x[at[30] + 3t], summed from 0 in that order; every index must lie inside x. The input is first split
// into its three phases (x[3i], x[3i + 1], x[3i + 2]), so that the inputs of one tap for eight consecutive
// outputs lie side by side; eight outputs are then summed at once, each in its own order, so that the
// result equals one output at a time bit for bit.
void strided_outputs(std::span<const float> x, const std::array<std::size_t, tap_count>& at,
                     std::size_t count, std::vector<float>& phases, std::vector<float>& out) {
    const std::size_t n = x.size();
    const std::size_t per_phase = n / 3 + 1;
    phases.resize(3 * per_phase);
    float* const phase[3] = {phases.data(), phases.data() + per_phase, phases.data() + 2 * per_phase};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t i = 0, j = r; j < n; ++i, j += 3) phase[r][i] = x[j];

    const float* const h = taps.data();
    const float* source[tap_count];
    for (std::size_t k = 0; k < tap_count; ++k) source[k] = phase[at[k] % 3] + at[k] / 3;

    // Two vectors of four floats; each operation works lane by lane, with IEEE rounding per lane.
    using Quad = float __attribute__((vector_size(4 * sizeof(float))));
    Quad tap[tap_count];
    for (std::size_t k = 0; k < tap_count; ++k) tap[k] = Quad{h[k], h[k], h[k], h[k]};
    std::size_t t = 0;
    for (; t + lanes <= count; t += lanes) {
        Quad low = {};
        Quad high = {};
        for (std::size_t k = 0; k < tap_count; ++k) {
            Quad in_low;
            Quad in_high;
            std::memcpy(&in_low, source[k] + t, sizeof in_low);
            std::memcpy(&in_high, source[k] + t + 4, sizeof in_high);
            low += tap[k] * in_low;
            high += tap[k] * in_high;
        }
        float sums[lanes];
        std::memcpy(sums, &low, sizeof low);
        std::memcpy(sums + 4, &high, sizeof high);
        out.insert(out.end(), sums, sums + lanes);
    }
    for (; t < count; ++t) {
        float acc = 0.0f;
        for (std::size_t k = 0; k < tap_count; ++k) acc += h[k] * source[k][t];
        out.push_back(acc);
    }
}

}  // namespace

std::vector<float> Decimator::process(std::span<const float> samples) {
    const std::size_t n = samples.size();
    std::vector<float> out;
    out.reserve(n / 3 + 1);
    if (n == 0) return out;
    if (ring_.empty()) {
        // The signal before the stream is taken to equal its first sample.
        ring_.assign(2 * history_size, samples[0]);
        head_ = 0;
    }
    float* const ring = ring_.data();
    const float* const h = taps.data();
    const auto step_at = [this](std::size_t i) { return static_cast<unsigned>((phase_ + i) % 3); };

    // The first inputs of the block reach back into the history.
    const std::size_t head_inputs = n < history_size ? n : history_size;
    for (std::size_t i = 0; i < head_inputs; ++i) {
        const float x = samples[i];
        if (step_at(i) == 0) {
            const float* const window = ring + head_;  // oldest first, newest at [history_size - 1]
            float acc = 0.0f;
            acc += h[0] * x;
            for (std::size_t k = 1; k < tap_count; ++k) acc += h[k] * window[history_size - k];
            out.push_back(acc);
        }
        ring[head_] = x;
        ring[head_ + history_size] = x;
        head_ = head_ + 1 == history_size ? 0 : head_ + 1;
    }

    // The rest have their whole window inside the block.
    if (n > history_size) {
        const unsigned s = step_at(history_size);
        const std::size_t first = history_size + (s == 0 ? 0 : 3 - s);
        if (first < n) {
            // Causal windows: output p sums h[k]·x[p − k].
            std::array<std::size_t, tap_count> at;
            for (std::size_t k = 0; k < tap_count; ++k) at[k] = first - k;
            strided_outputs(samples, at, (n - first + 2) / 3, phases_, out);
        }
        // Keep the block's last 30 samples, oldest first from the ring's start.
        for (std::size_t i = 0; i < history_size; ++i) {
            const float x = samples[n - history_size + i];
            ring[i] = x;
            ring[i + history_size] = x;
        }
        head_ = 0;
    }
    phase_ += n;
    return out;
}

std::vector<float> downsample_48k_to_16k(std::span<const float> samples) {
    const std::size_t n = samples.size();
    std::vector<float> out;
    if (n < 3) return out;
    const std::size_t count = n / 3;
    out.reserve(count);
    const float* const x = samples.data();
    const float* const h = taps.data();
    constexpr std::ptrdiff_t half = tap_count / 2;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(n) - 1;
    // Sum for output i with the edges clamped, h[0] first.
    const auto edge = [&](std::size_t i) {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(3 * i) - half;
        float acc = 0.0f;
        for (std::size_t k = 0; k < tap_count; ++k) {
            std::ptrdiff_t j = first + static_cast<std::ptrdiff_t>(k);
            j = j < 0 ? 0 : (j > last ? last : j);
            acc += h[k] * x[j];
        }
        return acc;
    };
    // Outputs [lo, hi) have their whole window inside the block; eight of them are summed side by side.
    constexpr std::size_t lo = half / 3;
    const std::size_t hi = n > 15 ? std::min(count, (n - 16) / 3 + 1) : 0;
    std::size_t i = 0;
    if (hi > lo) {
        for (; i < lo; ++i) out.push_back(edge(i));
        // Centred windows: output i sums h[k]·x[3i − 15 + k].
        std::array<std::size_t, tap_count> at;
        for (std::size_t k = 0; k < tap_count; ++k) at[k] = 3 * lo + k - static_cast<std::size_t>(half);
        std::vector<float> phases;
        strided_outputs(samples, at, hi - lo, phases, out);
        i = hi;
    }
    for (; i < count; ++i) out.push_back(edge(i));
    return out;
}

namespace {

// Clamps to ±1 (NaN passes), scales to ±32767 and rounds half away from zero; NaN gives 0. The rounding
// is spelled out with truncation so that a block of these vectorises; for |y| ≤ 32767 it equals
// std::round.
inline std::int16_t to_sample(float x) {
    const float v = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    float y = v * 32767.0f;
    y = y == y ? y : 0.0f;
    std::int32_t r = static_cast<std::int32_t>(y);  // towards zero
    const float rest = y - static_cast<float>(r);   // exact
    r += (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
    return static_cast<std::int16_t>(r);
}

inline void put(std::uint8_t* out, std::int16_t s) {
    const auto u = static_cast<std::uint16_t>(s);
    out[0] = static_cast<std::uint8_t>(u);
    out[1] = static_cast<std::uint8_t>(u >> 8);
}

}  // namespace

std::vector<std::uint8_t> to_linear16(std::span<const float> samples) {
    std::vector<std::uint8_t> out(samples.size() * 2);
    const float* x = samples.data();
    std::uint8_t* o = out.data();
    std::size_t left = samples.size();
    while (left >= 8) {
        std::int16_t block[8];
        for (int i = 0; i < 8; ++i) block[i] = to_sample(x[i]);
        for (int i = 0; i < 8; ++i) put(o + 2 * i, block[i]);
        x += 8;
        o += 16;
        left -= 8;
    }
    for (; left > 0; --left, ++x, o += 2) put(o, to_sample(*x));
    return out;
}

namespace {

// ICU's UTF-8 macros index with 32-bit integers; longer texts are looked at up to that length.
constexpr auto max_utf8_length = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

std::int32_t utf8_length(std::string_view text) {
    return static_cast<std::int32_t>(text.size() < max_utf8_length ? text.size() : max_utf8_length);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    if (text.size() > max_utf8_length) return text;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = utf8_length(text);
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

namespace {

bool in_noise_script(UChar32 c) {
    struct Range {
        UChar32 from, to;
    };
    static constexpr Range ranges[] = {
        {0x0370, 0x0DFF}, {0x0E00, 0x0EFF}, {0x10A0, 0x11FF}, {0x3040, 0x30FF},
        {0x3130, 0x318F}, {0xAC00, 0xD7AF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF},
    };
    for (const Range& r : ranges)
        if (c >= r.from && c <= r.to) return true;
    return false;
}

}  // namespace

bool suspect(std::string_view text, const std::optional<std::string_view>& language,
             std::optional<float> confidence) {
    if (!language) return false;
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) return false;

    const std::string_view primary = language->substr(0, language->find('-'));
    for (const std::string_view known : {"en", "pt", "es", "fr", "de", "zh"})
        if (primary == known) return false;

    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = utf8_length(text);
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c >= 0 && in_noise_script(c)) return true;
    }

    return !confidence || *confidence < 0.6f;
}

}  // namespace protocol::pcm
