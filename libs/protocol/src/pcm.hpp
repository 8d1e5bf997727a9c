// 48 kHz float capture to 16 kHz signed 16-bit PCM, and the noise test of transcript lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace protocol::pcm {

// Low-pass taps (cut-off at one sixth of the input rate), symmetric, summing to 1.
inline constexpr std::size_t tap_count = 31;
extern const std::array<float, tap_count> taps;

// Streaming 48 kHz → 16 kHz conversion that keeps its filter history between blocks. The output for input
// position n is the causal sum of taps[k]·x[n − k]; it is produced for every n that is a multiple of 3.
class Decimator {
  public:
    // One output for every input sample whose position in the whole stream is a multiple of 3.
    std::vector<float> process(std::span<const float> samples);

    // Input samples consumed since the decimator was made.
    std::uint64_t phase() const { return phase_; }

  private:
    static constexpr std::size_t history_size = tap_count - 1;

    // The last 30 inputs as a ring mirrored into both halves, so that the window starting at `head_`
    // (oldest first) is always contiguous. Empty until the first sample.
    std::vector<float> ring_;
    // The block split into its three phases for the filter; kept to be reused.
    std::vector<float> phases_;
    std::size_t head_ = 0;
    std::uint64_t phase_ = 0;
};

// The same filter over a whole block with no state, centred on every third input and repeating the edge
// samples: ⌊n / 3⌋ outputs, none for fewer than 3 inputs.
std::vector<float> downsample_48k_to_16k(std::span<const float> samples);

// Signed 16-bit little-endian samples: clamped to ±1, scaled by 32767, rounded half away from zero; NaN
// becomes 0.
std::vector<std::uint8_t> to_linear16(std::span<const float> samples);

// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// Whether a transcript line is likely noise put in a language that nobody spoke.
bool suspect(std::string_view text, const std::optional<std::string_view>& language,
             std::optional<float> confidence);

}  // namespace protocol::pcm
