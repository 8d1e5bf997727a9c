// The capture engine: runs one meeting's channels at a time on one shared clock, hands every block to the
// core through a checked push and reports what happens as a stream of events, the levels only where they can
// change the recording (LevelGate). Callable from any thread.
#pragma once

#include "CaptureEventStream.hpp"
#include "CaptureSink.hpp"
#include "ChannelCapture.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class LiveAudioCapture {
  public:
    using Channels = std::vector<std::shared_ptr<ChannelCapture>>;
    using MakeCaptures = std::function<Channels(const CaptureSink&)>;
    // The core's push of one block (the sync client's pushAudio): true when the core took it.
    using PushAudio = std::function<bool(const std::string& meetingId, AudioChannel channel,
                                         std::uint64_t startSample, const std::vector<float>& samples)>;

    explicit LiveAudioCapture(MakeCaptures makeCaptures);
    ~LiveAudioCapture();
    LiveAudioCapture(const LiveAudioCapture&) = delete;
    LiveAudioCapture& operator=(const LiveAudioCapture&) = delete;

    // Returns at once; the channels start in the background. A second start while a capture runs gives a
    // stream that has already ended and leaves the running capture alone.
    CaptureEventStream start(const std::string& meetingId, std::uint64_t startSample, PushAudio pushAudio);
    // Returns when the capture has stopped: the channels stopped last first, then the stream ended.
    void stop();
    // None asks for the default input. Kept for the next session while idle; forgotten by stop.
    void selectInput(const std::optional<std::string>& uid);

    // Stops every engine of the process as stop does, each returning once its channels pushed their last
    // block: the end of the process calls it before the core that takes the blocks goes.
    static void stopEvery();

  private:
    struct Session {
        Channels captures;
        CaptureEventStream events;
    };

    MakeCaptures makeCaptures_;
    std::mutex mutex_;
    std::optional<Session> session_;
    std::shared_future<void> stopping_;
    // Outer none: no request; inner none: the default input.
    std::optional<std::optional<std::string>> requestedInput_;
};
