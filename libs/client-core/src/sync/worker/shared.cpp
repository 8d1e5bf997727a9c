// The worker's shared state: status reporting, the ended session, give-up tables, the checked call's log,
// the "meeting-sync" loop with its waits, and one cycle's order of steps.
#include "sync/worker/shared.hpp"

#include <exception>
#include <limits>

namespace client_core::sync::worker {

namespace {

using Level = logging::Level;

// Set while this thread runs the listener's status_changed under the status lock, so that a listener
// that calls back into the status on the same thread reads and reports without locking it again.
thread_local bool reporting_status = false;

// The status a cycle's outcome reports; none for Interrupted.
std::optional<RemoteStatus> status_of(const CycleOutcome& outcome) {
    switch (outcome.kind) {
        case CycleOutcome::Kind::Synced: return RemoteStatus::Available;
        case CycleOutcome::Kind::Unavailable: return RemoteStatus::Unavailable;
        case CycleOutcome::Kind::Outdated: return RemoteStatus::Outdated;
        case CycleOutcome::Kind::SessionEnded: return status_for(outcome.reason);
        case CycleOutcome::Kind::Interrupted: return std::nullopt;
    }
    return std::nullopt;
}

// How a pass's result bears on the cycle: none to go on, else the cycle's end.
std::optional<CycleOutcome> cycle_end(const StepResult& result) {
    if (result.ok()) return std::nullopt;
    switch (result.error().kind()) {
        case CoreApiError::Kind::Conflict:
        case CoreApiError::Kind::Rejected: return std::nullopt;
        case CoreApiError::Kind::Unreachable: return CycleOutcome::unavailable();
        case CoreApiError::Kind::Unauthorized: return CycleOutcome::session_ended(result.error().reason());
        case CoreApiError::Kind::SessionChanged: return CycleOutcome::interrupted();
    }
    return std::nullopt;
}

// The wait after `failures` failed cycles in a row (the newest included): min(2^failures s, cap).
std::chrono::milliseconds backoff(std::uint32_t previous_failures, std::chrono::milliseconds cap) {
    // 2 << n for n up to 62 fits in 64 bits; larger shifts are far above any cap.
    if (previous_failures >= 63) return cap;
    const std::uint64_t secs = std::uint64_t{2} << previous_failures;
    const auto cap_secs = static_cast<std::uint64_t>(cap.count()) / 1000;
    if (secs >= cap_secs) return cap;
    return std::chrono::seconds(static_cast<std::int64_t>(secs));
}

void log_paused(EndReason reason) {
    logging::debug(kLogTarget, "sync paused until a session is set",
                   {{"reason", std::string(api::debug_text(reason))}});
}

void log_outdated() {
    logging::warn(kLogTarget, "this app is older than the core api accepts; sync stopped");
}

std::int64_t millis_of(const utils::Duration& span) {
    return span.rounded_millis().value_or(std::numeric_limits<std::int64_t>::max());
}

}  // namespace

std::string_view status_text(RemoteStatus status) {
    switch (status) {
        case RemoteStatus::Available: return "Available";
        case RemoteStatus::Unavailable: return "Unavailable";
        case RemoteStatus::Outdated: return "Outdated";
        case RemoteStatus::SessionEnded: return "SessionEnded";
        case RemoteStatus::Disconnected: return "Disconnected";
        case RemoteStatus::AccountDeleted: return "AccountDeleted";
    }
    return "Unavailable";
}

RemoteStatus status_for(EndReason reason) {
    switch (reason) {
        case EndReason::Ended: return RemoteStatus::SessionEnded;
        case EndReason::Revoked: return RemoteStatus::Disconnected;
        case EndReason::AccountDeleted: return RemoteStatus::AccountDeleted;
    }
    return RemoteStatus::SessionEnded;
}

std::string_view outcome_text(RetryOutcome outcome) {
    switch (outcome) {
        case RetryOutcome::Accepted: return "Accepted";
        case RetryOutcome::Refreshed: return "Refreshed";
        case RetryOutcome::Unreachable: return "Unreachable";
        case RetryOutcome::Failed: return "Failed";
    }
    return "Failed";
}

std::string_view error_text(ResumeError error) {
    switch (error) {
        case ResumeError::Offline: return "Offline";
        case ResumeError::NotRecorder: return "NotRecorder";
        case ResumeError::StillRecording: return "StillRecording";
        case ResumeError::Failed: return "Failed";
    }
    return "Failed";
}

std::string debug_text(const TranscriptError& error) {
    switch (error.kind) {
        case TranscriptError::Kind::SignedOut: return "SignedOut";
        case TranscriptError::Kind::Unreachable: return "Unreachable";
        case TranscriptError::Kind::Rejected: return "Rejected(" + std::to_string(error.status) + ")";
        case TranscriptError::Kind::Storage: return "Storage";
    }
    return "Storage";
}

std::string debug_text(const CycleOutcome& outcome) {
    switch (outcome.kind) {
        case CycleOutcome::Kind::Synced: return "Synced(" + std::to_string(outcome.meetings) + ")";
        case CycleOutcome::Kind::Unavailable: return "Unavailable";
        case CycleOutcome::Kind::Outdated: return "Outdated";
        case CycleOutcome::Kind::SessionEnded:
            return "SessionEnded(" + std::string(api::debug_text(outcome.reason)) + ")";
        case CycleOutcome::Kind::Interrupted: return "Interrupted";
    }
    return "Interrupted";
}

// ----- GiveUpTable -----

std::uint32_t GiveUpTable::add(const std::string& id) {
    std::lock_guard lock(mutex_);
    std::uint32_t& count = counts_[id];
    if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
    return count;
}

std::uint32_t GiveUpTable::count(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
}

void GiveUpTable::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    counts_.erase(id);
}

