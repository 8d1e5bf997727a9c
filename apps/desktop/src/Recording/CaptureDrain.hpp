// The consumer side of one channel's ring: on each wake it takes every block waiting, makes it mono, and
// pushes each run of blocks that follow each other as one push, so that a push that was slow is answered by
// one larger push instead of a queue of small ones. With a least push, a run is held across wakes until it
// is that long (or the timeline parts, or flush()), so the core gets few large blocks whatever the cycle.
// Frames the ring dropped are logged once per run of drops with their length, and the channel is reported
// missing until audio flows again after them.
#pragma once

#include "AudioLevelMeter.hpp"
#include "CaptureRing.hpp"
#include "CaptureSink.hpp"
#include "MonoConverter.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CaptureDrain {
  public:
    CaptureDrain(AudioChannel channel, CaptureSink sink, std::size_t leastPush = 0);

    // Consumer thread only.
    void drain(CaptureRing& ring);
    // Pushes the run held back for its length. Consumer thread only.
    void flush();

  private:
    void pushBatch();

    AudioChannel channel_;
    CaptureSink sink_;
    std::size_t leastPush_;
    MonoConverter converter_;
    AudioBufferView view_;  // the block read, its planes kept from block to block
    AudioLevelMeter meter_;
    std::vector<float> batch_;
    std::uint64_t batchStart_ = 0;
    std::uint64_t anchorSample_ = 0;
    std::uint64_t anchorFrame_ = 0;
    bool missing_ = false;
};
