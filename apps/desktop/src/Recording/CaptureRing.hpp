// The hand-over from PipeWire's real-time thread to a channel's worker: one producer, one consumer, room
// for 2.7 s at 48 kHz allocated up front. The producer only copies and never waits; a full ring drops the
// cycle and counts it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CaptureRing {
  public:
    static constexpr std::size_t kSlots = 32;
    static constexpr std::size_t kSlotFrames = 4096;
    static constexpr int kMaxChannels = 2;

    struct Block {
        std::uint64_t hostTime = 0;
        int channels = 1;
        // Planar: channel c's frames at [c * frames, (c + 1) * frames).
        std::vector<float> samples;
        std::size_t frames = 0;
    };

    CaptureRing() : data_(kSlots * kSlotFrames * kMaxChannels) {}

    // Real-time side. Planes beyond kMaxChannels are left out; longer cycles take several slots, their
    // host times moved on by the frames before them.
    void write(std::uint64_t hostTime, const float* const* planes, int channels, std::size_t frames) {
        channels = std::min(channels, kMaxChannels);
        std::size_t done = 0;
        while (done < frames) {
            const std::uint64_t head = head_.load(std::memory_order_relaxed);
            if (head - tail_.load(std::memory_order_acquire) >= kSlots) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            const std::size_t count = std::min(kSlotFrames, frames - done);
            Slot& slot = slots_[head % kSlots];
            slot.hostTime = hostTime + done * 1'000'000'000ULL / 48'000ULL;
            slot.channels = channels;
            slot.frames = count;
            float* base = &data_[(head % kSlots) * kSlotFrames * kMaxChannels];
            for (int c = 0; c < channels; ++c) {
                const float* plane = planes[c];
                float* target = base + static_cast<std::size_t>(c) * kSlotFrames;
                if (plane == nullptr) {
                    std::fill(target, target + count, 0.0f);
                } else {
                    std::copy(plane + done, plane + done + count, target);
                }
            }
            head_.store(head + 1, std::memory_order_release);
            done += count;
        }
    }

    // Consumer side: the oldest block, false when the ring is empty.
    bool read(Block& block) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        const Slot& slot = slots_[tail % kSlots];
        block.hostTime = slot.hostTime;
        block.channels = slot.channels;
        block.frames = slot.frames;
        block.samples.resize(slot.frames * static_cast<std::size_t>(slot.channels));
        const float* base = &data_[(tail % kSlots) * kSlotFrames * kMaxChannels];
        for (int c = 0; c < slot.channels; ++c) {
            const float* plane = base + static_cast<std::size_t>(c) * kSlotFrames;
            std::copy(plane, plane + slot.frames,
                      block.samples.begin() + static_cast<std::ptrdiff_t>(c * slot.frames));
        }
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Forgets what is waiting (consumer side).
    void clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    struct Slot {
        std::uint64_t hostTime = 0;
        int channels = 1;
        std::size_t frames = 0;
    };

    Slot slots_[kSlots];
    std::vector<float> data_;
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::atomic<std::uint64_t> dropped_{0};
};
