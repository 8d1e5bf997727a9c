// capture-demo --live|--replay DIR --seconds N --out DIR: runs one capture for N seconds, live over PipeWire
// or replaying a case folder, and writes what each channel pushed as DIR/mic.wav and DIR/system.wav (48 kHz
// mono float), every block at its start sample, silence in the holes.
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Recording/ReplayCapture.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One channel's samples by position.
struct Track {
    std::vector<float> samples;

    void put(std::uint64_t start, const std::vector<float>& block) {
        const std::size_t end = static_cast<std::size_t>(start) + block.size();
        if (samples.size() < end) samples.resize(end, 0.0f);
        std::copy(block.begin(), block.end(), samples.begin() + static_cast<std::ptrdiff_t>(start));
    }
};

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) return false;
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    return sf_close(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Records both capture channels into WAV files."));
    parser.addHelpOption();
    const QCommandLineOption live(QStringLiteral("live"), QStringLiteral("Capture over PipeWire."));
    const QCommandLineOption replay(QStringLiteral("replay"), QStringLiteral("Replay a case folder."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long to capture."),
                                     QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for mic.wav and system.wav."),
                                 QStringLiteral("DIR"));
    parser.addOptions({live, replay, seconds, out});
    parser.process(app);

    bool secondsOk = false;
    const double duration = parser.value(seconds).toDouble(&secondsOk);
    if (parser.isSet(live) == parser.isSet(replay) || !parser.isSet(out) || !secondsOk || duration <= 0) {
        std::fprintf(stderr, "usage: capture-demo --live|--replay DIR --seconds N --out DIR\n");
        return 2;
    }
    const std::filesystem::path outDir = parser.value(out).toStdString();
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "capture-demo: %s cannot be made: %s\n", outDir.c_str(),
                     error.message().c_str());
        return 1;
    }

    LiveAudioCapture::MakeCaptures channels = &AudioCaptureClient::liveChannels;
    if (parser.isSet(replay)) {
        const std::filesystem::path folder = parser.value(replay).toStdString();
        channels = [folder](const CaptureSink& sink) { return ReplayCapture::captures(sink, folder); };
    }

    std::mutex mutex;
    std::map<AudioChannel, Track> tracks{{AudioChannel::Mic, {}}, {AudioChannel::System, {}}};
    LiveAudioCapture capture(channels);
    CaptureEventStream events = capture.start("CAPTURE-DEMO", 0,
                                              [&](const std::string&, AudioChannel channel,
                                                  std::uint64_t start, const std::vector<float>& samples) {
                                                  std::lock_guard lock(mutex);
                                                  tracks[channel].put(start, samples);
                                                  return true;
                                              });
    std::thread reporter([&events] {
        while (auto event = events.next()) {
            if (const auto* c = std::get_if<CaptureEvent::Capturing>(&event->value)) {
                std::fprintf(stderr, "capture-demo: %s capturing\n", channelName(c->channel).data());
            } else if (const auto* d = std::get_if<CaptureEvent::Denied>(&event->value)) {
                std::fprintf(stderr, "capture-demo: %s denied\n", channelName(d->channel).data());
            } else if (const auto* f = std::get_if<CaptureEvent::Failed>(&event->value)) {
                std::fprintf(stderr, "capture-demo: %s failed\n", channelName(f->channel).data());
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(duration));
    capture.stop();
    reporter.join();

    std::lock_guard lock(mutex);
    int failures = 0;
    for (const auto& [channel, name] :
         {std::pair{AudioChannel::Mic, "mic.wav"}, std::pair{AudioChannel::System, "system.wav"}}) {
        const auto file = outDir / name;
        const auto& samples = tracks[channel].samples;
        if (!writeWav(file, samples)) {
            std::fprintf(stderr, "capture-demo: %s was not written\n", file.c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %.2f s\n", file.c_str(), static_cast<double>(samples.size()) / 48000);
    }
    return failures == 0 ? 0 : 1;
}