void GiveUpTable::clear() {
    std::lock_guard lock(mutex_);
    counts_.clear();
}

// ----- Shared -----

GiveUpTable& Shared::table(Table which) {
    switch (which) {
        case Table::Meetings: return meetings_table;
        case Table::Notes: return notes_table;
        case Table::EnhancedFetch: return enhanced_fetch_table;
        case Table::EnhancedEdits: return enhanced_edit_table;
        case Table::Placements: return placements_table;
        case Table::Reminders: return reminders_table;
    }
    return meetings_table;
}

std::string Shared::stored_spelling(const std::string& id) {
    auto found = store->with_connection([&](sql::Connection& db) -> meetings::StoreResult<std::optional<std::string>> {
        return meetings::stored_meeting_id(db, id);
    });
    if (found.ok() && *found) return std::move(**found);
    return id;
}

std::optional<Session> Shared::live_session() const {
    std::optional<Session> session = session_slot->get();
    if (!session) return std::nullopt;
    std::lock_guard lock(ended_mutex);
    if (ended_session && ended_session->first == *session) return std::nullopt;
    return session;
}

EndReason Shared::ended_reason() const {
    std::optional<Session> session = session_slot->get();
    std::lock_guard lock(ended_mutex);
    if (session && ended_session && ended_session->first == *session) return ended_session->second;
    return EndReason::Ended;
}

RemoteStatus Shared::current_status() const {
    if (reporting_status) return status.value_or(RemoteStatus::Available);
    std::lock_guard lock(status_mutex);
    return status.value_or(RemoteStatus::Available);
}

RemoteStatus Shared::report_status(RemoteStatus next) {
    // The listener hears each change once and in order because it runs under the status lock. A listener
    // that calls back into MeetingSync from status_changed reaches this code again on the same thread:
    // `reporting_status` tells it that the lock is already held, so it neither locks again nor deadlocks.
    std::unique_lock<std::mutex> lock;
    if (!reporting_status) lock = std::unique_lock(status_mutex);
    if (status == RemoteStatus::Outdated) return RemoteStatus::Outdated;
    if (status == next) return next;
    const std::string previous = status ? std::string(status_text(*status)) : std::string("none");
    logging::info(kLogTarget, "remote status changed",
                  {{"previous", previous}, {"status", std::string(status_text(next))}});
    status = next;
    if (listener) {
        const bool outer = !reporting_status;
        reporting_status = true;
        try {
            listener->status_changed(next);
        } catch (...) {
            if (outer) reporting_status = false;
            throw;
        }
        if (outer) reporting_status = false;
    }
    return next;
}

void Shared::wake() {
    {
        std::lock_guard lock(flags_mutex);
        flags.wake = true;
    }
    flags_cv.notify_all();
}

void Shared::on_session_ended(const Session& session, EndReason reason) {
    std::optional<Session> current = session_slot->get();
    if (!current || *current != session) return;  // a newer session is in force
    logging::warn(kLogTarget, "the audio channel found the session ended",
                  {{"reason", std::string(api::debug_text(reason))}});
    {
        std::lock_guard lock(ended_mutex);
        ended_session = std::make_pair(session, reason);
    }
    report_status(status_for(reason));
    wake();
}

void Shared::record_failure(Table which, std::string_view kind, const std::string& id) {
    if (table(which).add(id) == 5)
        logging::warn(kLogTarget, "gave up on this item until the next session",
                      {{"kind", kind}, {"id", id}, {"failures", std::uint32_t{5}}});
}

bool Shared::given_up(Table which, const std::string& id) { return table(which).count(id) > 4; }

bool Shared::holds_session(const Session& held) const {
    std::optional<Session> live = live_session();
    return live && *live == held;
}

void Shared::log_call(utils::SteadyClock::time_point started, const CoreApiError* error) const {
    if (!logging::enabled(Level::Debug, kLogTarget)) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(timing.clock->now() - started);
    std::vector<logging::Field> fields{{"elapsed_ms", static_cast<std::int64_t>(elapsed.count())}};
    if (error) fields.emplace_back("error", api::debug_text(*error));
    logging::debug(kLogTarget, "core api call", std::move(fields));
}

// ----- The loop -----

