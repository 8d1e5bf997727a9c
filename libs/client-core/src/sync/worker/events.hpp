// The follower of a watched meeting's event stream: the body of one "meeting-events" thread.
#pragma once

#include "sync/events/watch.hpp"
#include "sync/worker/shared.hpp"

#include <memory>
#include <string>

namespace client_core::sync::worker {

// Follows the meeting's events until the watch stops (which interrupts a read under way), the MeetingSync
// is torn down, the session changes or ends, or the Core API answers Unauthorized; then removes the watch
// from `shared.watches` when it is still this one's. Reopens after a failed open with the back-off of
// `backoff` (the count of failed opens in a row).
void follow(std::shared_ptr<Shared> shared, std::string meeting_id, std::shared_ptr<events::Watch> watch);

// Fetches the meeting's transcript and stores it; false when following is to end (the session changed or
// the Core API answered Unauthorized).
bool on_transcript_event(Shared& shared, const Session& held, const std::string& meeting_id);

}  // namespace client_core::sync::worker
