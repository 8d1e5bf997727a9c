// MonoConverter on 44.1 kHz stereo buffers of 4,800 frames, next to libsoxr called directly on the same
// samples (the channels averaged by hand, one streaming resampler); the ratio of the two is the converter's
// own cost.
#include "Recording/MonoConverter.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <soxr.h>
#include <cstdio>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::size_t kFrames = 4800;
constexpr double kRate = 44100;

struct Stereo {
    std::vector<float> left, right;
    Stereo() : left(kFrames), right(kFrames) {
        for (std::size_t i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            left[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
            right[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
        }
    }
};

void BM_MonoConverter(benchmark::State& state) {
    const Stereo input;
    AudioBufferView view;
    view.sampleRate = kRate;
    view.channels = 2;
    view.frames = kFrames;
    view.data = {input.left.data(), input.right.data()};
    MonoConverter converter;
    for (auto _ : state) {
        auto out = converter.convert(view);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_MonoConverter);

void BM_SoxrDirect(benchmark::State& state) {
    const Stereo input;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(kRate, 48000, 1, &error, &io, &quality, nullptr);
    if (error) {
        state.SkipWithError("soxr_create failed");
        return;
    }
    std::vector<float> mono(kFrames);
    std::vector<float> out(MonoConverter::outputCapacity(kRate, kFrames));
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFrames; ++i) mono[i] = (input.left[i] + input.right[i]) * 0.5f;
        std::size_t used = 0, produced = 0;
        soxr_process(soxr, mono.data(), kFrames, &used, out.data(), out.size(), &produced);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(produced);
    }
    soxr_delete(soxr);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_SoxrDirect);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double ours = m.cpu("BM_MonoConverter"), peer = m.cpu("BM_SoxrDirect");
        std::printf(
            "the capture's converter %.2f us, libsoxr called directly %.2f us, ratio %.2f (medians)\n",
            ours / 1e3, peer / 1e3, peer > 0 ? ours / peer : 0.0);
    });
}
