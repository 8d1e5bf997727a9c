// What of the sync worker crosses the core interface: the remote status, the outcomes of a retry and a
// resume, a transcript read's error and the application's listener. Kept apart from the worker so the
// interface's record headers stay small.
#pragma once

#include "feature/names.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::sync::worker {

enum class RemoteStatus { Available, Unavailable, Outdated, SessionEnded, Disconnected, AccountDeleted };
FEATURE_NAMES(RemoteStatus, Available, Unavailable, Outdated, SessionEnded, Disconnected, AccountDeleted)
// "Available", "Unavailable", …
std::string_view status_text(RemoteStatus status);

// The lists a sync cycle pulls from the Core API.
enum class PulledList { Meetings, Folders, Reminders };
FEATURE_NAMES(PulledList, Meetings, Folders, Reminders)

enum class RetryOutcome { Accepted, Refreshed, Unreachable, Failed };
FEATURE_NAMES(RetryOutcome, Accepted, Refreshed, Unreachable, Failed)
std::string_view outcome_text(RetryOutcome outcome);

enum class ResumeError { Offline, NotRecorder, StillRecording, Failed };
FEATURE_NAMES(ResumeError, Offline, NotRecorder, StillRecording, Failed)
// "Offline", "NotRecorder", "StillRecording", "Failed": the one spelling of the names, for the core's log and
// the application's alike.
constexpr std::string_view error_text(ResumeError error) {
    return feature::name(error);
}

struct TranscriptError {
    enum class Kind { SignedOut, Unreachable, Rejected, Storage };
    Kind kind = Kind::SignedOut;
    std::uint16_t status = 0;  // Rejected

    bool operator==(const TranscriptError&) const = default;
};
// "SignedOut", "Unreachable", "Rejected(status: 409)", "Storage": the one spelling, as the interface's
// descriptions show it ("Pelmoset.TranscriptError.Rejected(status: 409)").
inline std::string debug_text(const TranscriptError& error) {
    switch (error.kind) {
        case TranscriptError::Kind::SignedOut:
            return "SignedOut";
        case TranscriptError::Kind::Unreachable:
            return "Unreachable";
        case TranscriptError::Kind::Rejected:
            return "Rejected(status: " + std::to_string(error.status) + ")";
        case TranscriptError::Kind::Storage:
            return "Storage";
    }
    return "Storage";
}

// The application's listener; called on the core's threads.
class RemoteStatusListener {
  public:
    virtual ~RemoteStatusListener() = default;
    virtual void status_changed(RemoteStatus status) = 0;
    virtual void meetings_changed(const std::vector<std::string>& ids) = 0;
    virtual void notes_conflicted(const std::string& meeting_id, const std::optional<std::string>& editor_id,
                                  const std::optional<std::string>& editor_name) = 0;
    virtual void enhanced_conflicted(const std::string& meeting_id,
                                     const std::optional<std::string>& editor_id,
                                     const std::optional<std::string>& editor_name) = 0;
    virtual void transcript_replaced(const std::string& meeting_id) = 0;
    virtual void enhanced_notes_changed(const std::string& meeting_id) = 0;
    virtual void meeting_retitled(const std::string& meeting_id) = 0;
    virtual void folders_changed() = 0;
    virtual void reminders_changed(const std::vector<std::string>& suggested_meeting_ids) = 0;
    // The Core API's answer to the pull of `list` could not be taken (true: an error status, an answer
    // over its bound or one that does not read) or one was taken again (false): told per list when that
    // changes, so that a person whose notes, folders or reminders never arrive is told so instead of
    // waiting. What the store holds stays as it was.
    virtual void pull_refused(PulledList list, bool refused) = 0;
    // What the pulls brought could not all be stored because the disk is full (true), or all was stored
    // again (false): told when that changes, so that a person whose notes are missing sees why. The
    // pulls keep trying each cycle; nothing is shown as complete meanwhile.
    virtual void store_full(bool full) = 0;
};

}  // namespace client_core::sync::worker
