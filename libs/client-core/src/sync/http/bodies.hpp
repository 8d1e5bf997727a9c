// The JSON bodies in which the Core API answers the sync side: meetings, notes, placements and folders;
// transcripts, resumptions and AI notes; health, live tokens, starts, refusals and end reasons. The core
// only reads them, with protocol::json::read_body_from_bytes / _from_str / _from_http_body (and the
// read_list_* forms for the list answers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.hpp"
#include "sync/api/types.hpp"

namespace client_core::sync::http {

namespace pj = protocol::json;

// --- meetings, notes, placements, folders ---

struct RecorderBody {
    std::optional<std::string> person_id;
    std::string name;
    std::string color;  // six hexadecimal digits

    bool operator==(const RecorderBody&) const = default;
};
constexpr auto describe(pj::Tag<RecorderBody>) {
    using namespace protocol::json;
    return body<RecorderBody>("RecorderBody", optional("person_id", &RecorderBody::person_id),
                              required("name", &RecorderBody::name).redacted(),
                              required("color", &RecorderBody::color));
}

struct MeetingBody {
    std::string meeting_id;
    std::int64_t started_at_ms = 0;
    std::int64_t ended_at_ms = 0;
    std::int64_t duration_ms = 0;
    std::string title;
    std::string notes;
    std::int64_t notes_version = 0;
    std::string team_id;
    std::optional<std::string> folder_id;
    RecorderBody recorded_by;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;

    bool operator==(const MeetingBody&) const = default;
};
constexpr auto describe(pj::Tag<MeetingBody>) {
    using namespace protocol::json;
    return body<MeetingBody>(
        "MeetingBody", required("meeting_id", &MeetingBody::meeting_id),
        required("started_at_ms", &MeetingBody::started_at_ms), required("ended_at_ms", &MeetingBody::ended_at_ms),
        required("duration_ms", &MeetingBody::duration_ms), required("title", &MeetingBody::title),
        required("notes", &MeetingBody::notes), required("notes_version", &MeetingBody::notes_version),
        required("team_id", &MeetingBody::team_id), defaulted("folder_id", &MeetingBody::folder_id),
        required("recorded_by", &MeetingBody::recorded_by),
        defaulted("last_edited_by", &MeetingBody::last_edited_by),
        defaulted("last_edited_by_name", &MeetingBody::last_edited_by_name).redacted());
}

struct NotesVersionBody {
    std::int64_t notes_version = 0;

    bool operator==(const NotesVersionBody&) const = default;
};
constexpr auto describe(pj::Tag<NotesVersionBody>) {
    using namespace protocol::json;
    return body<NotesVersionBody>("NotesVersionBody", required("notes_version", &NotesVersionBody::notes_version));
}

struct StoredNotesBody {
    std::string title;
    std::string notes;
    std::int64_t notes_version = 0;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;

    bool operator==(const StoredNotesBody&) const = default;
};
constexpr auto describe(pj::Tag<StoredNotesBody>) {
    using namespace protocol::json;
    return body<StoredNotesBody>("StoredNotesBody", required("title", &StoredNotesBody::title),
                                 required("notes", &StoredNotesBody::notes),
                                 required("notes_version", &StoredNotesBody::notes_version),
                                 optional("last_edited_by", &StoredNotesBody::last_edited_by),
                                 optional("last_edited_by_name", &StoredNotesBody::last_edited_by_name).redacted());
}

struct PlacementBody {
    std::string team_id;
    std::optional<std::string> folder_id;

    bool operator==(const PlacementBody&) const = default;
};
constexpr auto describe(pj::Tag<PlacementBody>) {
    using namespace protocol::json;
    return body<PlacementBody>("PlacementBody", required("team_id", &PlacementBody::team_id),
                               optional("folder_id", &PlacementBody::folder_id));
}

struct FolderBody {
    std::string id;
    std::string team_id;
    std::string name;
    std::string color;  // six hexadecimal digits

    bool operator==(const FolderBody&) const = default;
};
constexpr auto describe(pj::Tag<FolderBody>) {
    using namespace protocol::json;
    return body<FolderBody>("FolderBody", required("id", &FolderBody::id), required("team_id", &FolderBody::team_id),
                            required("name", &FolderBody::name), required("color", &FolderBody::color));
}

// --- transcripts, resumptions, AI notes ---

struct LineBody {
    std::string channel;  // "mic" or "system"; other texts are the caller's to refuse
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    std::string text;
    std::optional<float> confidence;
    std::optional<std::string> language;

