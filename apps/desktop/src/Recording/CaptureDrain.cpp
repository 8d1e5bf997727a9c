#include "CaptureDrain.hpp"

#include "Base/Log.hpp"

namespace {

const Log::Logger captureDrainLog("capture");

const char* shownName(AudioChannel channel) {
    return channel == AudioChannel::System ? "System" : "Mic";
}

}  // namespace

CaptureDrain::CaptureDrain(AudioChannel channel, CaptureSink sink, std::size_t leastPush)
    : channel_(channel), sink_(std::move(sink)), leastPush_(leastPush) {}

void CaptureDrain::drain(CaptureRing& ring) {
    CaptureRing::Block block;
    bool flowed = false;
    while (ring.read(block)) {
        if (block.droppedBefore > 0) {
            pushBatch();
            captureDrainLog.error("capture dropped {} ms of {} audio",
                                  Log::pub(block.droppedBefore * 1000 / CaptureRing::kRate),
                                  Log::pub(shownName(channel_)));
            if (!missing_) sink_.emitEvent(CaptureEvent::interrupted(channel_));
            missing_ = true;
        }
        view_.sampleRate = static_cast<double>(CaptureRing::kRate);
        view_.channels = block.channels;
        view_.frames = block.frames;
        view_.data.clear();
        for (int c = 0; c < block.channels; ++c)
            view_.data.push_back(block.samples.data() + c * block.frames);
        const std::span<const float> samples = converter_.convertView(view_);
        if (samples.empty()) continue;
        // Positions follow the stream's own count from its anchor: blocks that follow each other in the
        // stream follow each other on the timeline, and a drop leaves a hole of exactly its length.
        if (block.anchored) {
            anchorSample_ = sink_.clock.sample(block.hostTime);
            anchorFrame_ = block.streamFrame;
        }
        const std::uint64_t position = anchorSample_ + (block.streamFrame - anchorFrame_);
        if (!batch_.empty() && position != batchStart_ + batch_.size()) pushBatch();
        if (batch_.empty()) batchStart_ = position;
        batch_.insert(batch_.end(), samples.begin(), samples.end());
        flowed = true;
        if (auto level = meter_.add(samples)) {
            sink_.emitEvent(channel_ == AudioChannel::System ? CaptureEvent::systemLevel(*level)
                                                             : CaptureEvent::micLevel(*level));
        }
    }
    if (batch_.size() >= leastPush_) pushBatch();
    if (flowed && missing_) {
        missing_ = false;
        sink_.emitEvent(CaptureEvent::capturing(channel_));
    }
}

void CaptureDrain::flush() {
    pushBatch();
}

void CaptureDrain::pushBatch() {
    if (batch_.empty()) return;
    sink_.push(channel_, batchStart_, batch_);
    batch_.clear();
}
