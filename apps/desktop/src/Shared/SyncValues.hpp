// The values the sync client's streams carry besides ids and statuses, and the case names its log lines
// write for the interface's enumerations and errors.
#pragma once

#include "SyncRecords.hpp"

#include <QUuid>

#include <optional>
#include <string>

// Someone else's version of a meeting's notes replaced the local edit.
struct NotesConflict {
    QUuid meetingID;
    std::optional<QUuid> editorID;  // none when the core names nobody, or no UUID
    std::optional<std::string> editorName;
    friend bool operator==(const NotesConflict&, const NotesConflict&) = default;
};

// The same for the AI note.
struct EnhancedConflict {
    QUuid meetingID;
    std::optional<QUuid> editorID;
    std::optional<std::string> editorName;
    friend bool operator==(const EnhancedConflict&, const EnhancedConflict&) = default;
};

// A change of a meeting's live transcript; the id exactly as the core gave it.
struct LiveStatusEntry {
    std::string meetingID;
    client_core::LiveStatus status = client_core::LiveStatus::Connecting;
    friend bool operator==(const LiveStatusEntry&, const LiveStatusEntry&) = default;
};

// The fate of one pulled list's last answer: refused (an error status, over its bound, unreadable) or taken.
// A pull refused by the server, or (`diskFull`) what the pulls brought not all stored for a full disk.
struct PullRefusal {
    client_core::PulledList list = client_core::PulledList::Meetings;
    bool refused = false;
    bool diskFull = false;
    friend bool operator==(const PullRefusal&, const PullRefusal&) = default;
};

// The element of a stream that only signals.
struct Signal {
    friend bool operator==(const Signal&, const Signal&) = default;
};

namespace SyncNames {
// "available", "sessionEnded", …
std::string of(client_core::RemoteStatus status);
// "accepted", "refreshed", "unreachable", "failed"
std::string of(client_core::RetryOutcome outcome);
// "connecting", "active", "down"
std::string of(client_core::LiveStatus status);
// "mic", "system"
std::string of(client_core::AudioChannel channel);
// "meetings", "folders", "reminders"
std::string of(client_core::PulledList list);
// "StillRecording"
std::string of(client_core::ResumeError error);
// "SignedOut", "Rejected(status: 409)"
std::string of(const client_core::TranscriptError& error);
// "cloud", "replay(referencePath: …)"
std::string of(const client_core::LiveSource& source);
}  // namespace SyncNames
