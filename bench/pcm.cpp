// 48 kHz float → 16 kHz 16-bit conversion: our decimator and to_linear16 next to libsoxr on the same
// signal. Items are input samples.
#include "pcm.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <soxr.h>
#include <cstdio>
#include <string>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace {

constexpr std::size_t signal_seconds = 10;
constexpr std::size_t input_rate = 48000;

// Speech-like test signal: a few tones with noise, within ±1.
const std::vector<float>& signal() {
    static const std::vector<float> x = [] {
        std::vector<float> s(signal_seconds * input_rate);
        std::mt19937 rng(42);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / input_rate;
            s[i] =
                static_cast<float>(0.4 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 1800 * t) +
                                   0.1 * std::sin(2 * M_PI * 11000 * t)) +
                noise(rng);
        }
        return s;
    }();
    return x;
}

// Blocks of `block` samples (480 is one 10 ms capture block) through a decimator and to_linear16.
void BM_Decimator(benchmark::State& state) {
    const auto& x = signal();
    const auto block = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        protocol::pcm::Decimator d;
        for (std::size_t at = 0; at + block <= x.size(); at += block) {
            auto out = d.process(std::span<const float>(x).subspan(at, block));
            auto bytes = protocol::pcm::to_linear16(out);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (x.size() / block * block)));
}
BENCHMARK(BM_Decimator)->Arg(480)->Arg(4800);

void BM_DownsampleOneShot(benchmark::State& state) {
    const auto& x = signal();
    for (auto _ : state) {
        auto out = protocol::pcm::downsample_48k_to_16k(x);
        auto bytes = protocol::pcm::to_linear16(out);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * x.size()));
}
BENCHMARK(BM_DownsampleOneShot);

void BM_ToLinear16(benchmark::State& state) {
    const auto& x = signal();
    for (auto _ : state) {
        auto bytes = protocol::pcm::to_linear16(x);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * x.size()));
}
BENCHMARK(BM_ToLinear16);

// libsoxr streaming 48k → 16k, float in, 16-bit out, in the same blocks. Arg 1: quality recipe.
void BM_Soxr(benchmark::State& state) {
    const auto& x = signal();
    const auto block = static_cast<std::size_t>(state.range(0));
    const auto recipe = static_cast<unsigned long>(state.range(1));
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
    std::vector<std::int16_t> out(block / 3 + 64);
    for (auto _ : state) {
        soxr_error_t error = nullptr;
        soxr_t soxr = soxr_create(48000, 16000, 1, &error, &io, &quality, nullptr);
        if (error) {
            state.SkipWithError(error);
            return;
        }
        for (std::size_t at = 0; at + block <= x.size(); at += block) {
            std::size_t done = 0;
            soxr_process(soxr, x.data() + at, block, nullptr, out.data(), out.size(), &done);
            benchmark::DoNotOptimize(out.data());
        }
        soxr_delete(soxr);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (x.size() / block * block)));
}
BENCHMARK(BM_Soxr)
    ->ArgNames({"block", "recipe"})
    ->Args({480, SOXR_QQ})
    ->Args({480, SOXR_LQ})
    ->Args({480, SOXR_HQ})
    ->Args({4800, SOXR_HQ});

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        for (const char* block : {"480", "4800"}) {
            const double ours = m.cpu(std::string("BM_Decimator/") + block);
            const double peer = m.cpu(std::string("BM_Soxr/block:") + block + "/recipe:4");
            std::printf(
                "%s-sample blocks: the decimator %.2f us, libsoxr at high quality %.2f us, ratio %.2f "
                "(medians)\n",
                block, ours / 1e3, peer / 1e3, peer > 0 ? ours / peer : 0.0);
        }
    });
}
