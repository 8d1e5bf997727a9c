// MeetingSync: building the worker with its audio services and threads, the operations the application
// calls, and the teardown.
#include "sync/worker/worker.hpp"

#include "audio/meeting_spool.hpp"
#include "audio/socket.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/events.hpp"
#include "utils/threads.hpp"

#include <pthread.h>

#include <exception>
#include <thread>

namespace client_core::sync::worker {

namespace {

protocol::Channel wire_channel(meetings::AudioChannel channel) {
    return channel == meetings::AudioChannel::Mic ? protocol::Channel::Mic : protocol::Channel::System;
}

// Runs `body` on a counted, detached thread with that name; false when the thread could not be started.
template <typename Body>
bool spawn(const char* name, Body body) {
    return utils::threads::spawn(name, std::move(body));
}

// The status that an operation's failed call leaves in force; none when the session changed (the
// status in force stays).
std::optional<RemoteStatus> status_after(const CoreApiError& error) {
    switch (error.kind()) {
        case CoreApiError::Kind::Conflict:
            return RemoteStatus::Available;
        case CoreApiError::Kind::Unauthorized:
            return status_for(error.reason());
        case CoreApiError::Kind::Unreachable:
        case CoreApiError::Kind::Rejected:
            return RemoteStatus::Unavailable;
        case CoreApiError::Kind::SessionChanged:
            return std::nullopt;
    }
    return std::nullopt;
}

void stop_watches(Shared& shared) {
    std::lock_guard lock(shared.watches_mutex);
    for (auto& [id, watch] : shared.watches) watch->stop();
    shared.watches.clear();
}

}  // namespace

MeetingSync::MeetingSync(std::shared_ptr<meetings::MeetingStore> store, const std::string& base_url,
                         std::shared_ptr<RemoteStatusListener> listener,
                         std::shared_ptr<live::TranscriptListener> transcripts,
                         std::shared_ptr<live::LiveStatusListener> live_status,
                         const live::LiveSource& live_source, std::string untitled_title,
                         SyncOptions options) {
    logging::init();

    auto slot = std::make_shared<api::SessionSlot>();
    std::shared_ptr<const CoreApi> api =
        options.api ? options.api : std::make_shared<const http::HttpCoreApi>(base_url);
    auto connector = std::make_shared<audio::socket::WebSocketConnector>(base_url, options.connect);
    auto transcriber = live::transcriber_for(live_source, api, base_url, options.connect);

    shared_ = std::make_shared<Shared>();
    Shared& s = *shared_;
    s.version = std::string(kCoreVersion);
    s.untitled_title = std::move(untitled_title);
    s.store = store;
    s.api = api;
    s.session_slot = slot;
    s.listener = std::move(listener);
    s.spool = audio::spool_store(store);
    auto intake = std::make_shared<audio::Intake>(s.spool);
    s.intake = intake;
    s.timing = options.timing;

    // The callbacks hold the shared state weakly: once it is gone they do nothing.
    std::weak_ptr<Shared> weak = shared_;
    s.live = std::make_shared<live::manager::LiveManager>(
        transcriber, s.spool, slot, std::move(transcripts), std::move(live_status),
        [weak] {
            if (auto shared = weak.lock()) shared->uploader->wake();
        },
        [weak] {
            if (auto shared = weak.lock()) {
                shared->uploader->wake();
                shared->wake();
            }
        });
    auto live = s.live;
    s.handoff = std::make_shared<audio::Handoff>([weak](const audio::HandedBlock& block) {
        if (auto shared = weak.lock()) shared->deliver_audio(block);
    });
    s.uploader = std::make_shared<audio::uploader::Uploader>(
        connector, s.spool, intake, slot, [live](const std::string& id) { return live->holds(id); },
        [weak](const Session& session, EndReason reason) {
            if (auto shared = weak.lock()) shared->on_session_ended(session, reason);
        },
        options.uploader);

    // Written audio is for the uploader (which wakes the sync once a meeting's audio is all sent).
    intake->on_written([weak] {
        if (auto shared = weak.lock()) shared->uploader->wake();
    });
    s.uploader->on_connected([weak] {
        if (auto shared = weak.lock()) shared->server_answered();
    });
    // A meeting whose audio is all sent may have its end sent now.
    s.uploader->spawn([weak] {
        if (auto shared = weak.lock()) shared->wake();
    });
    if (options.spawn_worker) {
        const bool started = spawn("meeting-sync", [shared = shared_] { shared->run(); });
        if (!started) logging::error(kLogTarget, "could not start the meeting sync thread");
    }
}

MeetingSync::~MeetingSync() {
    {
        std::lock_guard lock(shared_->flags_mutex);
        shared_->flags.stop = true;
    }
    shared_->flags_cv.notify_all();
    stop_watches(*shared_);
    // The pushed blocks reach the intake, and the queued audio is written, before the threads that read
    // it stop.
    if (!shared_->handoff->stop(std::chrono::seconds(2)))
        logging::error(kLogTarget, "the audio hand-off did not stop within 2 s");
    if (!shared_->intake->stop(std::chrono::seconds(2)))
        logging::error(kLogTarget, "the audio queue was not written within 2 s of the stop");
    shared_->uploader->stop();
    shared_->live->shutdown();
    shared_->tear_down();
    // A call under way ends now rather than at its limit, so that the threads end with the application;
    // after the fence, its thread finds the teardown and drops the answer.
    shared_->api->cancel_calls();
}

bool MeetingSync::push_audio(const std::string& meeting_id, meetings::AudioChannel channel,
                             std::uint64_t start_sample, std::span<const float> samples) {
    Shared& s = *shared_;
    if (logging::enabled(logging::Level::Trace, kLogTarget))
        logging::trace(kLogTarget, "audio pushed",
                       {{"meeting_id", meeting_id},
                        {"channel", meetings::channel_text(channel)},
                        {"start_sample", start_sample},
                        {"samples", static_cast<std::uint64_t>(samples.size())}});
    // The capture's thread only hands the block on: the spelling, the encoder, the store and the live
    // transcription are the hand-off's delivery's.
    if (!s.handoff->push(meeting_id, wire_channel(channel), start_sample, samples)) {
        if (!s.handoff_full_reported.exchange(true))
            logging::error(kLogTarget, "the audio hand-off is full; audio lost",
                           {{"meeting_id", meeting_id}, {"waiting_samples", s.handoff->waiting_samples()}});
        return false;
    }
    if (s.handoff_full_reported.load(std::memory_order_relaxed)) s.handoff_full_reported.store(false);
    return !s.refuses_audio(meeting_id);
}

RemoteStatus MeetingSync::start_meeting(const std::string& id, const utils::Timestamp& started_at,
                                        const std::string& team_id) {
    Shared& s = *shared_;
    if (s.current_status() == RemoteStatus::Outdated) return RemoteStatus::Outdated;
    std::optional<Session> session = s.live_session();
    if (!session) return s.report_status(status_for(s.ended_reason()));

    std::optional<std::int16_t> offset;
    if (auto read = s.store->utc_offset(id); read) {
        offset = *read;
    } else {
        logging::warn(kLogTarget, "could not read the meeting's UTC offset",
                      {{"meeting_id", id}, {"error", read.error().display()}});
    }

    const std::int64_t started_at_ms = ms_since_epoch(started_at);
    auto started = s.checked_call(*session, [&](const CoreApi& api, const Session& held) {
        return api.start(held, id, started_at_ms, team_id, offset);
    });
    RemoteStatus status = RemoteStatus::Available;
    if (started) {
        (void)s.store->mark_remote_open(id);
        s.uploader->wake();
    } else {
        const CoreApiError& error = started.error();
        const std::optional<RemoteStatus> after = status_after(error);
        if (!after) return s.current_status();
        status = *after;
        if (status == RemoteStatus::Unavailable)
            logging::warn(kLogTarget, "meeting start did not reach the core api",
                          {{"meeting_id", id}, {"error", api::debug_text(error)}});
    }
    logging::info(kLogTarget, "meeting started", {{"meeting_id", id}, {"status", status_text(status)}});
    return s.report_status(status);
}

RemoteStatus MeetingSync::end_meeting(const std::string& id, const utils::Timestamp& ended_at,
                                      const utils::Duration& duration) {
    Shared& s = *shared_;
    const std::int64_t length_ms = duration_ms(duration);
    logging::info(kLogTarget, "meeting ended", {{"meeting_id", id}, {"duration_ms", length_ms}});

    // The blocks pushed so far belong to the meeting's audio.
    s.handoff->drain();
    const std::string stored = s.stored_spelling(id);
    s.live->finish_meeting(stored);
    s.intake->finish(stored);
    s.uploader->wake();

    if (end_must_wait(s, stored)) {
        logging::debug(kLogTarget, "end waits for the meeting's audio and live lines", {{"meeting_id", id}});
        return s.current_status();
    }
    if (s.current_status() == RemoteStatus::Outdated) return RemoteStatus::Outdated;
    std::optional<Session> session = s.live_session();
    if (!session) return s.report_status(status_for(s.ended_reason()));

    std::optional<meetings::MeetingRecord> meeting;
    if (auto loaded = s.store->meeting(stored); loaded && *loaded) {
        meeting = std::move(**loaded);
        meeting->ended_at = ended_at;
        meeting->duration = duration;
    }

    (void)push_notes(s, *session);

    const StepResult sent = send_end(s, *session, id, ms_since_epoch(ended_at), length_ms, meeting);
    if (meeting) (void)settle_end(s, *meeting, sent);

    RemoteStatus status = RemoteStatus::Available;
    if (!sent) {
        const CoreApiError& error = sent.error();
        // A meeting the store does not hold, unknown to the Core API too: nothing to report.
        if (error.kind() == CoreApiError::Kind::Rejected && error.status() == 404 && !meeting)
            return s.current_status();
        const std::optional<RemoteStatus> after = status_after(error);
        if (!after) return s.current_status();
        status = *after;
        if (status == RemoteStatus::Unavailable) s.wake();  // the loop retries the end
    }
    return s.report_status(status);
}

void MeetingSync::set_session(const std::optional<Session>& session) {
    Shared& s = *shared_;
    logging::info(kLogTarget, "sync session changed", {{"signed_in", session.has_value()}});
    s.set_session(session);
    if (session) s.uploader->session_changed();
}

void MeetingSync::sync_now() {
    // The person asked: a list waiting out a refusal is asked for now.
    shared_->ask_lists();
    shared_->wake();
}

RetryOutcome MeetingSync::retry_enhance(const std::string& meeting_id) {
    Shared& s = *shared_;
    RetryOutcome outcome = RetryOutcome::Failed;
    if (std::optional<Session> session = s.live_session()) {
        auto retried = s.checked_call(*session, [&](const CoreApi& api, const Session& held) {
            return api.retry_enhance(held, meeting_id);
        });
        if (retried) {
            apply_enhanced_note(s, meeting_id,
                                meetings::EnhancedNote{meetings::EnhancedState::Generating, {}, {}, 0}, true);
            outcome = RetryOutcome::Accepted;
        } else if (retried.error().kind() == CoreApiError::Kind::Conflict) {
            auto note = s.checked_call(*session, [&](const CoreApi& api, const Session& held) {
                return api.enhanced_notes(held, meeting_id);
            });
            if (note) {
                apply_enhanced_note(s, meeting_id, *note, true);
                outcome = RetryOutcome::Refreshed;
            } else if (note.error().kind() == CoreApiError::Kind::Unreachable) {
                outcome = RetryOutcome::Unreachable;
            }
        } else if (retried.error().kind() == CoreApiError::Kind::Unreachable) {
            outcome = RetryOutcome::Unreachable;
        }
    }
    const std::vector<logging::Field> fields{{"meeting_id", meeting_id}, {"outcome", outcome_text(outcome)}};
    if (outcome == RetryOutcome::Accepted || outcome == RetryOutcome::Refreshed)
        logging::info(kLogTarget, "enhance retry requested", fields);
    else
        logging::warn(kLogTarget, "enhance retry failed", fields);
    return outcome;
}

void MeetingSync::watch_meeting(const std::string& meeting_id) {
    auto watch = std::make_shared<events::Watch>();
    {
        std::lock_guard lock(shared_->watches_mutex);
        if (!shared_->watches.emplace(meeting_id, watch).second) return;
    }
    const bool started = spawn("meeting-events", [shared = shared_, meeting_id, watch]() mutable {
        try {
            follow(std::move(shared), meeting_id, std::move(watch));
        } catch (const std::exception& e) {
            logging::error(kLogTarget, "the meeting events thread failed",
                           {{"meeting_id", meeting_id}, {"error", std::string(e.what())}});
        } catch (...) {
            logging::error(kLogTarget, "the meeting events thread failed", {{"meeting_id", meeting_id}});
        }
    });
    if (started) {
        logging::debug(kLogTarget, "watching meeting events", {{"meeting_id", meeting_id}});
        return;
    }
    logging::warn(kLogTarget, "could not start a meeting events thread", {{"meeting_id", meeting_id}});
    std::lock_guard lock(shared_->watches_mutex);
    auto it = shared_->watches.find(meeting_id);
    if (it != shared_->watches.end() && it->second == watch) shared_->watches.erase(it);
}

void MeetingSync::unwatch_meeting(const std::string& meeting_id) {
    std::lock_guard lock(shared_->watches_mutex);
    auto it = shared_->watches.find(meeting_id);
    if (it == shared_->watches.end()) return;
    std::shared_ptr<events::Watch> watch = std::move(it->second);
    shared_->watches.erase(it);
    logging::debug(kLogTarget, "stopped watching meeting events", {{"meeting_id", meeting_id}});
    watch->stop();
}

namespace {

// The steps of a resume after the checks; any ResumeError ends it.
utils::Result<meetings::Resumption, ResumeError> resume(Shared& s, const std::string& id) {
    if (s.current_status() == RemoteStatus::Outdated) return utils::Err{ResumeError::Failed};
    std::optional<Session> session = s.live_session();
    if (!session) return utils::Err{ResumeError::Failed};

    // The previous capture's audio and live lines go out first.
    const std::string stored = s.stored_spelling(id);
    const auto deadline = s.timing.clock->now() + s.timing.resume_drain;
    s.uploader->wake();
    {
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock lock(mutex);
        while (end_must_wait(s, stored)) {
            const auto now = s.timing.clock->now();
            if (now >= deadline) {
                logging::debug(kLogTarget, "the previous capture's audio did not go out in time",
                               {{"meeting_id", id}});
                return utils::Err{ResumeError::Offline};
            }
            const auto until = now + s.timing.resume_poll;
            while (s.timing.clock->now() < until) s.timing.clock->wait_until(lock, never, until);
        }
    }

    // Its end, when still to be sent.
    auto to_end = s.store->ends_to_send();
    if (!to_end) return utils::Err{ResumeError::Failed};
    for (const meetings::MeetingRecord& meeting : *to_end) {
        if (meeting.id != stored) continue;
        const api::MeetingTimes times = meeting_times(meeting);
        if (!times.ended) break;
        const StepResult sent =
            send_end(s, *session, meeting.id, times.ended->ended_at_ms, times.ended->duration_ms, meeting);
        (void)settle_end(s, meeting, sent);
        if (!sent) {
            const CoreApiError& error = sent.error();
            switch (error.kind()) {
                case CoreApiError::Kind::Conflict:
                    break;
                case CoreApiError::Kind::Unreachable:
                    return utils::Err{ResumeError::Offline};
                case CoreApiError::Kind::Unauthorized:
                    s.report_status(status_for(error.reason()));
                    return utils::Err{ResumeError::Failed};
                case CoreApiError::Kind::Rejected:
                case CoreApiError::Kind::SessionChanged:
                    return utils::Err{ResumeError::Failed};
            }
        }
        break;
    }

    // Its AI-note edit, when one waits; the answer does not matter here.
    if (auto edits = s.store->pending_enhanced_edits(); edits) {
        for (const meetings::EnhancedEditToSend& edit : *edits) {
            if (edit.id != stored) continue;
            (void)push_enhanced_edit(s, *session, edit);
            break;
        }
    }

    auto resumed = s.checked_call(
        *session, [&](const CoreApi& api, const Session& held) { return api.resume(held, id); });
    if (!resumed) {
        const CoreApiError& error = resumed.error();
        switch (error.kind()) {
            case CoreApiError::Kind::Unreachable:
                return utils::Err{ResumeError::Offline};
            case CoreApiError::Kind::Conflict:
                return utils::Err{ResumeError::StillRecording};
            case CoreApiError::Kind::Rejected:
                return utils::Err{error.status() == 403 ? ResumeError::NotRecorder : ResumeError::Failed};
            case CoreApiError::Kind::Unauthorized:
                s.report_status(status_for(error.reason()));
                return utils::Err{ResumeError::Failed};
            case CoreApiError::Kind::SessionChanged:
                return utils::Err{ResumeError::Failed};
        }
    }

    const std::int64_t now_ms = std::max<std::int64_t>(s.timing.wall_clock(), 0);
    auto marked = s.store->add_resumption(stored, {meetings::ResumptionMark{now_ms, resumed->start_sample}});
    auto reopened = marked ? s.store->reopen_for_resume(stored) : meetings::StoreResult<bool>(false);
    if (!marked || !reopened || !*reopened) {
        logging::error(kLogTarget, "the core api resumed a meeting this mac could not reopen",
                       {{"meeting_id", id}});
        return utils::Err{ResumeError::Failed};
    }

    // Blocks pushed after the end were ignored; they stay so.
    s.handoff->drain();
    s.live->reopen_meeting(stored);
    s.intake->resume(stored, {{protocol::Channel::Mic, resumed->next_mic_seq},
                              {protocol::Channel::System, resumed->next_system_seq}});
    s.uploader->wake();
    s.report_status(RemoteStatus::Available);
    logging::info(
        kLogTarget, "meeting resumed",
        {{"meeting_id", id}, {"start_sample", resumed->start_sample}, {"duration_ms", resumed->duration_ms}});
    return meetings::Resumption{resumed->start_sample, resumed->duration_ms};
}

}  // namespace

utils::Result<meetings::Resumption, ResumeError> MeetingSync::resume_meeting(const std::string& id) {
    auto result = resume(*shared_, id);
    if (!result)
        logging::warn(kLogTarget, "meeting not resumed",
                      {{"meeting_id", id}, {"error", error_text(result.error())}});
    return result;
}

utils::Result<void, TranscriptError> MeetingSync::load_transcript(const std::string& meeting_id) {
    Shared& s = *shared_;
    using Kind = TranscriptError::Kind;
    std::optional<Session> session = s.live_session();
    if (!session) return utils::Err{TranscriptError{Kind::SignedOut}};

    auto transcript = s.checked_call(
        *session, [&](const CoreApi& api, const Session& held) { return api.transcript(held, meeting_id); });
    if (!transcript) {
        const CoreApiError& error = transcript.error();
        TranscriptError answer{Kind::SignedOut};
        switch (error.kind()) {
            case CoreApiError::Kind::Unreachable:
                answer = {Kind::Unreachable};
                break;
            case CoreApiError::Kind::Conflict:
                answer = {Kind::Rejected, 409};
                break;
            case CoreApiError::Kind::Rejected:
                answer = {Kind::Rejected, error.status()};
                break;
            case CoreApiError::Kind::Unauthorized:
            case CoreApiError::Kind::SessionChanged:
                logging::debug(kLogTarget, "no session to load a transcript", {{"meeting_id", meeting_id}});
                return utils::Err{answer};
        }
        logging::warn(kLogTarget, "could not load a transcript",
                      {{"meeting_id", meeting_id}, {"error", api::debug_text(error)}});
        return utils::Err{answer};
    }

    store_resumptions(s, meeting_id, transcript->resumptions);
    auto stored =
        s.store->store_loaded_transcript(meeting_id, stored_lines(transcript->lines), transcript->closed);
    if (!stored) {
        logging::error(kLogTarget, "could not store a loaded transcript",
                       {{"meeting_id", meeting_id}, {"error", stored.error().display()}});
        return utils::Err{TranscriptError{Kind::Storage}};
    }
    logging::debug(kLogTarget, "transcript loaded",
                   {{"meeting_id", meeting_id},
                    {"lines", static_cast<std::uint64_t>(transcript->lines.size())},
                    {"closed", transcript->closed}});
    return {};
}

std::vector<meetings::ResumptionMark> MeetingSync::load_resumptions(const std::string& id) {
    auto marks = shared_->store->stored_resumptions(id);
    if (marks) return std::move(*marks);
    logging::warn(kLogTarget, "could not read the resumptions",
                  {{"meeting_id", id}, {"error", marks.error().display()}});
    return {};
}

}  // namespace client_core::sync::worker
