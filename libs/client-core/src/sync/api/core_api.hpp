// The sync side's interface to the Core API: its error, its argument and result records, the event
// stream of a meeting, and the 27 operations in their fixed order. `HttpCoreApi` (sync/http) implements
// it; the sync worker, the event followers and the live transcription share one instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "meetings/records.hpp"
#include "sync/api/reminders.hpp"
#include "sync/api/types.hpp"
#include "utils/result.hpp"

namespace client_core::meetings {
// Session { session_id: "<redacted>", device_id: "…" }
std::string debug_text(const Session& session);
}  // namespace client_core::meetings

namespace client_core::sync::api {

using meetings::Session;

// The error of every CoreApi call. Calls return it and log nothing; callers log its debug text.
class CoreApiError {
  public:
    enum class Kind { Unreachable, Conflict, Unauthorized, Rejected, SessionChanged };

    static CoreApiError unreachable() { return CoreApiError(Kind::Unreachable); }
    static CoreApiError conflict() { return CoreApiError(Kind::Conflict); }
    static CoreApiError unauthorized(EndReason reason) { return CoreApiError(Kind::Unauthorized, reason); }
    static CoreApiError rejected(std::uint16_t status) { return CoreApiError(Kind::Rejected, {}, status); }
    // A refusal whose answer asked to be tried again no sooner than that many seconds on.
    static CoreApiError rejected(std::uint16_t status, std::uint32_t retry_after_secs) {
        CoreApiError error(Kind::Rejected, {}, status);
        error.retry_after_secs_ = retry_after_secs;
        return error;
    }
    static CoreApiError session_changed() { return CoreApiError(Kind::SessionChanged); }

    Kind kind() const { return kind_; }
    // The reason of Unauthorized; Ended for the other cases.
    EndReason reason() const { return reason_; }
    // The status of Rejected; 0 for the other cases.
    std::uint16_t status() const { return status_; }
    // The Retry-After of a Rejected answer, in seconds; 0 when it had none.
    std::uint32_t retry_after_secs() const { return retry_after_secs_; }

    // The kind, reason and status; the Retry-After is advice, not part of what the error is.
    bool operator==(const CoreApiError& other) const {
        return kind_ == other.kind_ && reason_ == other.reason_ && status_ == other.status_;
    }

  private:
    explicit CoreApiError(Kind kind, EndReason reason = EndReason::Ended, std::uint16_t status = 0)
        : kind_(kind), reason_(reason), status_(status) {}

    Kind kind_;
    EndReason reason_;
    std::uint16_t status_;
    std::uint32_t retry_after_secs_ = 0;
};

// "Unreachable", "Conflict", "Unauthorized(Revoked)", "Rejected(404)", "SessionChanged".
std::string debug_text(const CoreApiError& error);

template <typename T>
using Outcome = utils::Result<T, CoreApiError>;

// --- arguments ---

struct MeetingTimes {
    struct Ended {
        std::int64_t ended_at_ms = 0;
        std::int64_t duration_ms = 0;
        bool operator==(const Ended&) const = default;
    };
    std::optional<Ended> ended;  // both values or neither
    std::int64_t started_at_ms = 0;
    std::optional<std::int16_t> utc_offset_minutes;

    bool operator==(const MeetingTimes&) const = default;
};

struct NotesEdit {
    std::string title;
    std::string notes;              // Markdown
    std::int64_t base_version = 0;  // the notes version the edit was made on

    bool operator==(const NotesEdit&) const = default;
};

struct EnhancedNoteEdit {
    std::string body;
    std::int64_t base_version = 0;  // the AI note's body version the edit was made on

    bool operator==(const EnhancedNoteEdit&) const = default;
};

struct Placement {
    std::string team_id;
    std::optional<std::string> folder_id;  // none: in no folder of the team

    bool operator==(const Placement&) const = default;
};

// --- results ---

struct Health {
    std::string min_client_version;
    bool meetings_ok = false;  // the server's "meetings" module answers exactly "ok"

