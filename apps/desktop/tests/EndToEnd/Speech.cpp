#include "Speech.hpp"

#include "PipeWireHarness.hpp"

#include <sndfile.h>

#include <cmath>

namespace road {
namespace {

constexpr double kWindowSeconds = 0.01;
constexpr double kHeardDb = -35;

}  // namespace

Sound readSound(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(in, frames.data(), info.frames);
    sf_close(in);
    const auto channels = static_cast<std::size_t>(info.channels);
    Sound sound{std::vector<float>(static_cast<std::size_t>(info.frames)), info.samplerate};
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += frames[i * channels + c];
        sound.samples[i] = sum / static_cast<float>(channels);
    }
    return sound;
}

std::optional<std::string> writeSpeech(const std::filesystem::path& file, const std::string& text,
                                       double lead, double tail) {
    const std::filesystem::path spoken = file.string() + ".espeak.wav";
    if (pipewire_test::run("espeak-ng", {"-w", spoken.string(), text}) != 0) return "espeak-ng failed";
    const Sound speech = readSound(spoken);
    std::filesystem::remove(spoken);
    if (speech.samples.empty()) return "espeak-ng wrote no sound";
    std::vector<float> out(static_cast<std::size_t>(lead * speech.rate), 0.0f);
    out.insert(out.end(), speech.samples.begin(), speech.samples.end());
    out.resize(out.size() + static_cast<std::size_t>(tail * speech.rate), 0.0f);
    SF_INFO info{};
    info.samplerate = speech.rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sink = sf_open(file.c_str(), SFM_WRITE, &info);
    if (sink == nullptr) return std::string("cannot write ") + file.string() + ": " + sf_strerror(nullptr);
    sf_writef_float(sink, out.data(), static_cast<sf_count_t>(out.size()));
    sf_close(sink);
    return std::nullopt;
}

double rmsDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? -200 : 10 * std::log10(sum / static_cast<double>(samples.size()) + 1e-20);
}

std::optional<Span> heard(const Sound& sound) {
    if (sound.rate <= 0) return std::nullopt;
    const auto window = static_cast<std::size_t>(kWindowSeconds * sound.rate);
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t at = 0; at + window <= sound.samples.size(); at += window) {
        const std::vector<float> part(sound.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                      sound.samples.begin() + static_cast<std::ptrdiff_t>(at + window));
        if (rmsDb(part) > kHeardDb) {
            if (!first) first = at;
            last = at + window;
        }
    }
    if (!first) return std::nullopt;
    return Span{static_cast<double>(*first) / sound.rate, static_cast<double>(last) / sound.rate};
}

}  // namespace road
