#include "AudioLevelMeter.hpp"

#include <algorithm>
#include <cmath>

float AudioLevelMeter::level(float sumOfSquares, int count) {
    if (!(sumOfSquares > 0) || count <= 0) return 0;
    const float value = 10.0f * std::log10(sumOfSquares / static_cast<float>(count)) / 60.0f + 1.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

std::optional<float> AudioLevelMeter::add(std::span<const float> samples) {
    for (float sample : samples) sumOfSquares += sample * sample;
    count += static_cast<int>(samples.size());
    if (count < kWindow) return std::nullopt;
    const float result = level(sumOfSquares, count);
    sumOfSquares = 0;
    count = 0;
    return result;
}