    bool operator==(const Health&) const = default;
};

struct NotesSent {
    std::int64_t notes_version = 0;
    bool operator==(const NotesSent&) const = default;
};
// The server holds other notes than the edit's base: its copy.
struct NotesStored {
    meetings::NotesCopy notes;
    bool operator==(const NotesStored&) const = default;
};
using NotesOutcome = std::variant<NotesSent, NotesStored>;

// One meeting of the list, its recorder's colour read by the lenient colour rule.
struct RemoteMeeting {
    std::string meeting_id;
    std::int64_t started_at_ms = 0;
    std::int64_t ended_at_ms = 0;
    std::int64_t duration_ms = 0;
    std::string title;
    std::string notes;
    std::int64_t notes_version = 0;
    std::string team_id;
    std::optional<std::string> folder_id;
    meetings::Recorder recorded_by;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;

    bool operator==(const RemoteMeeting&) const = default;
};

struct RemoteLine {
    meetings::AudioChannel channel = meetings::AudioChannel::Mic;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    std::string text;
    std::optional<float> confidence;
    std::optional<std::string> language;

    bool operator==(const RemoteLine&) const = default;
};

struct RemoteTranscript {
    bool closed = false;
    std::vector<RemoteLine> lines;                      // in the answer's order
    std::vector<meetings::ResumptionMark> resumptions;  // in the answer's order

    bool operator==(const RemoteTranscript&) const = default;
};

struct EnhancedSaved {
    std::int64_t body_version = 0;
    bool operator==(const EnhancedSaved&) const = default;
};
struct EnhancedNotReady {
    bool operator==(const EnhancedNotReady&) const = default;
};
// The server holds another AI note than the edit's base: its copy.
struct EnhancedStored {
    std::string body;
    std::int64_t body_version = 0;
    std::optional<std::string> last_edited_by;
    std::optional<std::string> last_edited_by_name;
    bool operator==(const EnhancedStored&) const = default;
};
using EnhancedOutcome = std::variant<EnhancedSaved, EnhancedNotReady, EnhancedStored>;

struct ResumedMeeting {
    std::uint64_t start_sample = 0;  // where the resumed recording's audio starts
    std::uint64_t next_mic_seq = 0;  // the next audio chunk sequence of each channel
    std::uint64_t next_system_seq = 0;
    std::uint64_t duration_ms = 0;  // already recorded

    bool operator==(const ResumedMeeting&) const = default;
};

// Reminder, list and suggestion outcomes, in their cases' order.
struct ReminderSaved {
    RemoteReminder reminder;
    bool operator==(const ReminderSaved&) const = default;
};
struct ItemDeleted {
    bool operator==(const ItemDeleted&) const = default;
};
struct ReminderStored {
    RemoteReminder reminder;
    bool operator==(const ReminderStored&) const = default;
};
struct ListRefused {
    bool operator==(const ListRefused&) const = default;
};
using ReminderOutcome = std::variant<ReminderSaved, ItemDeleted, ReminderStored, ListRefused>;

struct ListSaved {
    RemoteList list;
    bool operator==(const ListSaved&) const = default;
};
struct ListStored {
    RemoteList list;
    bool operator==(const ListStored&) const = default;
};
struct NameTaken {
    bool operator==(const NameTaken&) const = default;
};
using ListOutcome = std::variant<ListSaved, ItemDeleted, ListStored, NameTaken>;

struct Dismissed {
    bool operator==(const Dismissed&) const = default;
};
// The suggestion is no longer open for this decision.
struct Closed {
    bool operator==(const Closed&) const = default;
};
struct SuggestionAccepted {
    RemoteReminder reminder;
    bool operator==(const SuggestionAccepted&) const = default;
};
using SuggestionOutcome = std::variant<SuggestionAccepted, Dismissed, Closed, ListRefused>;

struct ListSuggestionAccepted {
    RemoteList list;
    bool operator==(const ListSuggestionAccepted&) const = default;
};
using ListSuggestionOutcome = std::variant<ListSuggestionAccepted, Dismissed, Closed, NameTaken>;

struct MoveAccepted {
    RemoteReminder reminder;
    bool operator==(const MoveAccepted&) const = default;
};
using MoveOutcome = std::variant<MoveAccepted, Dismissed, Closed>;

// --- the event stream ---

// A meeting's server-sent event stream: the answer body behind a read buffer of 8,192 bytes. It ends
// when the server closes it or a read fails (the read limit of 45 s without a byte included); dropping
// it ends the request. Belongs to the thread that opened it, but for interrupt().
class EventStream {
  public:
    class Source {
      public:
        virtual ~Source() = default;
        // Up to `capacity` bytes into `out`; 0 at the end; none when the read failed.
        virtual std::optional<std::size_t> read(char* out, std::size_t capacity) = 0;
        // Called from another thread while one reads: ends that read, and every later one, as failed.
        // Must not block. A source that cannot be interrupted ignores it.
        virtual void interrupt() {}
    };

