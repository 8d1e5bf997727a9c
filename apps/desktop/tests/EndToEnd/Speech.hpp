// The meeting application's sound in the road tests: espeak-ng speech between stretches of silence, and
// where sound is heard in a channel, measured the same way in the file and in the decoded recording.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace road {

struct Sound {
    std::vector<float> samples;  // mono
    int rate = 0;
};

// Speaks `text` with espeak-ng into a WAV file at `file`: `lead` seconds of silence, the speech, `tail`
// seconds of silence. The error text when espeak-ng or the file failed.
std::optional<std::string> writeSpeech(const std::filesystem::path& file, const std::string& text,
                                       double lead, double tail);
Sound readSound(const std::filesystem::path& file);

// From the start of the first 10 ms window louder than -35 dBFS to the end of the last one, in seconds
// from the start; none when no window is.
struct Span {
    double from = 0;
    double to = 0;
    double seconds() const { return to - from; }
};
std::optional<Span> heard(const Sound& sound);

double rmsDb(const std::vector<float>& samples);

}  // namespace road
