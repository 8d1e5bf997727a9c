// The capture engine as a dependency: starts one meeting's capture, stops it and switches the microphone.
// Callable from any thread; the live value runs the microphone and the meeting applications' audio over
// PipeWire and hands every block to the sync client's pushAudio, read at each start.
#pragma once

#include "CaptureEventStream.hpp"
#include "LiveAudioCapture.hpp"

#include <feature/task.hpp>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct AudioCaptureClient {
    static constexpr const char* kKey = "audioCapture";

    // Returns the capture's events at once; the channels start in the background.
    std::function<CaptureEventStream(QUuid meeting, std::uint64_t startSample)> start;
    // Ends when the capture has stopped: no block is pushed after it.
    std::function<feature::Task<void>()> stop;
    // None picks the computer's default input.
    std::function<feature::Task<void>(std::optional<std::string> uid)> selectInput;

    // Over the process-wide engine whose channels are the PipeWire microphone and system audio.
    static AudioCaptureClient live();
    // Over a given engine; each start reads the current meetingSync dependency.
    static AudioCaptureClient over(std::shared_ptr<LiveAudioCapture> engine);
    // The live channels of one session: the PipeWire microphone, then the meeting applications' audio.
    static LiveAudioCapture::Channels liveChannels(const CaptureSink& sink);
    // Every operation reports itself; start answers a stream that has ended.
    static AudioCaptureClient test();

    static AudioCaptureClient liveValue() { return live(); }
    static AudioCaptureClient testValue() { return test(); }
};
