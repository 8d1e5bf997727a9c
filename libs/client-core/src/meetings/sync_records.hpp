// Plain records that the store's sync-side and audio-side operations take and return. They stay inside
// the core and do not cross the core interface.
#pragma once

#include "audio_messages.hpp"
#include "meetings/records.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client_core::meetings {

// A meeting whose start the Core API has not taken yet.
struct MeetingToOpen {
    std::string id;
    utils::Timestamp started_at;
    std::string team_id;

    bool operator==(const MeetingToOpen&) const = default;
};

// A title-and-notes edit waiting to be sent, with the edit time and base version it rests on.
struct NotesToSend {
    std::string id;
    std::string title;
    std::string notes;
    std::int64_t notes_updated_at_ms = 0;
    std::int64_t notes_version = 0;

    bool operator==(const NotesToSend&) const = default;
};

// An AI-note edit waiting to be sent; a stored body of NULL is sent as the empty text.
struct EnhancedEditToSend {
    std::string id;
    std::string body;
    std::int64_t updated_at_ms = 0;
    std::int64_t version = 0;

    bool operator==(const EnhancedEditToSend&) const = default;
};

// A meeting's team and folder.
struct Placement {
    std::string team_id;
    std::optional<std::string> folder_id;

    bool operator==(const Placement&) const = default;
};

struct PlacementToSend {
    std::string id;
    Placement placement;

    bool operator==(const PlacementToSend&) const = default;
};

// How the Core API answered a meeting's end.
enum class EndOutcome { Synced, Conflict };

// One meeting of the Core API's meeting list, as far as the store reads it.
struct PulledMeeting {
    std::string meeting_id;
    std::string title;
    std::string notes;
    std::int64_t started_at_ms = 0;
    std::int64_t ended_at_ms = 0;
    std::int64_t duration_ms = 0;
    std::string team_id;
    std::optional<std::string> folder_id;
    std::int64_t notes_version = 0;
    std::optional<Recorder> recorded_by;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;
};

// What the merge of the meeting list did, each in the order the work was done.
struct MeetingListChanges {
    std::vector<std::string> inserted;  // as the Core API spelled them
    std::vector<std::string> changed;   // as stored
    std::vector<std::string> removed;   // as stored

    bool operator==(const MeetingListChanges&) const = default;
};

// What storing an AI note did.
enum class EnhancedOutcome { Unchanged, SameBody, ChangedBody };

// A spooled chunk as the uploader sends it: the finished frame, with its channel and sequence number.
struct SpooledFrame {
    protocol::Channel channel = protocol::Channel::Mic;
    std::uint64_t seq = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const SpooledFrame&) const = default;
};

// A meeting with audio or lines to upload.
// What one channel's acknowledgements cover: its chunks with seq at most up_to_seq.
struct AckedChunks {
    protocol::Channel channel = protocol::Channel::Mic;
    std::uint64_t up_to_seq = 0;

    bool operator==(const AckedChunks&) const = default;
};

struct UploadCandidate {
    std::string id;
    bool stopped = false;  // its capture has stopped

    bool operator==(const UploadCandidate&) const = default;
};

}  // namespace client_core::meetings
