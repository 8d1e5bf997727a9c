#include "MonoConverter.hpp"

#include <soxr.h>

#include <algorithm>
#include <cmath>

struct MonoConverter::Resampler {
    soxr_t handle = nullptr;
    double rate = 0;

    ~Resampler() {
        if (handle) soxr_delete(handle);
    }
};

MonoConverter::MonoConverter() = default;
MonoConverter::~MonoConverter() = default;

std::size_t MonoConverter::outputCapacity(double sampleRate, std::size_t frames) {
    return static_cast<std::size_t>(std::ceil(kTargetRate / sampleRate * static_cast<double>(frames))) + 64;
}

bool MonoConverter::hasResampler() const {
    return resampler_ != nullptr;
}

double MonoConverter::resamplerRate() const {
    return resampler_ ? resampler_->rate : 0;
}

std::vector<float> MonoConverter::convert(const AudioBufferView& buffer) {
    const std::span<const float> mono = convertView(buffer);
    return {mono.begin(), mono.end()};
}

std::span<const float> MonoConverter::convertView(const AudioBufferView& buffer) {
    if (buffer.frames == 0 || buffer.channels < 1 || !(buffer.sampleRate > 0)) return {};
    if (buffer.format != AudioBufferView::Format::float32) return {};
    const std::size_t frames = buffer.frames;

    std::span<const float> mono;
    if (buffer.channels == 1) {
        if (buffer.data.empty() || buffer.data[0] == nullptr) return {};
        mono = {static_cast<const float*>(buffer.data[0]), frames};
    } else {
        if (buffer.interleaved || buffer.data.size() != static_cast<std::size_t>(buffer.channels)) return {};
        mono_.assign(frames, 0.0f);
        for (const void* plane : buffer.data) {
            if (plane == nullptr) return {};
            const auto* samples = static_cast<const float*>(plane);
            for (std::size_t i = 0; i < frames; ++i) mono_[i] += samples[i];
        }
        const float scale = 1.0f / static_cast<float>(buffer.channels);
        for (float& sample : mono_) sample *= scale;
        mono = mono_;
    }

    if (buffer.sampleRate == kTargetRate) return mono;

    if (!resampler_ || resampler_->rate != buffer.sampleRate) {
        resampler_.reset();
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_t handle = soxr_create(buffer.sampleRate, kTargetRate, 1, &error, &io, &quality, nullptr);
        if (error || handle == nullptr) return {};
        resampler_ = std::make_unique<Resampler>();
        resampler_->handle = handle;
        resampler_->rate = buffer.sampleRate;
    }

    // Grown to the largest buffer seen, never shrunk: no allocation while the buffers keep their size.
    resampled_.resize(std::max(resampled_.size(), outputCapacity(buffer.sampleRate, frames)));
    std::size_t used = 0;
    std::size_t produced = 0;
    // Never an end of stream: the filter's delay carries into the next buffer.
    const soxr_error_t error = soxr_process(resampler_->handle, mono.data(), frames, &used, resampled_.data(),
                                            resampled_.size(), &produced);
    if (error) return {};
    return {resampled_.data(), produced};
}
