#include "LevelGate.hpp"

#include "AutoStop.hpp"

namespace {

// As the automatic stop counts a reading (false for NaN as well).
bool isSound(float level) {
    return level > AutoStop::kSoundThreshold;
}

// An event of the system-audio channel: its level, or its state.
bool ofSystem(const CaptureEvent& event) {
    return std::visit(
        [](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CaptureEvent::SystemLevel>) {
                return true;
            } else if constexpr (requires { e.channel; }) {
                return e.channel == AudioChannel::System;
            } else {
                static_assert(std::is_same_v<E, CaptureEvent::MicLevel> ||
                              std::is_same_v<E, CaptureEvent::StorageFailed> ||
                              std::is_same_v<E, CaptureEvent::StorageRecovered>);
                return false;
            }
        },
        event.value);
}

}  // namespace

void LevelGate::pass(const CaptureEvent& event, Clock::time_point now,
                     const std::function<void(const CaptureEvent&)>& emit) {
    std::lock_guard lock(mutex_);
    if (const auto* mic = std::get_if<CaptureEvent::MicLevel>(&event.value)) {
        if (lastMic_ == mic->level && !isSound(mic->level)) return;
        lastMic_ = mic->level;
        emit(event);
        return;
    }
    const auto* system = std::get_if<CaptureEvent::SystemLevel>(&event.value);
    if (system && isSound(system->level)) {
        if (lastSystemSound_ && now - *lastSystemSound_ < kSystemSoundEvery) {
            heldSystem_ = system->level;
            return;
        }
        heldSystem_.reset();
        lastSystemSound_ = now;
        emit(event);
        return;
    }
    // A quiet reading or the channel's state: the sound held back goes first; a quiet reading stays here.
    if (heldSystem_ && ofSystem(event)) {
        emit(CaptureEvent::systemLevel(*heldSystem_));
        heldSystem_.reset();
        lastSystemSound_ = now;
    }
    if (!system) emit(event);
}
