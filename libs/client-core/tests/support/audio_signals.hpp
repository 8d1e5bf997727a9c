// Test signals at 48 kHz and their comparison after a round trip through a codec.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace client_core::test {

std::vector<float> sine(double hz, float amplitude, std::size_t samples, std::size_t offset = 0);

// The signal-to-noise ratio in dB of `decoded` against `reference`, at the delay (0 to max_lag samples)
// where the decoded audio matches best. The first and last 20 ms are left out.
double aligned_snr_db(const std::vector<float>& reference, const std::vector<float>& decoded,
                      std::size_t max_lag);

// The sentence spoken by espeak-ng, at 48 kHz with a peak of 0.5; none when espeak-ng is not installed.
std::optional<std::vector<float>> spoken_sentence(const std::string& text);

}  // namespace client_core::test
