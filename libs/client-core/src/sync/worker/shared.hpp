// The state that a MeetingSync shares with its threads ("meeting-sync", the event followers and the audio
// callbacks), the status and outcome types of the sync engine, the give-up tables and the checked call
// through which every Core API call of the worker runs.
#pragma once

#include "audio/handoff.hpp"
#include "audio/intake.hpp"
#include "audio/store.hpp"
#include "audio/uploader.hpp"
#include "live/manager.hpp"
#include "logging/logging.hpp"
#include "meetings/store.hpp"
#include "sync/api/core_api.hpp"
#include "sync/session_slot.hpp"
#include "sync/worker/status.hpp"
#include "utils/steady_clock.hpp"
#include "utils/time.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace client_core::sync::events {
class Watch;
}

namespace client_core::sync::worker {

inline constexpr std::string_view kLogTarget = "client_core::sync::worker";
inline constexpr std::string_view kRemindersLogTarget = "client_core::sync::worker::reminders";
inline constexpr std::string_view kCoreVersion = "0.6.1";

using api::CoreApi;
using api::CoreApiError;
using api::EndReason;
using api::Session;

// Ended → SessionEnded, Revoked → Disconnected, AccountDeleted → AccountDeleted.
RemoteStatus status_for(EndReason reason);

// The result of one sync cycle.
struct CycleOutcome {
    enum class Kind { Synced, Unavailable, Outdated, SessionEnded, Interrupted };
    Kind kind = Kind::Synced;
    std::uint64_t meetings = 0;           // Synced
    EndReason reason = EndReason::Ended;  // SessionEnded

    static CycleOutcome synced(std::uint64_t n) { return {Kind::Synced, n, EndReason::Ended}; }
    static CycleOutcome unavailable() { return {Kind::Unavailable, 0, EndReason::Ended}; }
    static CycleOutcome outdated() { return {Kind::Outdated, 0, EndReason::Ended}; }
    static CycleOutcome session_ended(EndReason r) { return {Kind::SessionEnded, 0, r}; }
    static CycleOutcome interrupted() { return {Kind::Interrupted, 0, EndReason::Ended}; }

