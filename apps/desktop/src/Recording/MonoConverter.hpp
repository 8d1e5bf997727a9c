// Any float buffer to mono 32-bit float at 48 kHz: channels averaged (1/n of their sum), then resampled with
// libsoxr where the rate differs. The resampler keeps its filter state from buffer to buffer and is made
// again when the input rate changes. One converter serves one stream at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

// A buffer as an audio source hands it over, without copying.
struct AudioBufferView {
    enum class Format { float32, int16, int32 };

    double sampleRate = 48000;
    int channels = 1;
    Format format = Format::float32;
    bool interleaved = false;
    std::size_t frames = 0;
    // Non-interleaved: one pointer per channel; interleaved: one pointer to all frames.
    std::vector<const void*> data;
};

class MonoConverter {
  public:
    static constexpr double kTargetRate = 48000;

    MonoConverter();
    ~MonoConverter();
    MonoConverter(const MonoConverter&) = delete;
    MonoConverter& operator=(const MonoConverter&) = delete;

    // Mono 48 kHz samples; empty when the buffer cannot be used (no frames, integer samples, interleaved
    // with several channels, a resampler that cannot be made).
    std::vector<float> convert(const AudioBufferView& buffer);
    // The same samples without a copy of their own: the buffer's own mono samples where they need no
    // change, else the converter's, valid until its next call.
    std::span<const float> convertView(const AudioBufferView& buffer);

    // The output room for a buffer of this many frames at this rate: ceil(48000 / rate × frames) + 64.
    static std::size_t outputCapacity(double sampleRate, std::size_t frames);

    // Whether a resampler exists, and the rate it was made for.
    bool hasResampler() const;
    double resamplerRate() const;

  private:
    struct Resampler;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> mono_;
    std::vector<float> resampled_;
};
