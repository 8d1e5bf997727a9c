// The level of windows of at least 4,800 samples: a mean square of -60 dB or less gives 0, full scale 1.
// Blocks are never split across windows.
#pragma once

#include <optional>
#include <span>

struct AudioLevelMeter {
    static constexpr int kWindow = 4800;

    float sumOfSquares = 0;
    int count = 0;

    // The level when this block completes a window (the window then starts over), else none.
    std::optional<float> add(std::span<const float> samples);

    // The level of a mean square over a window: 10·log10(meanSquare)/60 + 1, clamped to 0…1.
    static float level(float sumOfSquares, int count);
};
