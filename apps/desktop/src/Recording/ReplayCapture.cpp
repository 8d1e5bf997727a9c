#include "ReplayCapture.hpp"

#include "AudioLevelMeter.hpp"
#include "Base/Log.hpp"

#include <sndfile.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>

namespace {

const Log::Logger replayCaptureLog("replay");

}  // namespace

ReplayCapture::ReplayCapture(AudioChannel channel, std::filesystem::path file, CaptureSink sink,
                             int blockSamples, Pacing pacing)
    : channel_(channel),
      file_(std::move(file)),
      sink_(std::move(sink)),
      blockSamples_(std::max(1, blockSamples)),
      pacing_(std::move(pacing)) {}

ReplayCapture::~ReplayCapture() {
    stop();
}

std::vector<std::shared_ptr<ChannelCapture>> ReplayCapture::captures(const CaptureSink& sink,
                                                                     const std::filesystem::path& directory) {
    static const std::pair<const char*, AudioChannel> kTable[] = {{"mic.wav", AudioChannel::Mic},
                                                                  {"system.wav", AudioChannel::System}};
    std::vector<std::shared_ptr<ChannelCapture>> result;
    for (const auto& [name, channel] : kTable) {
        const std::filesystem::path file = directory / name;
        std::error_code error;
        if (std::filesystem::exists(file, error))
            result.push_back(std::make_shared<ReplayCapture>(channel, file, sink));
    }
    return result;
}

ReplayCapture::Pacing ReplayCapture::standardPacing() {
    return [](std::chrono::milliseconds wait, std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait_for(lock, stop, wait, [] { return false; });
    };
}

std::optional<std::vector<float>> ReplayCapture::readSamples(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr) return std::nullopt;
    std::optional<std::vector<float>> result;
    // The frame count must fit the 32-bit room the channel keeps for a file (about 24.9 hours).
    if (info.samplerate == 48000 && info.channels == 1 && info.frames >= 0 &&
        info.frames <= std::numeric_limits<std::uint32_t>::max()) {
        std::vector<float> samples(static_cast<std::size_t>(info.frames));
        const sf_count_t read = sf_readf_float(handle, samples.data(), info.frames);
        if (read == info.frames && sf_error(handle) == SF_ERR_NO_ERROR) result = std::move(samples);
    }
    sf_close(handle);
    return result;
}

void ReplayCapture::start() {
    std::lock_guard lock(mutex_);
    if (stopped_ || playback_) return;
    auto samples = readSamples(file_);
    if (!samples) {
        replayCaptureLog.error("the {} replay file is not 48 kHz mono or not readable: {}",
                               Log::pub(channelName(channel_)), file_.string());
        sink_.emitEvent(CaptureEvent::failed(channel_));
        return;
    }
    replayCaptureLog.info("replaying {} {} samples", Log::pub(samples->size()),
                          Log::pub(channelName(channel_)));
    sink_.emitEvent(CaptureEvent::capturing(channel_));
    const std::uint64_t base = sink_.clock.sample(CaptureClock::hostTimeNow());
    playback_.emplace([this, samples = std::move(*samples), base](std::stop_token stop) mutable {
        play(stop, std::move(samples), base);
    });
}

void ReplayCapture::play(std::stop_token stop, std::vector<float> samples, std::uint64_t base) {
    const std::size_t count = samples.size();
    const auto block = static_cast<std::size_t>(blockSamples_);
    std::size_t offset = 0;
    std::size_t reached = 0;
    AudioLevelMeter meter;
    if (count > 0 && !stop.stop_requested()) {
        while (true) {
            const std::size_t end = std::min(offset + block, count);
            const std::vector<float> chunk(samples.begin() + static_cast<std::ptrdiff_t>(offset),
                                           samples.begin() + static_cast<std::ptrdiff_t>(end));
            sink_.push(channel_, base + offset, chunk);
            reached = end;
            if (auto level = meter.add(chunk)) {
                sink_.emitEvent(channel_ == AudioChannel::Mic ? CaptureEvent::micLevel(*level)
                                                              : CaptureEvent::systemLevel(*level));
            }
            pacing_(std::chrono::milliseconds(100), stop);
            if (end >= count || stop.stop_requested()) break;
            offset = end;
        }
    }
    if (channel_ == AudioChannel::Mic) sink_.emitEvent(CaptureEvent::micLevel(0));
    replayCaptureLog.debug("{} replay ended at sample {}", Log::pub(channelName(channel_)),
                           Log::pub(reached));
}

void ReplayCapture::stop() {
    std::optional<std::jthread> playback;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        playback.swap(playback_);
    }
    if (playback) {
        playback->request_stop();
        playback->join();
    }
}
