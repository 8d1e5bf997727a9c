// The Mic channel: sets the engine up on the requested source (the default when none, or when the requested
// one is the default), falls back to the default when the requested one is missing, follows changes of the
// sources and of the choice, and pushes blocks of about 4,800 samples with their levels. A started microphone
// that delivers nothing for 3 s is reported missing until it delivers again. No block is pushed once stop()
// has returned.
#pragma once

#include "AudioLevelMeter.hpp"
#include "CaptureSink.hpp"
#include "ChannelCapture.hpp"
#include "MicrophoneEngine.hpp"
#include "MonoConverter.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class SerialWorker;

class MicrophoneCapture : public ChannelCapture {
  public:
    enum class Access { granted, denied, unavailable };
    using Authorize = std::function<Access()>;

    // The device set up: a chosen one by its id, or the system default.
    struct Setup {
        std::optional<std::string> device;
        bool operator==(const Setup&) const = default;
    };

    MicrophoneCapture(CaptureSink sink, std::shared_ptr<MicrophoneEngine> engine, Authorize authorize);
    ~MicrophoneCapture() override;

    void start() override;
    void stop() override;
    void selectInput(const std::optional<std::string>& uid) override;

    // Waits until the steps handed to the channel's queue so far have run (for tests).
    void flush();

  private:
    void restart();
    void setUp();
    void startEngine();
    void configurationChanged();
    void applySelection();
    std::optional<std::string> resolve(const std::optional<std::optional<std::string>>& request) const;
    void tap(std::uint64_t hostTime, const std::vector<float>& samples);
    void checkDelivery();
    void flushPendingLocked();
    bool stopRequested();

    CaptureSink sink_;
    std::shared_ptr<MicrophoneEngine> engine_;
    Authorize authorize_;

    // Queue only.
    bool observing_ = false;
    std::optional<Setup> applied_;

    std::mutex mutex_;
    bool stopRequested_ = false;
    // Outer none: no request; inner none: the default input.
    std::optional<std::optional<std::string>> requestedInput_;
    AudioLevelMeter meter_;
    MonoConverter converter_;
    std::vector<float> pending_;
    std::uint64_t pendingStart_ = 0;
    // While the engine runs: when it last delivered, and whether it was reported silent since.
    struct Delivery {
        std::chrono::steady_clock::time_point last;
        bool silent = false;
    };
    std::optional<Delivery> delivering_;

    // Last: its thread checks the delivery at once, over the members above.
    std::unique_ptr<SerialWorker> queue_;
};