    bool operator==(const CycleOutcome&) const = default;
};
// "Synced(3)", "Unavailable", "Outdated", "SessionEnded(Revoked)", "Interrupted".
std::string debug_text(const CycleOutcome& outcome);

// Failed attempts per item id; an item with more than 4 is skipped until the next set_session.
class GiveUpTable {
  public:
    // Adds one failure and answers the new count.
    std::uint32_t add(const std::string& id);
    std::uint32_t count(const std::string& id) const;
    void remove(const std::string& id);
    void clear();

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::uint32_t> counts_;
};

// A pass's result: done, or the CoreApiError it hands up to the cycle.
using StepResult = api::Outcome<void>;

// Whether a failed call ends the pass that made it, handing the error up. The push passes hand up the
// errors that speak of the server as a whole (Unreachable, Unauthorized); the pull passes a session
// change too.
bool hands_up_server_errors(const CoreApiError& error);
bool hands_up_server_errors_and_session_changes(const CoreApiError& error);

// How a failed call of a step bears on the cycle: none to go on (Conflict, Rejected), else the cycle's
// end (Unreachable: Unavailable; Unauthorized: SessionEnded; SessionChanged: Interrupted).
std::optional<CycleOutcome> ends_cycle(const CoreApiError& error);
std::optional<CycleOutcome> ends_cycle(const StepResult& result);

// The wait after `previous_failures` failures in a row: 2 s doubling per failure, at most `cap`.
std::chrono::milliseconds backoff(std::uint32_t previous_failures, std::chrono::milliseconds cap);

// The waits of the engine; tests shorten them or run them on a manual clock.
struct Timing {
    std::chrono::milliseconds idle{60'000};
    std::chrono::milliseconds backoff_cap{300'000};
    std::chrono::milliseconds resume_drain{13'000};
    std::chrono::milliseconds resume_poll{20};
    std::chrono::milliseconds events_reopen{2'000};
    std::shared_ptr<const utils::SteadyClock> clock = utils::system_steady_clock();
    // Wall-clock milliseconds since the epoch, for the 24-hour windows and resumption marks.
    utils::Clock wall_clock = utils::system_clock();
};

struct Flags {
    bool stop = false;
    bool wake = false;
    bool session_changed = false;
    bool backing_off = false;  // the thread waits after a cycle that could not reach the Core API
};

// Which give-up table.
enum class Table { Meetings, Notes, EnhancedFetch, EnhancedEdits, Placements, Reminders };

struct Shared : std::enable_shared_from_this<Shared> {
    std::string version{kCoreVersion};
    std::string untitled_title;
    std::shared_ptr<meetings::MeetingStore> store;
    std::shared_ptr<const CoreApi> api;
    std::shared_ptr<api::SessionSlot> session_slot;
    std::shared_ptr<RemoteStatusListener> listener;
    std::shared_ptr<audio::Intake> intake;
    // Takes push_audio's blocks off the capture's thread; its delivery feeds the intake and the live
    // manager (deliver_audio). Drained before a meeting's audio is finished or resumed.
    std::shared_ptr<audio::Handoff> handoff;
    std::shared_ptr<audio::SpoolStore> spool;  // the store as the audio path sees it
    std::shared_ptr<audio::uploader::Uploader> uploader;
    std::shared_ptr<live::manager::LiveManager> live;

    GiveUpTable meetings_table;        // meeting starts and ends
    GiveUpTable notes_table;           // notes sends
    GiveUpTable enhanced_fetch_table;  // AI-note fetches
    GiveUpTable enhanced_edit_table;   // AI-note edits
    GiveUpTable placements_table;      // placements
    GiveUpTable reminders_table;       // items of the reminders pass

    std::mutex skipped_restores_mutex;
    std::set<std::string> skipped_restores;

    // Bumped by every set_session: what the pulls told belongs to the session it was told in.
    std::atomic<std::uint64_t> session_generation{0};
    // The pulled lists the listener was last told were refused in this session, and how many pulls of
    // each were refused in a row; only the pulls, on the "meeting-sync" thread, read and change them, and
    // they start anew when `session_generation` moved on since `told_generation`.
    std::uint64_t told_generation = 0;
    std::set<PulledList> told_refused;
    std::map<PulledList, std::uint32_t> refused_in_a_row;
    bool told_store_full = false;

    // A pulled list's wait after a refusal, on the "meeting-sync" thread: a refused list is asked for
    // again a minute on, doubling to an hour (or after the answer's Retry-After, when longer). A person's
    // action (sync_now, a new session) sets `asked`, and the next cycle asks for every list at once; the
    // waits of a session start anew with `told_refused`.
    struct ListWait {
        std::uint32_t refusals = 0;
        utils::SteadyClock::time_point not_before{};
        std::atomic<bool> asked{false};
    };
    ListWait list_waits[3];  // by PulledList
    static constexpr std::chrono::minutes kListRetry{1};
    static constexpr std::chrono::minutes kListRetryCap{60};
    ListWait& list_wait(PulledList list) { return list_waits[static_cast<std::size_t>(list)]; }
    // The person asked: every list waiting out a refusal is asked for at the next cycle.
    void ask_lists();
    // Notes a refusal of the list (with its answer's Retry-After), or an answer taken (none).
    void list_answered(PulledList list, const CoreApiError* refusal);
    // Whether the cycle asks for the list now.
    bool list_due(PulledList list);

    std::mutex watches_mutex;
    std::map<std::string, std::shared_ptr<events::Watch>> watches;

    mutable std::mutex status_mutex;
    std::optional<RemoteStatus> status;
    std::deque<RemoteStatus> unheard;  // changes the listener is still to hear, oldest first
    bool delivering = false;           // a thread is handing `unheard` to the listener

    // The teardown fence. The worker's own threads (the loop and the event followers) do their local
    // work (the store, the listener) inside a Work scope and step outside it for every Core API call,
    // stream read and wait. Teardown closes the fence and waits until no other thread is inside: after
    // that no thread starts a call or a step, and a call that was under way has its answer dropped.
    mutable std::mutex work_mutex;
    std::condition_variable work_cv;
    bool torn_down = false;
    std::size_t working = 0;  // Work scopes open, over all threads

    class Work {
      public:
        explicit Work(Shared& shared);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

      private:
        Shared& shared_;
    };
    // Leaves the thread's Work scope for this state, if it is in one, and enters it again at the end.
    class Outside {
      public:
        explicit Outside(Shared& shared);
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

      private:
        Shared& shared_;
        bool left_;
    };
    // Closes the fence and waits until no thread but this one is inside a Work scope.
    void tear_down();
    bool is_torn_down() const;

    mutable std::mutex ended_mutex;
    std::optional<std::pair<Session, EndReason>> ended_session;

    std::mutex flags_mutex;
    std::condition_variable flags_cv;
    Flags flags;

    Timing timing;

    // What the loop is doing, for tests (under flags_mutex; flags_cv is notified on each change): the
    // number of waits it entered, the lengths of the latest of them (none for a pause), whether it waits
    // now, and whether the thread has ended.
    struct LoopState {
        static constexpr std::size_t kRecent = 32;
        std::uint64_t waits = 0;
        std::deque<std::optional<std::chrono::milliseconds>> recent;  // oldest first, at most kRecent
        bool waiting = false;
        bool ended = false;
    };
    LoopState loop;

    GiveUpTable& table(Table which);

    // A new session (or none): the slot takes it, and what was given up, skipped or told for the last
    // one starts anew; the loop wakes for a session.
    void set_session(const std::optional<Session>& session);

    // The meeting id as the store spells it; the id as given when the store does not hold it (or
    // cannot tell). The intake, the live manager and the uploader key their meetings by that spelling.
    std::string stored_spelling(const std::string& id);

    // Delivers one block of push_audio's to the intake and the live manager, under the stored spelling of
    // its meeting, and keeps the intake's answer for the next pushes. Runs on the hand-off's thread (or a
    // drain's), one block at a time.
    void deliver_audio(const audio::HandedBlock& block);
    // Whether the intake refused the last block delivered of the meeting (as push_audio was given its id).
    // Takes no lock while no meeting is refused.
    bool refuses_audio(const std::string& given_id) const;
    void note_taken(const std::string& given_id, bool taken);

    // The stored spelling of every meeting id that push_audio was given and the store holds, so that a
    // block costs no store lookup. Only deliver_audio touches it.
    std::map<std::string, std::string, std::less<>> pushed_spellings;
    // The ids (as given) whose last delivered block the intake refused; changed only when that changes.
    mutable std::mutex refusing_mutex;
    std::set<std::string, std::less<>> refusing;
    std::atomic<std::size_t> refusing_count{0};
    std::atomic<bool> handoff_full_reported{false};

    // The slot's session unless the audio connection found it ended.
    std::optional<Session> live_session() const;
    EndReason ended_reason() const;
    // The status last reported; none read as Available.
    RemoteStatus current_status() const;
    // Reports a change once; nothing changes after Outdated. The listener hears the changes one at a
    // time and in order, without a lock held: a change reported while it hears another (from its own
    // call back into MeetingSync, or from another thread) is queued and heard after, so the last status
    // it hears is the one in force.
    RemoteStatus report_status(RemoteStatus status);
    void wake();
    // Any call that reached the Core API (on any thread, the audio socket's included): a back-off wait
    // under way ends at once, so that what waits is sent now rather than minutes after the outage.
    void server_answered();
    void on_session_ended(const Session& session, EndReason reason);

    void record_failure(Table which, std::string_view kind, const std::string& id);
    bool given_up(Table which, const std::string& id);

    // Runs one Core API call for the holder of `held`: SessionChanged without a request when the live
    // session is not the held one or the MeetingSync is torn down, and SessionChanged (the answer
    // dropped) when either happened meanwhile. The call runs outside the thread's Work scope.
    // `call` takes (const CoreApi&, const Session&) and answers an api::Outcome<T>.
    template <typename Call>
    auto checked_call(const Session& held, Call&& call) -> decltype(call(*api, held)) {
        using Result = decltype(call(*api, held));
        if (!holds_session(held)) return utils::Err{CoreApiError::session_changed()};
        const auto started = timing.clock->now();
        std::optional<Result> result;
        {
            Outside outside(*this);
            result.emplace(call(*api, held));
        }
        log_call(started, result->ok() ? nullptr : &result->error());
        if (result->ok() || result->error().kind() != CoreApiError::Kind::Unreachable) server_answered();
        if (!holds_session(held)) return utils::Err{CoreApiError::session_changed()};
        return std::move(*result);
    }

    // False once torn down, else whether the live session is the held one.
    bool holds_session(const Session& held) const;
    void log_call(utils::SteadyClock::time_point started, const CoreApiError* error) const;

    // The body of the "meeting-sync" thread.
    void run();
    CycleOutcome cycle(const Session& session);
    // Before the loop waits: what the cycle read and freed goes back to the system.
    void give_back_memory();

    // Timed wait; false when the thread is to end. A back-off also ends when the Core API answers again.
    bool wait_for(std::chrono::milliseconds wait, bool backoff = false);
    // Wait without a time limit, until a session is set; false when the thread is to end.
    bool pause();
    // Notes a wait in `loop` (none: a pause); called under flags_mutex.
    void enter_wait(std::optional<std::chrono::milliseconds> wait);
};

// Milliseconds since the epoch, rounded to the nearest millisecond (halves up), saturating at the i64
// maximum; 0 before the epoch.
std::int64_t ms_since_epoch(const utils::Timestamp& time);
std::int64_t duration_ms(const utils::Duration& duration);

// Cycle steps and passes, each with the cycle's held session.
// Health and session check (health.cpp): none to go on, else the cycle's end.
std::optional<CycleOutcome> check_health(Shared& shared, const Session& session);
// is_compatible lives in sync/api/version.hpp.

// Folders pull, meeting starts, meeting ends (steps.cpp).
// folders: none to go on (the flag tells whether the folders were stored), else the cycle's end.
std::optional<CycleOutcome> pull_folders(Shared& shared, const Session& session, bool& folders_pulled);
std::optional<CycleOutcome> open_meetings(Shared& shared, const Session& session);
// Meeting ends: the count of meetings synced, or the cycle's end. A store failure listing the meetings
// to end is an error of its own (the cycle then ends Unavailable, logged as an error).
std::variant<std::uint64_t, CycleOutcome> end_meetings(Shared& shared, const Session& session);
api::MeetingTimes meeting_times(const meetings::MeetingRecord& meeting);

// Push passes (push.cpp).
StepResult push_notes(Shared& shared, const Session& session);
StepResult push_enhanced_edits(Shared& shared, const Session& session);
StepResult push_enhanced_edit(Shared& shared, const Session& session,
                              const meetings::EnhancedEditToSend& edit);
StepResult push_placements(Shared& shared, const Session& session);
bool end_must_wait(Shared& shared, const std::string& meeting_id);
StepResult send_end(Shared& shared, const Session& session, const std::string& meeting_id,
                    std::int64_t ended_at_ms, std::int64_t duration_ms,
                    const std::optional<meetings::MeetingRecord>& meeting);
bool settle_end(Shared& shared, const meetings::MeetingRecord& meeting, const StepResult& result);

// Tells the listener of the pulled list's fate when it changed since it was last told in this session: a
// pull whose answer could not be taken (an error status, over its bound, unreadable) tells true, one whose
// answer was taken tells false. An answer that never came (unreachable, the session's end) tells nothing: the
// remote status says that. Without `at_once` a refusal is told at its second pull in a row, so that one that
// a later cycle answers leaves nothing over what is shown (the meeting list over the notes a person reads).
void tell_pull_refused(Shared& shared, PulledList list, bool refused, bool at_once = true);

// Tells the listener whether what the pulls brought could not be stored for a full disk, when that changed
// since it was last told in this session.
void tell_store_full(Shared& shared, bool full);

// Pull passes and their write-backs (pull.cpp).
StepResult pull_meetings(Shared& shared, const Session& session, bool folders_pulled);
StepResult fetch_closed_transcripts(Shared& shared, const Session& session);
StepResult fetch_enhanced_notes(Shared& shared, const Session& session);
void store_transcript(Shared& shared, const std::string& meeting_id, const api::RemoteTranscript& transcript);
void store_resumptions(Shared& shared, const std::string& meeting_id,
                       const std::vector<meetings::ResumptionMark>& marks);
// `retried`: the note is the answer of retry_enhance.
void apply_enhanced_note(Shared& shared, const std::string& meeting_id, const meetings::EnhancedNote& note,
                         bool retried = false);
bool take_ai_title(Shared& shared, const std::string& meeting_id, const meetings::EnhancedNote& note);
void report_meetings_changed(Shared& shared, const std::vector<std::string>& ids);
std::vector<live::StoredTranscriptLine> stored_lines(const std::vector<api::RemoteLine>& lines);

// The reminders pass (reminders.cpp).
// Without `pull` the pass sends what waits and leaves the changes' pull (a refused one waiting out its
// back-off) to a later cycle.
StepResult sync_reminders(Shared& shared, const Session& session, bool pull = true);
// One suggestion decision as the pass sends and settles it. An acceptance without its reminder is
// logged and left pending, never sent.
StepResult send_suggestion_decision(Shared& shared, const Session& session,
                                    const reminders::PendingDecision& decision);

}  // namespace client_core::sync::worker
