// One capture stream of ours in the PipeWire graph: F32 at 48 kHz, one channel (MONO) or two (FL, FR),
// planar. The process callback only copies each cycle into the ring with its host time (the cycle's time
// less the stream's delay, else now) and wakes the consumer once per kWakeFrames; it allocates, locks and
// logs nothing.
// Made, connected and destroyed with the graph's loop locked; state changes arrive on the loop thread.
#pragma once

#include "CaptureRing.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PipeWireGraph;
struct pw_stream;

class PipeWireCaptureStream {
  public:
    enum class State { connecting, paused, streaming, unconnected, failed };

    struct Options {
        std::string nodeName;
        std::string description;
        int channels = 1;
        // target.object; none lets the session manager pick the default source.
        std::optional<std::string> target;
        bool autoconnect = true;
    };
    using StateChanged = std::function<void(State state, const std::string& error)>;

    // The consumer is woken once this much audio has come since its last wake (80 ms, under the 100 ms
    // at which a channel's worker looks of itself), not at every cycle: a drain takes every cycle waiting.
    static constexpr std::size_t kWakeFrames = 3840;

    // Call with the loop locked. `wakeFd` is written (an eventfd) once per kWakeFrames.
    PipeWireCaptureStream(PipeWireGraph& graph, Options options, int wakeFd, StateChanged stateChanged);
    // Call with the loop locked.
    ~PipeWireCaptureStream();
    PipeWireCaptureStream(const PipeWireCaptureStream&) = delete;
    PipeWireCaptureStream& operator=(const PipeWireCaptureStream&) = delete;

    // 0, or a negative error number. Call with the loop locked.
    int connect();
    // Our node's id once it exists, else 0 (any thread).
    std::uint32_t nodeID() const;
    const std::string& nodeName() const { return options_.nodeName; }

    CaptureRing& ring() { return ring_; }

    struct Callbacks;

  private:
    PipeWireGraph& graph_;
    Options options_;
    int wakeFd_;
    std::size_t unwoken_ = 0;  // frames since the last wake; the process callback's own
    StateChanged stateChanged_;
    CaptureRing ring_;
    pw_stream* stream_ = nullptr;
    struct Hook;
    std::unique_ptr<Hook> hook_;
};