    bool operator==(const LineBody&) const = default;
};
constexpr auto describe(pj::Tag<LineBody>) {
    using namespace protocol::json;
    return body<LineBody>("LineBody", required("channel", &LineBody::channel),
                          required("line_seq", &LineBody::line_seq),
                          required("start_sample", &LineBody::start_sample),
                          required("end_sample", &LineBody::end_sample), required("text", &LineBody::text),
                          defaulted("confidence", &LineBody::confidence),
                          defaulted("language", &LineBody::language));
}

struct ResumptionBody {
    std::int64_t resumed_at_ms = 0;
    std::uint64_t start_sample = 0;

    bool operator==(const ResumptionBody&) const = default;
};
constexpr auto describe(pj::Tag<ResumptionBody>) {
    using namespace protocol::json;
    return body<ResumptionBody>("ResumptionBody", required("resumed_at_ms", &ResumptionBody::resumed_at_ms),
                                required("start_sample", &ResumptionBody::start_sample));
}

struct TranscriptBody {
    bool closed = false;
    std::vector<LineBody> lines;
    std::vector<ResumptionBody> resumptions;

    bool operator==(const TranscriptBody&) const = default;
};
constexpr auto describe(pj::Tag<TranscriptBody>) {
    using namespace protocol::json;
    return body<TranscriptBody>("TranscriptBody", required("closed", &TranscriptBody::closed),
                                required("lines", &TranscriptBody::lines),
                                defaulted("resumptions", &TranscriptBody::resumptions));
}

struct NextSeqBody {
    std::uint64_t mic = 0;
    std::uint64_t system = 0;

    bool operator==(const NextSeqBody&) const = default;
};
constexpr auto describe(pj::Tag<NextSeqBody>) {
    using namespace protocol::json;
    return body<NextSeqBody>("NextSeqBody", required("mic", &NextSeqBody::mic),
                             required("system", &NextSeqBody::system));
}

struct ResumedBody {
    std::uint64_t start_sample = 0;
    NextSeqBody next_seq;
    std::uint64_t duration_ms = 0;

    bool operator==(const ResumedBody&) const = default;
};
constexpr auto describe(pj::Tag<ResumedBody>) {
    using namespace protocol::json;
    return body<ResumedBody>("ResumedBody", required("start_sample", &ResumedBody::start_sample),
                             required("next_seq", &ResumedBody::next_seq),
                             required("duration_ms", &ResumedBody::duration_ms));
}

struct EnhancedBody {
    std::string state;  // "generating", "ready", "empty", "failed"; other texts are the caller's to refuse
    std::optional<std::string> body;
    std::optional<std::string> title;
    std::int64_t body_version = 0;

    bool operator==(const EnhancedBody&) const = default;
};
constexpr auto describe(pj::Tag<EnhancedBody>) {
    using namespace protocol::json;
    return protocol::json::body<EnhancedBody>(
        "EnhancedBody", required("state", &EnhancedBody::state), optional("body", &EnhancedBody::body),
        optional("title", &EnhancedBody::title), defaulted("body_version", &EnhancedBody::body_version));
}

struct BodyVersionBody {
    std::int64_t body_version = 0;

    bool operator==(const BodyVersionBody&) const = default;
};
constexpr auto describe(pj::Tag<BodyVersionBody>) {
    using namespace protocol::json;
    return body<BodyVersionBody>("BodyVersionBody", required("body_version", &BodyVersionBody::body_version));
}

// The answer to a refused AI-note edit: one of two shapes, told apart by their keys alone. The value is
// read whole first; NotReady is tried before Stored; an array matches neither.
struct EnhancedConflictBody {
    struct NotReady {
        std::string error;  // "note_not_ready" while the AI note is not ready

        bool operator==(const NotReady&) const = default;
    };
    struct Stored {
        std::string body;
        std::int64_t body_version = 0;
        std::optional<std::string> last_edited_by;
        std::optional<std::string> last_edited_by_name;

        bool operator==(const Stored&) const = default;
    };

    std::variant<NotReady, Stored> shape;

    bool operator==(const EnhancedConflictBody&) const = default;
};
constexpr auto describe(pj::Tag<EnhancedConflictBody::NotReady>) {
    using namespace protocol::json;
    using NotReady = EnhancedConflictBody::NotReady;
    return object_body<NotReady>("variant EnhancedConflictBody::NotReady", required("error", &NotReady::error));
}
constexpr auto describe(pj::Tag<EnhancedConflictBody::Stored>) {
    using namespace protocol::json;
    using Stored = EnhancedConflictBody::Stored;
    return object_body<Stored>("variant EnhancedConflictBody::Stored", required("body", &Stored::body),
                               required("body_version", &Stored::body_version),
                               optional("last_edited_by", &Stored::last_edited_by),
                               optional("last_edited_by_name", &Stored::last_edited_by_name).redacted());
}
void json_read(pj::Tag<EnhancedConflictBody>, pj::Reader& reader, EnhancedConflictBody& out);

// --- health, live token, start, refusal, reason ---

struct HealthBody {
    std::string min_client_version;
    pj::StringMap modules;

