// The consumer side of one channel's ring: on each wake it takes every block waiting, makes it mono, and
// pushes each run of blocks that follow each other as one push, so that a push that was slow is answered by
// one larger push instead of a queue of small ones. Frames the ring dropped are logged once per run of drops
// with their length, and the channel is reported missing until audio flows again after them.
#pragma once

#include "AudioLevelMeter.hpp"
#include "CaptureRing.hpp"
#include "CaptureSink.hpp"
#include "MonoConverter.hpp"

#include <cstdint>
#include <optional>
#include <vector>

class CaptureDrain {
  public:
    CaptureDrain(AudioChannel channel, CaptureSink sink);

    // Consumer thread only.
    void drain(CaptureRing& ring);

  private:
    void pushBatch();

    AudioChannel channel_;
    CaptureSink sink_;
    MonoConverter converter_;
    AudioBufferView view_;  // the block read, its planes kept from block to block
    AudioLevelMeter meter_;
    std::vector<float> batch_;
    std::uint64_t batchStart_ = 0;
    std::uint64_t anchorSample_ = 0;
    std::uint64_t anchorFrame_ = 0;
    bool missing_ = false;
};
