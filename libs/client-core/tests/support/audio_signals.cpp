#include "support/audio_signals.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace client_core::test {

std::vector<float> sine(double hz, float amplitude, std::size_t samples, std::size_t offset) {
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = amplitude *
                 static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i + offset) / 48000.0));
    }
    return out;
}

double aligned_snr_db(const std::vector<float>& reference, const std::vector<float>& decoded,
                      std::size_t max_lag) {
    const std::size_t edge = 960;
    if (reference.size() <= 2 * edge) return -std::numeric_limits<double>::infinity();
    auto snr_at = [&](std::size_t lag, std::size_t end) {
        double signal = 0;
        double noise = 0;
        for (std::size_t i = edge; i + edge < end; ++i) {
            if (i + lag >= decoded.size()) break;
            double s = reference[i];
            double d = decoded[i + lag] - s;
            signal += s * s;
            noise += d * d;
        }
        return signal > 0 && noise > 0 ? 10.0 * std::log10(signal / noise)
                                       : -std::numeric_limits<double>::infinity();
    };
    // Pick the delay on the loudest quarter second, then measure the whole signal at it.
    std::size_t window = std::min<std::size_t>(reference.size(), 12000);
    std::size_t best_start = 0;
    double best_energy = -1;
    std::size_t first = reference.size() >= 3 * window ? window : 0;  // past the codec's start-up
    for (std::size_t start = first; start + window <= reference.size(); start += window) {
        double e = 0;
        for (std::size_t i = start; i < start + window; ++i)
            e += static_cast<double>(reference[i]) * reference[i];
        if (e > best_energy) {
            best_energy = e;
            best_start = start;
        }
    }
    std::size_t best_lag = 0;
    double best_error = std::numeric_limits<double>::infinity();
    for (std::size_t lag = 0; lag <= max_lag; ++lag) {
        double error = 0;
        for (std::size_t i = best_start; i < best_start + window; ++i) {
            double d =
                (i + lag < decoded.size() ? decoded[i + lag] : 0.0f) - static_cast<double>(reference[i]);
            error += d * d;
        }
        if (error < best_error) {
            best_error = error;
            best_lag = lag;
        }
    }
    double best = -std::numeric_limits<double>::infinity();
    std::size_t from = best_lag > 48 ? best_lag - 48 : 0;
    for (std::size_t lag = from; lag <= best_lag + 48; ++lag)
        best = std::max(best, snr_at(lag, reference.size()));
    return best;
}

std::optional<std::vector<float>> spoken_sentence(const std::string& text) {
    if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0) return std::nullopt;
    std::filesystem::path wav =
        std::filesystem::temp_directory_path() / ("pelmoset-speech-" + std::to_string(::getpid()) + ".wav");
    std::string command = "espeak-ng -w '" + wav.string() + "' '" + text + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(wav);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return std::nullopt;

    // Walk the chunks for "fmt " and "data".
    std::uint32_t rate = 0;
    std::uint16_t channels = 0, bits = 0;
    std::vector<float> mono;
    std::size_t at = 12;
    auto u32 = [&](std::size_t p) {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + p, 4);
        return v;
    };
    auto u16 = [&](std::size_t p) {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + p, 2);
        return v;
    };
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = u32(at + 4);
        std::size_t body = at + 8;
        std::size_t end = std::min(bytes.size(), body + size);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && bits == 16 && channels >= 1) {
            for (std::size_t p = body; p + 2 * channels <= end; p += 2 * channels) {
                mono.push_back(static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f);
            }
        }
        at = body + size + (size & 1);
    }
    if (rate == 0 || mono.empty()) return std::nullopt;

    std::size_t n = static_cast<std::size_t>(static_cast<double>(mono.size()) * 48000.0 / rate);
    std::vector<float> out(n);
    float peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double pos = static_cast<double>(i) * rate / 48000.0;
        std::size_t j = static_cast<std::size_t>(pos);
        double frac = pos - static_cast<double>(j);
        float a = mono[std::min(j, mono.size() - 1)];
        float b = mono[std::min(j + 1, mono.size() - 1)];
        out[i] = static_cast<float>(a + (b - a) * frac);
        peak = std::max(peak, std::fabs(out[i]));
    }
    if (peak > 0) {
        for (float& x : out) x *= 0.5f / peak;
    }
    return out;
}

}  // namespace client_core::test
