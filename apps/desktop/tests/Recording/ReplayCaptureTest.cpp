// Replay of recorded channel files: the case folder's channels, unusable files, the blocks and their pace,
// levels, the end and a stop in the middle.
#include "Base/Log.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Recording/ReplayCapture.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void writeWav(const fs::path& path, int rate, int channels, const std::vector<float>& frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / channels));
    sf_close(file);
}

struct Block {
    AudioChannel channel;
    std::uint64_t start;
    std::size_t size;
};

// A sink that keeps what it was given.
struct Recorder {
    std::mutex mutex;
    std::vector<Block> blocks;
    std::vector<CaptureEvent> events;

    CaptureSink sink(std::uint64_t firstSample = 0) {
        CaptureSink sink;
        sink.clock = CaptureClock{CaptureClock::hostTimeNow(), {1, 1}, firstSample};
        sink.push = [this](AudioChannel channel, std::uint64_t start, const std::vector<float>& samples) {
            std::lock_guard lock(mutex);
            blocks.push_back({channel, start, samples.size()});
        };
        sink.emitEvent = [this](const CaptureEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        };
        return sink;
    }
};

fs::path dir(const QTemporaryDir& temp) {
    return fs::path(temp.path().toStdString());
}

}  // namespace

TEST(ReplayCapture, CaseFolderChannels) {
    QTemporaryDir temp;
    Recorder recorder;
    EXPECT_TRUE(ReplayCapture::captures(recorder.sink(), dir(temp)).empty());
    writeWav(dir(temp) / "mic.wav", 48000, 1, std::vector<float>(480, 0.1f));
    EXPECT_EQ(ReplayCapture::captures(recorder.sink(), dir(temp)).size(), 1u);

    Log::Capture log;
    LiveAudioCapture engine(
        [&](const CaptureSink& sink) { return ReplayCapture::captures(sink, dir(temp)); });
    CaptureEventStream events = engine.start("M", 0, [](auto&&...) { return true; });
    EXPECT_TRUE(log.contains("capture", "capture of meeting M started on 1 channels at sample 0"));
    EXPECT_EQ(events.next(5s), CaptureEvent::capturing(AudioChannel::Mic));
    engine.stop();
}

TEST(ReplayCapture, UnusableFileFailsItsChannelOnly) {
    QTemporaryDir temp;
    writeWav(dir(temp) / "mic.wav", 48000, 1, std::vector<float>(4800, 0.5f));
    const std::pair<int, int> bad[] = {{44100, 1}, {48000, 2}};
    for (const auto& [rate, channels] : bad) {
        writeWav(dir(temp) / "system.wav", rate, channels, std::vector<float>(4800 * channels, 0.5f));
        Log::Capture log;
        Recorder recorder;
        auto captures = ReplayCapture::captures(recorder.sink(), dir(temp));
        ASSERT_EQ(captures.size(), 2u);
        for (auto& capture : captures) capture->start();
        for (auto& capture : captures) capture->stop();
        std::lock_guard lock(recorder.mutex);
        EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(),
                            CaptureEvent::failed(AudioChannel::System)),
                  recorder.events.end());
        EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(),
                            CaptureEvent::capturing(AudioChannel::Mic)),
                  recorder.events.end());
        EXPECT_TRUE(
            log.contains("replay", "the system replay file is not 48 kHz mono or not readable: <private>"));
        for (const Block& block : recorder.blocks) EXPECT_EQ(block.channel, AudioChannel::Mic);
    }
    // Not a sound file at all.
    std::ofstream(dir(temp) / "system.wav") << "text";
    EXPECT_FALSE(ReplayCapture::readSamples(dir(temp) / "system.wav").has_value());
}