    static constexpr std::size_t kBufferSize = 8'192;
    // A line longer than this fails the stream rather than growing without bound.
    static constexpr std::size_t kLineLimit = 10'485'760;

    explicit EventStream(std::unique_ptr<Source> source);
    EventStream(EventStream&&) noexcept;
    EventStream& operator=(EventStream&&) noexcept;
    ~EventStream();

    // The one call that another thread may make: ends a read under way (see Source::interrupt).
    void interrupt();

    // Raw bytes: what the buffer holds, else one read of the source. 0 at the end; none on failure.
    std::optional<std::size_t> read(char* out, std::size_t capacity);

    enum class Next { Line, End, Failed };
    // The next line into `line`: it ends at a line feed, a carriage return right before the line feed
    // going with it (a lone carriage return stays in the line); text after the last line feed is a last
    // line when not empty. A line that is not UTF-8, or a failed read, is Failed and ends the stream.
    Next read_line(std::string& line);

  private:
    bool fill();  // false at the end or on failure (see failed_)

    std::unique_ptr<Source> source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// What the meeting list's parts came to (CoreApi::list_meetings_in_parts).
struct ListedMeetings {
    std::size_t meetings = 0;   // handed to `take`
    std::size_t oversized = 0;  // records over the bound of one record, left out
    std::size_t bytes = 0;      // of the records handed, as text
};
using MeetingParts = std::function<bool(std::vector<RemoteMeeting>& part)>;

// What the reminders' changes came to, read in parts (CoreApi::reminder_changes_in_parts).
struct ListedChanges {
    std::int64_t cursor = 0;
    std::size_t items = 0;      // handed to `take`, over every kind
    std::size_t oversized = 0;  // records over the bound of one record, left out
    std::size_t bytes = 0;      // of the records handed, as text
};
// A part's `cursor` is not the pull's: the pull's comes with the whole answer.
using ReminderParts = std::function<bool(ReminderChanges& part)>;

// --- the interface ---

class CoreApi {
  public:
    virtual ~CoreApi() = default;

    // 0 to 15: the meeting side.
    virtual Outcome<Health> health(const Session& session) const = 0;
    virtual Outcome<void> check_session(const Session& session) const = 0;
    // Answers whether the server holds the meeting as ended.
    virtual Outcome<bool> start(const Session& session, const std::string& meeting_id,
                                std::int64_t started_at_ms, const std::string& team_id,
                                std::optional<std::int16_t> utc_offset_minutes) const = 0;
    virtual Outcome<void> end(const Session& session, const std::string& meeting_id, std::int64_t ended_at_ms,
                              std::int64_t duration_ms) const = 0;
    virtual Outcome<void> put_ended(const Session& session, const std::string& meeting_id,
                                    const MeetingTimes& times,
                                    const std::optional<std::string>& team_id) const = 0;
    virtual Outcome<NotesOutcome> put_notes(const Session& session, const std::string& meeting_id,
                                            const NotesEdit& edit) const = 0;
    // The placement the server holds when it answers one (none for 204).
    virtual Outcome<std::optional<Placement>> place(const Session& session, const std::string& meeting_id,
                                                    const Placement& placement) const = 0;
    virtual Outcome<std::vector<RemoteMeeting>> list_meetings(const Session& session) const = 0;
    // The meeting list a part at a time as it arrives: `take` gets at most `part_size` meetings each
    // time and answers whether to go on (false ends the call as SessionChanged). A record too large to
    // take is left out and counted; the parts handed before an error stay handed. The default takes
    // list_meetings whole and hands it in parts.
    virtual Outcome<ListedMeetings> list_meetings_in_parts(const Session& session, std::size_t part_size,
                                                           const MeetingParts& take) const;
    virtual Outcome<std::vector<meetings::RemoteFolder>> folders(const Session& session) const = 0;
    virtual Outcome<RemoteTranscript> transcript(const Session& session,
                                                 const std::string& meeting_id) const = 0;
    virtual Outcome<LiveToken> live_token(const Session& session, const std::string& meeting_id) const = 0;
    virtual Outcome<meetings::EnhancedNote> enhanced_notes(const Session& session,
                                                           const std::string& meeting_id) const = 0;
    virtual Outcome<EnhancedOutcome> put_enhanced(const Session& session, const std::string& meeting_id,
                                                  const EnhancedNoteEdit& edit) const = 0;
    virtual Outcome<void> retry_enhance(const Session& session, const std::string& meeting_id) const = 0;
    // Returns as soon as the answer's head arrived.
    virtual Outcome<EventStream> events(const Session& session, const std::string& meeting_id) const = 0;
    virtual Outcome<ResumedMeeting> resume(const Session& session, const std::string& meeting_id) const = 0;

