// A channel that plays a recorded 48 kHz mono file into the capture engine at the pace of real time: blocks
// of 4,800 samples every 100 ms from the clock's position at start, with the channel's levels. Plays once.
#pragma once

#include "CaptureSink.hpp"
#include "ChannelCapture.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class ReplayCapture : public ChannelCapture {
  public:
    // The wait between two blocks; returns early once the stop is requested.
    using Pacing = std::function<void(std::chrono::milliseconds, std::stop_token)>;

    static constexpr int kBlockSamples = 4800;

    ReplayCapture(AudioChannel channel, std::filesystem::path file, CaptureSink sink,
                  int blockSamples = kBlockSamples, Pacing pacing = standardPacing());
    ~ReplayCapture() override;

    // The channels of a case folder, microphone first: "mic.wav" and "system.wav", each when present.
    static std::vector<std::shared_ptr<ChannelCapture>> captures(const CaptureSink& sink,
                                                                 const std::filesystem::path& directory);
    // Sleeps on the monotonic clock, waking at a stop request.
    static Pacing standardPacing();
    // The file's samples; none when it is not 48 kHz mono or cannot be read.
    static std::optional<std::vector<float>> readSamples(const std::filesystem::path& file);

    void start() override;
    void stop() override;
    void selectInput(const std::optional<std::string>&) override {}

  private:
    void play(std::stop_token stop, std::vector<float> samples, std::uint64_t base);

    AudioChannel channel_;
    std::filesystem::path file_;
    CaptureSink sink_;
    int blockSamples_;
    Pacing pacing_;
    std::mutex mutex_;
    std::optional<std::jthread> playback_;
    bool stopped_ = false;
};