TEST(ReplayCapture, BlocksLevelsAndEnd) {
    QTemporaryDir temp;
    writeWav(dir(temp) / "system.wav", 48000, 1, std::vector<float>(10'000, 0.1f));
    writeWav(dir(temp) / "mic.wav", 48000, 1, std::vector<float>(10'000, 0.1f));
    for (AudioChannel channel : {AudioChannel::System, AudioChannel::Mic}) {
        Log::Capture log;
        Recorder recorder;
        std::vector<std::chrono::milliseconds> waits;
        ReplayCapture replay(channel, dir(temp) / (channel == AudioChannel::Mic ? "mic.wav" : "system.wav"),
                             recorder.sink(96'000), ReplayCapture::kBlockSamples,
                             [&](std::chrono::milliseconds wait, std::stop_token) { waits.push_back(wait); });
        const std::string name = channel == AudioChannel::Mic ? "mic" : "system";
        replay.start();
        const auto ended = [&] { return log.contains("replay", name + " replay ended at sample 10000"); };
        for (int i = 0; i < 500 && !ended(); ++i) std::this_thread::sleep_for(10ms);
        replay.stop();
        ASSERT_TRUE(ended());
        ASSERT_EQ(recorder.blocks.size(), 3u);
        const std::uint64_t base = recorder.blocks[0].start;
        EXPECT_GE(base, 96'000u);
        EXPECT_EQ(recorder.blocks[1].start, base + 4800);
        EXPECT_EQ(recorder.blocks[2].start, base + 9600);
        EXPECT_EQ(recorder.blocks[0].size, 4800u);
        EXPECT_EQ(recorder.blocks[2].size, 400u);
        EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(3, 100ms));
        const CaptureEvent level = channel == AudioChannel::Mic
                                       ? CaptureEvent::micLevel(1.0f - 20.0f / 60.0f)
                                       : CaptureEvent::systemLevel(1.0f - 20.0f / 60.0f);
        std::vector<CaptureEvent> expected{CaptureEvent::capturing(channel), level, level};
        if (channel == AudioChannel::Mic) expected.push_back(CaptureEvent::micLevel(0));
        ASSERT_EQ(recorder.events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (std::holds_alternative<CaptureEvent::Capturing>(expected[i].value)) {
                EXPECT_EQ(recorder.events[i], expected[i]);
            } else {
                EXPECT_EQ(recorder.events[i].value.index(), expected[i].value.index());
            }
        }
        EXPECT_TRUE(log.contains("replay", "replaying 10000 " + name + " samples"));
    }
}

TEST(ReplayCapture, EmptyFile) {
    QTemporaryDir temp;
    writeWav(dir(temp) / "mic.wav", 48000, 1, {});
    Log::Capture log;
    Recorder recorder;
    ReplayCapture replay(AudioChannel::Mic, dir(temp) / "mic.wav", recorder.sink());
    replay.start();
    replay.stop();
    EXPECT_TRUE(recorder.blocks.empty());
    EXPECT_EQ(recorder.events, (std::vector<CaptureEvent>{CaptureEvent::capturing(AudioChannel::Mic),
                                                          CaptureEvent::micLevel(0)}));
    EXPECT_TRUE(log.contains("replay", "replaying 0 mic samples"));
    EXPECT_TRUE(log.contains("replay", "mic replay ended at sample 0"));
}

TEST(ReplayCapture, StopInTheMiddleAndSelectInput) {
    QTemporaryDir temp;
    writeWav(dir(temp) / "mic.wav", 48000, 1, std::vector<float>(48'000, 0.2f));
    Log::Capture log;
    Recorder recorder;
    ReplayCapture replay(AudioChannel::Mic, dir(temp) / "mic.wav", recorder.sink());
    replay.selectInput(std::string("anything"));
    replay.start();
    std::this_thread::sleep_for(150ms);
    replay.stop();
    std::size_t pushed = 0;
    {
        std::lock_guard lock(recorder.mutex);
        pushed = recorder.blocks.size();
        ASSERT_GE(pushed, 1u);
        ASSERT_LT(pushed, 10u);
        EXPECT_EQ(recorder.events.back(), CaptureEvent::micLevel(0));
    }
    EXPECT_TRUE(log.contains("replay", "mic replay ended at sample " + std::to_string(pushed * 4800)));
    std::this_thread::sleep_for(150ms);
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.blocks.size(), pushed);
}

TEST(ReplayCapture, StartAfterStopDoesNothing) {
    QTemporaryDir temp;
    writeWav(dir(temp) / "mic.wav", 48000, 1, std::vector<float>(4800, 0.2f));
    Recorder recorder;
    ReplayCapture replay(AudioChannel::Mic, dir(temp) / "mic.wav", recorder.sink());
    replay.stop();
    replay.start();
    replay.stop();
    EXPECT_TRUE(recorder.blocks.empty());
    EXPECT_TRUE(recorder.events.empty());
}
