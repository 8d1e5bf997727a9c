// The interface between a live channel and a source of transcript results.
#pragma once

#include "audio_messages.hpp"
#include "live/event.hpp"
#include "sync/session.hpp"
#include "utils/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace client_core::live {

using protocol::Channel;

// Why a session could not be opened: Unavailable makes the channel wait 60 s, Failed backs off.
enum class LiveOpenError { Unavailable, Failed };

// A send or poll that failed; the channel drops the session and opens another.
struct SessionFailure {};

// One open session; owned and used by one channel thread. Dropping it closes it.
class LiveSession {
  public:
    virtual ~LiveSession() = default;
    // Takes the next block of 48 kHz mono audio.
    virtual utils::Result<void, SessionFailure> send(std::span<const float> samples) = 0;
    // The results that arrived since the last poll, without waiting.
    virtual utils::Result<std::vector<LiveEvent>, SessionFailure> poll() = 0;
    // Ends the audio and waits at most `timeout` for the last results.
    virtual std::vector<LiveEvent> finish(std::chrono::milliseconds timeout) = 0;
};

// Opens sessions; shared by every channel thread.
class LiveTranscriber {
  public:
    virtual ~LiveTranscriber() = default;
    virtual utils::Result<std::unique_ptr<LiveSession>, LiveOpenError> open(
        const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
        const sync::api::Session& session) = 0;
};

}  // namespace client_core::live
