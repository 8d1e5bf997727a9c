// The follower of a watched meeting's event stream: the body of one "meeting-events" thread.
#pragma once

#include "sync/events/watch.hpp"
#include "sync/worker/shared.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace client_core::sync::worker {

// Follows the meeting's events until the watch stops, the session changes or ends, or the Core API answers
// Unauthorized; then removes the watch from `shared.watches` when it is still this one's.
void follow(std::shared_ptr<Shared> shared, std::string meeting_id, std::shared_ptr<events::Watch> watch);

// Fetches the meeting's transcript and stores it; false when following is to end (the session changed or
// the Core API answered Unauthorized).
bool on_transcript_event(Shared& shared, const Session& held, const std::string& meeting_id);

// The wait before reopening after `failures` failed opens in a row (the old count): 2 s doubling per
// failure, at most `cap`.
std::chrono::milliseconds reconnect_wait(std::uint32_t failures, std::chrono::milliseconds cap);

}  // namespace client_core::sync::worker
