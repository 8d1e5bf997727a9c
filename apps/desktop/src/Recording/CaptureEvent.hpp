// What a capture reports: a channel's state, the two channels' levels and the core's refusal of audio (and
// its end).
#pragma once

#include "Audio/AudioChannel.hpp"

#include <variant>

struct CaptureEvent {
    struct Capturing {
        AudioChannel channel;
        bool operator==(const Capturing&) const = default;
    };
    struct Denied {
        AudioChannel channel;
        bool operator==(const Denied&) const = default;
    };
    struct Failed {
        AudioChannel channel;
        bool operator==(const Failed&) const = default;
    };
    // The channel lost audio for a while (its ring overflowed, or it delivered nothing); `capturing` again
    // when it flows.
    struct Interrupted {
        AudioChannel channel;
        bool operator==(const Interrupted&) const = default;
    };
    struct MicLevel {
        float level;
        bool operator==(const MicLevel&) const = default;
    };
    struct SystemLevel {
        float level;
        bool operator==(const SystemLevel&) const = default;
    };
    struct StorageFailed {
        bool operator==(const StorageFailed&) const = default;
    };
    // The core takes the audio again after a refusal: what it held back is stored.
    struct StorageRecovered {
        bool operator==(const StorageRecovered&) const = default;
    };

    using Value = std::variant<Capturing, Denied, Failed, Interrupted, MicLevel, SystemLevel, StorageFailed,
                               StorageRecovered>;
    Value value;

    static CaptureEvent capturing(AudioChannel channel) { return {Capturing{channel}}; }
    static CaptureEvent denied(AudioChannel channel) { return {Denied{channel}}; }
    static CaptureEvent failed(AudioChannel channel) { return {Failed{channel}}; }
    static CaptureEvent interrupted(AudioChannel channel) { return {Interrupted{channel}}; }
    static CaptureEvent micLevel(float level) { return {MicLevel{level}}; }
    static CaptureEvent systemLevel(float level) { return {SystemLevel{level}}; }
    static CaptureEvent storageFailed() { return {StorageFailed{}}; }
    static CaptureEvent storageRecovered() { return {StorageRecovered{}}; }

    bool operator==(const CaptureEvent&) const = default;
};
