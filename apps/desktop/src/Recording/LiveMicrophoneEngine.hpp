// The microphone over PipeWire: a mono capture stream "pelmoset-mic" with channelmix.normalize (the 1/n
// average of the source's channels), target.object = the source's node.name and node.dont-reconnect, so
// that a source that goes away ends the stream instead of moving it. No voice processing.
#pragma once

#include "MicrophoneEngine.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class PipeWireGraph;
class PipeWireCaptureStream;
class SerialWorker;
struct GraphSnapshot;

class LiveMicrophoneEngine : public MicrophoneEngine {
  public:
    explicit LiveMicrophoneEngine(std::shared_ptr<PipeWireGraph> graph);
    ~LiveMicrophoneEngine() override;

    std::optional<InputDeviceError> prepare(const std::optional<std::string>& uid) override;
    bool start(Tap tap) override;
    void stop() override;
    void deliver() override;
    bool isRunning() const override;
    void observeConfigurationChange(std::function<void()> handler) override;
    void removeObservation() override;
    std::optional<std::string> defaultInputUID() const override;

  private:
    void drain();
    void destroyStream();

    std::shared_ptr<PipeWireGraph> graph_;
    std::unique_ptr<SerialWorker> worker_;

    mutable std::mutex mutex_;
    std::unique_ptr<PipeWireCaptureStream> stream_;
    std::optional<std::string> device_;
    std::string defaultAtPrepare_;
    bool failed_ = false;
    bool streaming_ = false;
    Tap tap_;
    std::uint64_t watch_ = 0;
    std::string lastKey_;
};
