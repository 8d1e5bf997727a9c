// The worker's shared state: status reporting, the ended session, give-up tables, the checked call's log,
// the "meeting-sync" loop with its waits, and one cycle's order of steps.
#include "sync/worker/shared.hpp"

#include <algorithm>
#include <exception>
#include <feature/overloaded.hpp>
#include <functional>
#include <limits>
#include <malloc.h>

namespace client_core::sync::worker {

namespace {

using Level = logging::Level;

// The Work scopes this thread is in, innermost last: the shared state of each.
thread_local std::vector<const Shared*> working_on;

std::size_t scopes_here(const Shared* shared) {
    return static_cast<std::size_t>(std::count(working_on.begin(), working_on.end(), shared));
}

// The status a cycle's outcome reports; none for Interrupted.
std::optional<RemoteStatus> status_of(const CycleOutcome& outcome) {
    switch (outcome.kind) {
        case CycleOutcome::Kind::Synced:
            return RemoteStatus::Available;
        case CycleOutcome::Kind::Unavailable:
            return RemoteStatus::Unavailable;
        case CycleOutcome::Kind::Outdated:
            return RemoteStatus::Outdated;
        case CycleOutcome::Kind::SessionEnded:
            return status_for(outcome.reason);
        case CycleOutcome::Kind::Interrupted:
            return std::nullopt;
    }
    return std::nullopt;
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

bool hands_up_server_errors(const CoreApiError& error) {
    return error.kind() == CoreApiError::Kind::Unreachable ||
           error.kind() == CoreApiError::Kind::Unauthorized;
}

bool hands_up_server_errors_and_session_changes(const CoreApiError& error) {
    return hands_up_server_errors(error) || error.kind() == CoreApiError::Kind::SessionChanged;
}

std::optional<CycleOutcome> ends_cycle(const CoreApiError& error) {
    switch (error.kind()) {
        case CoreApiError::Kind::Unreachable:
            return CycleOutcome::unavailable();
        case CoreApiError::Kind::Unauthorized:
            return CycleOutcome::session_ended(error.reason());
        case CoreApiError::Kind::SessionChanged:
            return CycleOutcome::interrupted();
        case CoreApiError::Kind::Conflict:
        case CoreApiError::Kind::Rejected:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<CycleOutcome> ends_cycle(const StepResult& result) {
    if (result.ok()) return std::nullopt;
    return ends_cycle(result.error());
}

namespace {

// What was told, and how long a refused list waits, belong to the session they came in: a new session
// is told its own refusals and asks for a list it was refused a minute on, not after the last session's
// doublings.
void start_anew_for_a_new_session(Shared& shared) {
    const std::uint64_t generation = shared.session_generation.load();
    if (generation == shared.told_generation) return;
    shared.told_generation = generation;
    shared.told_refused.clear();
    shared.refused_in_a_row.clear();
    shared.told_store_full = false;
    for (Shared::ListWait& wait : shared.list_waits) {
        wait.refusals = 0;
        wait.not_before = {};
    }
}

}  // namespace

void tell_store_full(Shared& shared, bool full) {
    start_anew_for_a_new_session(shared);
    if (shared.told_store_full == full) return;
    shared.told_store_full = full;
    if (shared.listener) shared.listener->store_full(full);
}

void tell_pull_refused(Shared& shared, PulledList list, bool refused, bool at_once) {
    start_anew_for_a_new_session(shared);
    if (refused) {
        std::uint32_t& in_a_row = shared.refused_in_a_row[list];
        if (in_a_row < std::numeric_limits<std::uint32_t>::max()) ++in_a_row;
        if (in_a_row < 2 && !at_once) return;
    } else {
        shared.refused_in_a_row.erase(list);
    }
    if (shared.told_refused.contains(list) == refused) return;
    if (refused) {
        shared.told_refused.insert(list);
    } else {
        shared.told_refused.erase(list);
    }
    if (shared.listener) shared.listener->pull_refused(list, refused);
}

std::chrono::milliseconds backoff(std::uint32_t previous_failures, std::chrono::milliseconds cap) {
    // 2 << n for n up to 62 fits in 64 bits; larger shifts are far above any cap.
    if (previous_failures >= 63) return cap;
    const std::uint64_t secs = std::uint64_t{2} << previous_failures;
    const auto cap_secs = static_cast<std::uint64_t>(cap.count()) / 1000;
    if (secs >= cap_secs) return cap;
    return std::chrono::seconds(static_cast<std::int64_t>(secs));
}

std::string_view status_text(RemoteStatus status) {
    return feature::name(status);
}

RemoteStatus status_for(EndReason reason) {
    switch (reason) {
        case EndReason::Ended:
            return RemoteStatus::SessionEnded;
        case EndReason::Revoked:
            return RemoteStatus::Disconnected;
        case EndReason::AccountDeleted:
            return RemoteStatus::AccountDeleted;
    }
    return RemoteStatus::SessionEnded;
}

std::string_view outcome_text(RetryOutcome outcome) {
    return feature::name(outcome);
}

std::string debug_text(const CycleOutcome& outcome) {
    switch (outcome.kind) {
        case CycleOutcome::Kind::Synced:
            return "Synced(" + std::to_string(outcome.meetings) + ")";
        case CycleOutcome::Kind::Unavailable:
            return "Unavailable";
        case CycleOutcome::Kind::Outdated:
            return "Outdated";
        case CycleOutcome::Kind::SessionEnded:
            return "SessionEnded(" + std::string(api::debug_text(outcome.reason)) + ")";
        case CycleOutcome::Kind::Interrupted:
            return "Interrupted";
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
        case Table::Meetings:
            return meetings_table;
        case Table::Notes:
            return notes_table;
        case Table::EnhancedFetch:
            return enhanced_fetch_table;
        case Table::EnhancedEdits:
            return enhanced_edit_table;
        case Table::Placements:
            return placements_table;
        case Table::Reminders:
            return reminders_table;
    }
    return meetings_table;
}

void Shared::set_session(const std::optional<Session>& session) {
    session_slot->set(session);
    session_generation.fetch_add(1);
    ask_lists();
    if (session) {
        {
            std::lock_guard lock(ended_mutex);
            ended_session.reset();
        }
        std::lock_guard lock(skipped_restores_mutex);
        skipped_restores.clear();
    }
    for (Table which : {Table::Meetings, Table::Notes, Table::EnhancedFetch, Table::EnhancedEdits,
                        Table::Placements, Table::Reminders})
        table(which).clear();
    if (session) {
        {
            std::lock_guard lock(flags_mutex);
            flags.wake = true;
            flags.session_changed = true;
        }
        flags_cv.notify_all();
    }
}

void Shared::ask_lists() {
    for (ListWait& wait : list_waits) wait.asked.store(true);
}

void Shared::list_answered(PulledList list, const CoreApiError* refusal) {
    start_anew_for_a_new_session(*this);
    ListWait& waits = list_wait(list);
    if (!refusal) {
        waits.refusals = 0;
        waits.not_before = {};
        return;
    }
    const std::uint32_t doublings = std::min<std::uint32_t>(waits.refusals, 6);
    if (waits.refusals < std::numeric_limits<std::uint32_t>::max()) ++waits.refusals;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::min<std::chrono::minutes>(kListRetry * (1 << doublings), kListRetryCap));
    wait = std::max<std::chrono::milliseconds>(wait, std::chrono::seconds(refusal->retry_after_secs()));
    waits.not_before = timing.clock->now() + wait;
}

bool Shared::list_due(PulledList list) {
    start_anew_for_a_new_session(*this);
    ListWait& waits = list_wait(list);
    const bool asked = waits.asked.exchange(false);
    if (asked || waits.refusals == 0 || timing.clock->now() >= waits.not_before) return true;
    logging::debug(kLogTarget, "the refused list waits",
                   {{"list", std::string(feature::name(list))}, {"refusals", waits.refusals}});
    return false;
}

std::string Shared::stored_spelling(const std::string& id) {
    auto found =
        store->with_connection([&](sql::Connection& db) -> meetings::StoreResult<std::optional<std::string>> {
            return meetings::stored_meeting_id(db, id);
        });
    if (found.ok() && *found) return std::move(**found);
    return id;
}

void Shared::deliver_audio(const audio::HandedBlock& block) {
    auto known = pushed_spellings.find(block.meeting_id);
    if (known == pushed_spellings.end()) {
        const std::string given(block.meeting_id);
        auto stored = store->with_connection(
            [&](sql::Connection& db) -> meetings::StoreResult<std::optional<std::string>> {
                return meetings::stored_meeting_id(db, given);
            });
        // An id the store does not hold (yet) is looked up again at its next block.
        if (!stored.ok() || !*stored) {
            const bool taken = intake->push(given, block.channel, block.start_sample, block.samples);
            live->push(given, block.channel, block.start_sample, block.samples);
            note_taken(given, taken);
            return;
        }
        known = pushed_spellings.emplace(given, std::move(**stored)).first;
    }
    const std::string& id = known->second;
    const bool taken = intake->push(id, block.channel, block.start_sample, block.samples);
    live->push(id, block.channel, block.start_sample, block.samples);
    note_taken(known->first, taken);
}

void Shared::note_taken(const std::string& given_id, bool taken) {
    if (taken && refusing_count.load() == 0) return;
    // The set's nodes are made and freed outside its lock, which push_audio may be waiting for.
    std::set<std::string, std::less<>> node;
    if (!taken) node.insert(given_id);
    std::lock_guard lock(refusing_mutex);
    if (taken) {
        auto found = refusing.find(given_id);
        if (found == refusing.end()) return;
        node.insert(refusing.extract(found));
    } else {
        refusing.merge(node);
    }
    refusing_count.store(refusing.size());
}

bool Shared::refuses_audio(const std::string& given_id) const {
    if (refusing_count.load() == 0) return false;
    std::lock_guard lock(refusing_mutex);
    return refusing.contains(given_id);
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
    std::lock_guard lock(status_mutex);
    return status.value_or(RemoteStatus::Available);
}

RemoteStatus Shared::report_status(RemoteStatus next) {
    {
        std::lock_guard lock(status_mutex);
        if (status == RemoteStatus::Outdated) return RemoteStatus::Outdated;
        if (status == next) return next;
        const std::string previous = status ? std::string(status_text(*status)) : std::string("none");
        logging::info(kLogTarget, "remote status changed",
                      {{"previous", previous}, {"status", std::string(status_text(next))}});
        status = next;
        if (!listener) return next;
        unheard.push_back(next);
        // Whoever delivers now hears this one too, after the one it is hearing.
        if (delivering) return next;
        delivering = true;
    }
    for (;;) {
        RemoteStatus heard;
        {
            std::lock_guard lock(status_mutex);
            if (unheard.empty()) {
                delivering = false;
                break;
            }
            heard = unheard.front();
            unheard.pop_front();
        }
        try {
            listener->status_changed(heard);
        } catch (...) {
            std::lock_guard lock(status_mutex);
            delivering = false;
            throw;
        }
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

void Shared::server_answered() {
    {
        std::lock_guard lock(flags_mutex);
        if (!flags.backing_off || flags.wake) return;
        flags.wake = true;
    }
    logging::info(kLogTarget, "the core api answers again; the back-off ends");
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

bool Shared::given_up(Table which, const std::string& id) {
    return table(which).count(id) > 4;
}

bool Shared::holds_session(const Session& held) const {
    if (is_torn_down()) return false;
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

// ----- The teardown fence -----

Shared::Work::Work(Shared& shared) : shared_(shared) {
    std::lock_guard lock(shared_.work_mutex);
    ++shared_.working;
    working_on.push_back(&shared_);
}

Shared::Work::~Work() {
    {
        std::lock_guard lock(shared_.work_mutex);
        --shared_.working;
        auto it = std::find(working_on.rbegin(), working_on.rend(), &shared_);
        if (it != working_on.rend()) working_on.erase(std::next(it).base());
    }
    shared_.work_cv.notify_all();
}

Shared::Outside::Outside(Shared& shared) : shared_(shared), left_(false) {
    {
        std::lock_guard lock(shared_.work_mutex);
        auto it = std::find(working_on.rbegin(), working_on.rend(), &shared_);
        if (it == working_on.rend()) return;
        working_on.erase(std::next(it).base());
        --shared_.working;
        left_ = true;
    }
    shared_.work_cv.notify_all();
}

Shared::Outside::~Outside() {
    if (!left_) return;
    // Back inside even after a teardown, so that the scopes stay paired; the caller sees the teardown
    // through holds_session and goes no further.
    std::lock_guard lock(shared_.work_mutex);
    ++shared_.working;
    working_on.push_back(&shared_);
}

void Shared::tear_down() {
    std::unique_lock lock(work_mutex);
    torn_down = true;
    // A listener that drops the last MeetingSync on a worker thread tears down from inside that
    // thread's own scope: only the other threads are waited for.
    const std::size_t own = scopes_here(this);
    work_cv.wait(lock, [&] { return working <= own; });
}

bool Shared::is_torn_down() const {
    std::lock_guard lock(work_mutex);
    return torn_down;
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
            CycleOutcome outcome;
            {
                Work work(*this);
                if (is_torn_down()) break;
                std::optional<Session> session = live_session();
                outcome = session ? cycle(*session) : CycleOutcome::session_ended(ended_reason());

                if (outcome.kind == CycleOutcome::Kind::Interrupted) {
                    logging::debug(kLogTarget, "sync cycle interrupted by a session change");
                } else {
                    if (outcome.kind == CycleOutcome::Kind::Synced && outcome.meetings > 0)
                        logging::info(kLogTarget, "sync cycle completed", {{"meetings", outcome.meetings}});
                    else
                        logging::debug(kLogTarget, "sync cycle finished", {{"result", debug_text(outcome)}});
                    report_status(*status_of(outcome));
                }
            }

            give_back_memory();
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
                    go_on = wait_for(wait, true);
                    break;
                }
                case CycleOutcome::Kind::Interrupted:
                    go_on = wait_for(timing.idle);
                    break;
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
        loop.ended = true;
    }
    flags_cv.notify_all();
}

CycleOutcome Shared::cycle(const Session& session) {
    using Step = std::function<std::optional<CycleOutcome>()>;
    bool folders_pulled = false;
    std::uint64_t synced = 0;
    const Step steps[] = {
        [&] { return check_health(*this, session); },
        [&]() -> std::optional<CycleOutcome> {
            if (!list_due(PulledList::Folders)) return std::nullopt;
            return pull_folders(*this, session, folders_pulled);
        },
        [&] { return open_meetings(*this, session); },
        [&] { return ends_cycle(push_notes(*this, session)); },
        [&] { return ends_cycle(push_enhanced_edits(*this, session)); },
        [&] { return ends_cycle(sync_reminders(*this, session, list_due(PulledList::Reminders))); },
        [&]() -> std::optional<CycleOutcome> {
            auto ended = end_meetings(*this, session);
            if (auto* end = std::get_if<CycleOutcome>(&ended)) return *end;
            synced = feature::getOfTwo<std::uint64_t>(ended);
            return std::nullopt;
        },
        [&] { return ends_cycle(push_placements(*this, session)); },
        [&]() -> std::optional<CycleOutcome> {
            if (!list_due(PulledList::Meetings)) return std::nullopt;
            return ends_cycle(pull_meetings(*this, session, folders_pulled));
        },
        [&] { return ends_cycle(fetch_closed_transcripts(*this, session)); },
        [&] { return ends_cycle(fetch_enhanced_notes(*this, session)); },
    };
    for (const Step& step : steps) {
        // A teardown ends the cycle before its next step (and a call under way as a session change).
        if (is_torn_down()) return CycleOutcome::interrupted();
        if (auto end = step()) return *end;
    }
    return CycleOutcome::synced(synced);
}

// A cycle reads lists of many meetings (the notes to send, the ends, the placements): the store keeps the
// pages it read cached, and the blocks the cycle freed stay with the allocator, in this thread's arena and
// in the middle of heaps, where its trim limits do not reach. Both are let go while the loop waits.
void Shared::give_back_memory() {
    if (store) (void)store->release_memory();
    malloc_trim(0);
}

void Shared::enter_wait(std::optional<std::chrono::milliseconds> wait) {
    ++loop.waits;
    loop.recent.push_back(wait);
    if (loop.recent.size() > LoopState::kRecent) loop.recent.pop_front();
    loop.waiting = true;
    flags_cv.notify_all();
}

bool Shared::wait_for(std::chrono::milliseconds wait, bool backoff) {
    std::unique_lock lock(flags_mutex);
    const auto deadline = timing.clock->now() + wait;
    flags.backing_off = backoff;
    enter_wait(wait);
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
    flags.backing_off = false;
    loop.waiting = false;
    return go_on;
}

bool Shared::pause() {
    std::unique_lock lock(flags_mutex);
    enter_wait(std::nullopt);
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

std::int64_t duration_ms(const utils::Duration& duration) {
    return millis_of(duration);
}

}  // namespace client_core::sync::worker