    // 16 to 26: reminders, lists and suggestions. The bodies carry the values to send, `base_version`
    // being the version the local change was made on (none for an item the server never stored).
    virtual Outcome<ReminderChanges> reminder_changes(const Session& session, std::int64_t since) const = 0;
    // The changes a part at a time as they arrive, like list_meetings_in_parts: `take` gets at most
    // `part_size` records of every kind together each time. The default takes reminder_changes whole and
    // hands it as one part.
    virtual Outcome<ListedChanges> reminder_changes_in_parts(const Session& session, std::int64_t since,
                                                             std::size_t part_size,
                                                             const ReminderParts& take) const;
    virtual Outcome<ReminderOutcome> put_reminder(const Session& session, const std::string& reminder_id,
                                                  const ReminderPutBody& reminder) const = 0;
    virtual Outcome<ReminderOutcome> delete_reminder(const Session& session, const std::string& reminder_id,
                                                     std::int64_t base_version) const = 0;
    virtual Outcome<SuggestionOutcome> accept_suggestion(const Session& session,
                                                         const std::string& suggestion_id,
                                                         const SuggestionAcceptBody& acceptance) const = 0;
    virtual Outcome<SuggestionOutcome> dismiss_suggestion(const Session& session,
                                                          const std::string& suggestion_id) const = 0;
    virtual Outcome<ListOutcome> put_list(const Session& session, const std::string& list_id,
                                          const ListPutBody& list) const = 0;
    virtual Outcome<ListOutcome> delete_list(const Session& session, const std::string& list_id,
                                             std::int64_t base_version) const = 0;
    virtual Outcome<ListSuggestionOutcome> accept_list_suggestion(
        const Session& session, const std::string& offer_id,
        const ListSuggestionAcceptBody& acceptance) const = 0;
    virtual Outcome<ListSuggestionOutcome> dismiss_list_suggestion(const Session& session,
                                                                   const std::string& offer_id) const = 0;
    virtual Outcome<MoveOutcome> accept_move_suggestion(const Session& session,
                                                        const std::string& offer_id) const = 0;
    virtual Outcome<MoveOutcome> dismiss_move_suggestion(const Session& session,
                                                         const std::string& offer_id) const = 0;

    // Ends the calls under way and fails every later one at once, for a teardown that must not wait on
    // the server. The default does nothing.
    virtual void cancel_calls() const {}
};

// The AI-note rule: "generating", "ready" (which needs a body), "empty", "failed"; none for anything else.
std::optional<meetings::EnhancedNote> enhanced_note(const std::string& state,
                                                    const std::optional<std::string>& body,
                                                    const std::optional<std::string>& title,
                                                    std::int64_t version);

// The data of a "note" event as an AI note; none when it does not decode or the AI-note rule refuses it.
std::optional<meetings::EnhancedNote> parse_note_event(std::string_view data);

}  // namespace client_core::sync::api
