// The records of meetings, transcripts, the account, teams and folders that the store takes and returns and
// that cross the core interface. Fields keep their declaration order; records check nothing themselves.
#pragma once

#include "feature/names.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace client_core::meetings {

// The channel a sound or a transcript line came from; stored as "mic" and "system".
enum class AudioChannel { Mic, System };

std::string_view channel_text(AudioChannel channel);
std::optional<AudioChannel> channel_from_text(std::string_view text);

enum class EnhancedState { Generating, Ready, Empty, Failed };
FEATURE_NAMES(EnhancedState, Generating, Ready, Empty, Failed)

// Who recorded a meeting when it was not the signed-in person.
struct Recorder {
    std::optional<std::string> person_id;  // absent once that person's account is gone
    std::string name;
    std::uint32_t color = 0;  // 24-bit RGB

    bool operator==(const Recorder&) const = default;
};

struct MeetingRecord {
    std::string id;
    std::string title;
    utils::Timestamp started_at;
    std::optional<utils::Timestamp> ended_at;
    std::optional<utils::Duration> duration;
    std::string notes;
    std::string team_id;
    std::optional<std::string> folder_id;
    std::int64_t notes_version = 0;       // the store's to set; ignored when saving
    std::optional<Recorder> recorded_by;  // the store's to set; ignored when saving
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;
    std::optional<std::int16_t> utc_offset_minutes;  // a save without one keeps the stored value

    bool operator==(const MeetingRecord&) const = default;
};

// A meeting whose texts are views into bytes someone else holds (a row being read, a buffer of the
// interface); the fields are MeetingRecord's, in its order, and encode as its do.
struct RecorderView {
    std::optional<std::string_view> person_id;
    std::string_view name;
    std::uint32_t color = 0;

    bool operator==(const RecorderView&) const = default;
};

struct MeetingView {
    std::string_view id;
    std::string_view title;
    utils::Timestamp started_at;
    std::optional<utils::Timestamp> ended_at;
    std::optional<utils::Duration> duration;
    std::string_view notes;
    std::string_view team_id;
    std::optional<std::string_view> folder_id;
    std::int64_t notes_version = 0;
    std::optional<RecorderView> recorded_by;
    std::optional<std::string_view> last_edited_by;
    std::optional<std::string_view> last_edited_by_name;
    std::optional<std::int16_t> utc_offset_minutes;

    // The record holding copies of the texts.
    MeetingRecord record() const {
        const auto text = [](std::optional<std::string_view> v) {
            return v ? std::optional<std::string>(std::in_place, *v) : std::nullopt;
        };
        MeetingRecord r{
            std::string(id),      std::string(title),        started_at,        ended_at,      duration,
            std::string(notes),   std::string(team_id),      text(folder_id),   notes_version, std::nullopt,
            text(last_edited_by), text(last_edited_by_name), utc_offset_minutes};
        if (recorded_by)
            r.recorded_by =
                Recorder{text(recorded_by->person_id), std::string(recorded_by->name), recorded_by->color};
        return r;
    }

    bool operator==(const MeetingView&) const = default;
};

// How many meetings of a team still wait to be sent.
struct TeamCount {
    std::string team_id;
    std::uint32_t count = 0;

    bool operator==(const TeamCount&) const = default;
};

// Title and notes someone else wrote after the version the application shows.
struct NotesCopy {
    std::string title;
    std::string notes;
    std::int64_t notes_version = 0;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;

    bool operator==(const NotesCopy&) const = default;
};

struct EnhancedNote {
    EnhancedState state = EnhancedState::Generating;
    std::optional<std::string> body;
    std::optional<std::string> title;
    std::int64_t version = 0;  // the server's version of the body; edits are made on it

    bool operator==(const EnhancedNote&) const = default;
};

struct TranscriptLine {
    std::string meeting_id;
    AudioChannel channel = AudioChannel::Mic;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;  // 48,000 samples per second per channel
    std::string text;
    bool committed = false;
    bool suspect = false;  // likely noise in a language nobody spoke

    bool operator==(const TranscriptLine&) const = default;
};

// A point from which the recording of a meeting went on after it had ended.
struct ResumptionMark {
    std::int64_t resumed_at_ms = 0;
    std::uint64_t start_sample = 0;

    bool operator==(const ResumptionMark&) const = default;
};

// Where a resumed recording goes on from.
struct Resumption {
    std::uint64_t start_sample = 0;
    std::uint64_t duration_ms = 0;  // already recorded

    bool operator==(const Resumption&) const = default;
};

// The signed-in session.
struct Session {
    std::string session_id;
    std::string device_id;

    bool operator==(const Session&) const = default;
};

// The session id is a credential: wherever a session prints (test output, diffs), only whether it has one
// shows.
inline std::ostream& operator<<(std::ostream& os, const Session& session) {
    return os << "Session(sessionId: " << (session.session_id.empty() ? "\"\"" : "<redacted>")
              << ", deviceId: \"" << session.device_id << "\")";
}

// The account this machine's data belongs to.
struct LocalAccount {
    std::string person_id;
    std::string name;
    std::string email;
    std::uint32_t color = 0;  // 24-bit RGB
    std::string personal_team_id;

    bool operator==(const LocalAccount&) const = default;
};

struct RemoteTeam {
    std::string id;
    std::string name;
    std::uint32_t color = 0;
    bool personal = false;
    bool owner = false;

    bool operator==(const RemoteTeam&) const = default;
};

struct RemoteFolder {
    std::string id;
    std::string team_id;
    std::string name;
    std::uint32_t color = 0;

    bool operator==(const RemoteFolder&) const = default;
};

}  // namespace client_core::meetings
