// What the microphone channel drives: one capture stream at a time on a chosen source or on the default
// one. The live engine runs a PipeWire stream; tests put a scripted one in its place.
#pragma once

#include <feature/names.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class InputDeviceError { notFound, failed };

FEATURE_NAMES(InputDeviceError, notFound, failed)

class MicrophoneEngine {
  public:
    // Mono 48 kHz samples and the host time of the first, from the engine's own thread.
    using Tap = std::function<void(std::uint64_t hostTime, const std::vector<float>& samples)>;

    virtual ~MicrophoneEngine() = default;

    // Replaces the current stream by a new one, not yet started, on the device with this id (none: the
    // default source).
    virtual std::optional<InputDeviceError> prepare(const std::optional<std::string>& uid) = 0;
    // Starts the prepared stream with its tap; false when it does not start.
    virtual bool start(Tap tap) = 0;
    // Stops the current stream; when it returns the tap is not called again.
    virtual void stop() = 0;
    // Gives the tap, before it returns, what the stream has captured and not yet tapped (an engine that
    // taps each buffer as it comes has nothing to give).
    virtual void deliver() {}
    // Whether the current stream runs on what it was prepared for (its device present, or the default source
    // still the one it took).
    virtual bool isRunning() const = 0;
    // Called from any thread whenever the sources or the default change.
    virtual void observeConfigurationChange(std::function<void()> handler) = 0;
    virtual void removeObservation() = 0;
    // The default source's id, when there is one.
    virtual std::optional<std::string> defaultInputUID() const = 0;
};