    // Whether the server's meetings module is up: the entry "meetings" is exactly "ok".
    bool meetings_ok() const;

    bool operator==(const HealthBody&) const = default;
};
constexpr auto describe(pj::Tag<HealthBody>) {
    using namespace protocol::json;
    return body<HealthBody>("HealthBody", defaulted("min_client_version", &HealthBody::min_client_version),
                            defaulted("modules", &HealthBody::modules));
}

struct LiveTokenBody {
    std::string url;
    std::string token;

    api::LiveToken to_live_token() const { return {url, token}; }

    bool operator==(const LiveTokenBody&) const = default;
};
constexpr auto describe(pj::Tag<LiveTokenBody>) {
    using namespace protocol::json;
    return body<LiveTokenBody>("LiveTokenBody", required("url", &LiveTokenBody::url),
                               required("token", &LiveTokenBody::token).redacted());
}

struct StartBody {
    bool ended = false;

    bool operator==(const StartBody&) const = default;
};
constexpr auto describe(pj::Tag<StartBody>) {
    using namespace protocol::json;
    return body<StartBody>("StartBody", defaulted("ended", &StartBody::ended));
}

struct RefusalBody {
    std::optional<std::string> error;

    bool operator==(const RefusalBody&) const = default;
};
constexpr auto describe(pj::Tag<RefusalBody>) {
    using namespace protocol::json;
    return body<RefusalBody>("RefusalBody", optional("error", &RefusalBody::error));
}

struct ReasonBody {
    std::optional<std::string> reason;

    bool operator==(const ReasonBody&) const = default;
};
constexpr auto describe(pj::Tag<ReasonBody>) {
    using namespace protocol::json;
    return body<ReasonBody>("ReasonBody", optional("reason", &ReasonBody::reason));
}

// Debug texts; names and tokens show as "<redacted>".
std::string debug_text(const MeetingBody& body);
std::string debug_text(const StoredNotesBody& body);
std::string debug_text(const LiveTokenBody& body);

// --- rules over the bodies ---

// The most of a 401 or 422 answer body that is read.
inline constexpr std::size_t kReasonLimit = 1'024;

// The reason rule: "revoked" gives Revoked, "account_deleted" AccountDeleted, everything else (another
// text, null, no reason, a body that does not decode, is empty or is longer than 1,024 bytes) Ended.
api::EndReason end_reason(const ReasonBody& body);
api::EndReason end_reason(std::string_view answer_body);

// The refusal code of a 422 answer body (at most 1,024 bytes): its `error` text, or none.
std::optional<std::string> refusal_code(std::string_view answer_body);

// The strict colour rule: exactly six hexadecimal digits (either case), read as 0x000000 … 0xFFFFFF;
// anything else is none.
std::optional<std::uint32_t> strict_color(std::string_view text);

inline constexpr std::uint32_t kGrafite = 0x5F6372;

// The lenient colour rule of the sync lists: the strict rule, else the warning "a listed color does not
// parse; showing it in grafite" (target client_core::sync::http) and grafite.
std::uint32_t parse_color(std::string_view text);

// A folder of the GET /folders list: the colour by the lenient rule. Folder is any record built as
// { id, team_id, name, color }.
template <typename Folder>
Folder lenient_folder(const FolderBody& body) {
    return Folder{body.id, body.team_id, body.name, parse_color(body.color)};
}
template <typename Folder>
std::vector<Folder> lenient_folders(const std::vector<FolderBody>& bodies) {
    std::vector<Folder> out;
    out.reserve(bodies.size());
    for (const FolderBody& b : bodies) out.push_back(lenient_folder<Folder>(b));
    return out;
}

// A folder answered to create_folder or update_folder: none when the colour breaks the strict rule.
template <typename Folder>
std::optional<Folder> strict_folder(const FolderBody& body) {
    std::optional<std::uint32_t> color = strict_color(body.color);
    if (!color) return std::nullopt;
    return Folder{body.id, body.team_id, body.name, *color};
}

// The recorder of a listed meeting, built as { person_id, name, color }, the colour by the lenient rule.
template <typename Recorder>
Recorder to_recorder(const RecorderBody& body) {
    return Recorder{body.person_id, body.name, parse_color(body.color)};
}

}  // namespace client_core::sync::http
