// The hand-over from PipeWire's real-time thread to a channel's worker: one producer, one consumer. Room is
// counted in time, not in cycles: kFrames frames of audio (2.7 s at 48 kHz) whatever the quantum, and
// enough block entries for that time at the smallest quantum (64 frames), all allocated up front. The
// producer only copies and never waits; a cycle that does not fit is dropped and counted, and the next block
// written carries how many frames were dropped before it.
//
// Every block also carries its place in the stream: the frames written or dropped before it. The consumer
// times each block from the first one's host time plus that count, so the blocks of a stream follow each
// other without holes or overlaps, and only starts again from the block's own host time where the two part
// by more than kResync (the stream stopped, or was moved to another device).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CaptureRing {
  public:
    static constexpr std::size_t kFrames = 131072;
    static constexpr std::size_t kBlocks = 4096;
    static constexpr int kMaxChannels = 2;
    static constexpr std::uint64_t kRate = 48000;
    static constexpr std::uint64_t kResync = 100'000'000;  // ns

    struct Block {
        // Counted from the stream's first block (see above), in host nanoseconds.
        std::uint64_t hostTime = 0;
        int channels = 1;
        // Planar: channel c's frames at [c * frames, (c + 1) * frames).
        std::vector<float> samples;
        std::size_t frames = 0;
        // Frames dropped just before this block because the ring was full.
        std::uint64_t droppedBefore = 0;
        // The frames of the stream before this block, dropped ones included.
        std::uint64_t streamFrame = 0;
        // The block's time was taken from its own host time instead of the count (the first block, or one
        // after a discontinuity).
        bool anchored = false;
    };

    CaptureRing() : data_(kFrames * kMaxChannels), slots_(kBlocks) {}

    // Real-time side. Planes beyond kMaxChannels are left out.
    void write(std::uint64_t hostTime, const float* const* planes, int channels, std::size_t frames) {
        channels = std::min(channels, kMaxChannels);
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t framesUsed = frameHead_ - frameTail_.load(std::memory_order_acquire);
        if (frames > kFrames - framesUsed || head - tail_.load(std::memory_order_acquire) >= kBlocks) {
            dropped_.fetch_add(frames, std::memory_order_relaxed);
            droppedRun_ += frames;
            streamFrames_ += frames;
            return;
        }
        Slot& slot = slots_[head % kBlocks];
        slot.hostTime = hostTime;
        slot.streamFrame = streamFrames_;
        slot.start = frameHead_;
        slot.channels = channels;
        slot.frames = frames;
        slot.droppedBefore = droppedRun_;
        for (int c = 0; c < channels; ++c) {
            float* plane = &data_[static_cast<std::size_t>(c) * kFrames];
            const std::size_t at = frameHead_ % kFrames;
            const std::size_t first = std::min(frames, kFrames - at);
            if (planes[c] == nullptr) {
                std::fill(plane + at, plane + at + first, 0.0f);
                std::fill(plane, plane + (frames - first), 0.0f);
            } else {
                std::copy(planes[c], planes[c] + first, plane + at);
                std::copy(planes[c] + first, planes[c] + frames, plane);
            }
        }
        droppedRun_ = 0;
        streamFrames_ += frames;
        frameHead_ += frames;
        head_.store(head + 1, std::memory_order_release);
    }

    // Consumer side: the oldest block, false when the ring is empty.
    bool read(Block& block) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        const Slot& slot = slots_[tail % kBlocks];
        block.channels = slot.channels;
        block.frames = slot.frames;
        block.droppedBefore = slot.droppedBefore;
        block.streamFrame = slot.streamFrame;
        block.samples.resize(slot.frames * static_cast<std::size_t>(slot.channels));
        for (int c = 0; c < slot.channels; ++c) {
            const float* plane = &data_[static_cast<std::size_t>(c) * kFrames];
            const std::size_t at = slot.start % kFrames;
            const std::size_t first = std::min(slot.frames, kFrames - at);
            auto target = block.samples.begin() + static_cast<std::ptrdiff_t>(c * slot.frames);
            std::copy(plane + at, plane + at + first, target);
            std::copy(plane, plane + (slot.frames - first), target + static_cast<std::ptrdiff_t>(first));
        }
        const std::uint64_t counted =
            anchorTime_ + (slot.streamFrame - anchorFrame_) * 1'000'000'000ULL / kRate;
        const std::uint64_t apart =
            counted > slot.hostTime ? counted - slot.hostTime : slot.hostTime - counted;
        block.anchored = !anchored_ || apart > kResync;
        if (block.anchored) {
            anchored_ = true;
            anchorTime_ = slot.hostTime;
            anchorFrame_ = slot.streamFrame;
            block.hostTime = slot.hostTime;
        } else {
            block.hostTime = counted;
        }
        frameTail_.store(slot.start + slot.frames, std::memory_order_release);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Frames dropped since the ring was made.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    struct Slot {
        std::uint64_t hostTime = 0;
        std::uint64_t streamFrame = 0;
        std::uint64_t start = 0;
        int channels = 1;
        std::size_t frames = 0;
        std::uint64_t droppedBefore = 0;
    };

    std::vector<float> data_;
    std::vector<Slot> slots_;
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::atomic<std::uint64_t> frameTail_{0};
    std::atomic<std::uint64_t> dropped_{0};
    // Producer only.
    std::uint64_t frameHead_ = 0;
    std::uint64_t streamFrames_ = 0;
    std::uint64_t droppedRun_ = 0;
    // Consumer only.
    bool anchored_ = false;
    std::uint64_t anchorTime_ = 0;
    std::uint64_t anchorFrame_ = 0;
};