void Shared::run() {
    try {
        std::uint32_t failures = 0;
        for (;;) {
            if (current_status() == RemoteStatus::Outdated) {
                log_outdated();
                break;
            }
            if (!session_slot->get()) {
                failures = 0;
                log_paused(EndReason::Ended);
                if (!pause()) break;
                continue;
            }
            std::optional<Session> session = live_session();
            const CycleOutcome outcome =
                session ? cycle(*session) : CycleOutcome::session_ended(ended_reason());

            if (outcome.kind == CycleOutcome::Kind::Interrupted) {
                logging::debug(kLogTarget, "sync cycle interrupted by a session change");
            } else {
                if (outcome.kind == CycleOutcome::Kind::Synced && outcome.meetings > 0)
                    logging::info(kLogTarget, "sync cycle completed", {{"meetings", outcome.meetings}});
                else
                    logging::debug(kLogTarget, "sync cycle finished", {{"result", debug_text(outcome)}});
                report_status(*status_of(outcome));
            }

            bool go_on = true;
            switch (outcome.kind) {
                case CycleOutcome::Kind::Synced:
                    failures = 0;
                    go_on = wait_for(timing.idle);
                    break;
                case CycleOutcome::Kind::Unavailable: {
                    const auto wait = backoff(failures, timing.backoff_cap);
                    if (failures < std::numeric_limits<std::uint32_t>::max()) ++failures;
                    logging::warn(kLogTarget, "sync cycle could not reach the core api; retrying",
                                  {{"failures", failures},
                                   {"wait_secs", static_cast<std::int64_t>(wait.count() / 1000)}});
                    go_on = wait_for(wait);
                    break;
                }
                case CycleOutcome::Kind::Interrupted: go_on = wait_for(timing.idle); break;
                case CycleOutcome::Kind::SessionEnded:
                    failures = 0;
                    log_paused(outcome.reason);
                    go_on = pause();
                    break;
                case CycleOutcome::Kind::Outdated:
                    log_outdated();
                    go_on = false;
                    break;
            }
            if (!go_on) break;
        }
    } catch (const std::exception& e) {
        logging::error(kLogTarget, "the meeting sync thread failed", {{"error", std::string(e.what())}});
    } catch (...) {
        logging::error(kLogTarget, "the meeting sync thread failed");
    }
    {
        std::lock_guard lock(flags_mutex);
        loop.waiting = false;
        loop.deadline.reset();
        loop.ended = true;
    }
    flags_cv.notify_all();
}

CycleOutcome Shared::cycle(const Session& session) {
    if (auto end = check_health(*this, session)) return *end;
    bool folders_pulled = false;
    if (auto end = pull_folders(*this, session, folders_pulled)) return *end;
    if (auto end = open_meetings(*this, session)) return *end;
    if (auto end = cycle_end(push_notes(*this, session))) return *end;
    if (auto end = cycle_end(push_enhanced_edits(*this, session))) return *end;
    if (auto end = cycle_end(sync_reminders(*this, session))) return *end;
    auto ended = end_meetings(*this, session);
    if (auto* end = std::get_if<CycleOutcome>(&ended)) return *end;
    const std::uint64_t synced = std::get<std::uint64_t>(ended);
    if (auto end = cycle_end(push_placements(*this, session))) return *end;
    if (auto end = cycle_end(pull_meetings(*this, session, folders_pulled))) return *end;
    if (auto end = cycle_end(fetch_closed_transcripts(*this, session))) return *end;
    if (auto end = cycle_end(fetch_enhanced_notes(*this, session))) return *end;
    return CycleOutcome::synced(synced);
}

bool Shared::wait_for(std::chrono::milliseconds wait) {
    std::unique_lock lock(flags_mutex);
    const auto deadline = timing.clock->now() + wait;
    ++loop.waits;
    loop.waiting = true;
    loop.deadline = deadline;
    flags_cv.notify_all();
    bool go_on = true;
    for (;;) {
        if (flags.stop) {
            go_on = false;
            break;
        }
        if (flags.wake || timing.clock->now() >= deadline) break;
        timing.clock->wait_until(lock, flags_cv, deadline);
    }
    flags.wake = false;
    flags.session_changed = false;
    loop.waiting = false;
    loop.deadline.reset();
    return go_on;
}

bool Shared::pause() {
    std::unique_lock lock(flags_mutex);
    ++loop.waits;
    loop.waiting = true;
    loop.deadline.reset();
    flags_cv.notify_all();
    bool go_on = true;
    for (;;) {
        if (flags.stop) {
            go_on = false;
            break;
        }
        if (flags.session_changed) break;
        flags_cv.wait(lock);
    }
    flags.wake = false;
    flags.session_changed = false;
    loop.waiting = false;
    return go_on;
}

// ----- Millisecond conversions -----

std::int64_t ms_since_epoch(const utils::Timestamp& time) {
    auto since = time.since_epoch();
    return since ? millis_of(*since) : 0;
}

std::int64_t duration_ms(const utils::Duration& duration) { return millis_of(duration); }

}  // namespace client_core::sync::worker
