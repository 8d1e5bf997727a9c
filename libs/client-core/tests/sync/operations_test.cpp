// The MeetingSync operations the application calls, on the fixture's store with a scripted Core API and
// no worker thread.
#include "sync/events/watch.hpp"
#include "sync/fixture.hpp"
#include "sync/worker/worker.hpp"

#include <future>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::logging::Level;
using client_core::utils::Err;
using worker::RemoteStatus;
using E = api::CoreApiError;

class SyncOperations : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        // The uploader's thread reads the store while a test arranges rows.
        exec("PRAGMA busy_timeout = 10000;");
        worker::SyncOptions options;
        options.timing = shared().timing;
        options.api = core_;
        options.uploader.clock = shared().timing.clock;
        options.spawn_worker = false;
        sync_ = std::make_unique<worker::MeetingSync>(
            shared().store, "http://127.0.0.1:9", shared().listener, nullptr, nullptr,
            client_core::live::LiveSource::cloud(), kUntitled, options);
        sync_->set_session(session);
        log.clear();
    }
    void TearDown() override {
        sync_.reset();
        SyncFixture::TearDown();
    }

    worker::Shared& state() { return *sync_->shared(); }
    bool woken() {
        std::lock_guard lock(state().flags_mutex);
        return state().flags.wake;
    }
    void clear_wake() {
        std::lock_guard lock(state().flags_mutex);
        state().flags.wake = false;
    }
    // Another session takes the sync's slot (as set_session would, without its wake).
    void change_sync_session() { state().session_slot->set(api::Session{"session-2", "device-1"}); }
    void spool_a_chunk(const std::string& id) {
        ASSERT_TRUE(store().spool_chunk(id, protocol::AudioChunk{protocol::Channel::Mic, 0, 0, {}}));
    }
    std::vector<std::string> calls_of(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& call : core_->calls())
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }
    std::size_t position(const std::string& call) {
        auto calls = core_->calls();
        return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
    }

    std::shared_ptr<ScriptedCoreApi> core_ = std::make_shared<ScriptedCoreApi>();
    std::unique_ptr<worker::MeetingSync> sync_;
};

// ----- push_audio -----

TEST_F(SyncOperations, PushedAudioIsKeyedByTheStoredSpellingSoTheEndWaitsForIt) {
    begin_meeting(kM1);
    const std::vector<float> block(480, 0.1f);
    EXPECT_TRUE(sync_->push_audio(kM1Upper, mt::AudioChannel::Mic, 0, block));
    state().handoff->drain();
    EXPECT_TRUE(state().intake->holds(kM1));
    EXPECT_FALSE(state().intake->holds(kM1Upper));
    EXPECT_TRUE(state().live->holds(kM1));
    stop_meeting(kM1);

    // The end given in the pushed spelling waits too, and so does the cycle's step.
    EXPECT_EQ(sync_->end_meeting(kM1Upper, at_ms(1'700'000'060'000), Duration::from_millis(60'000)),
              RemoteStatus::Available);
    EXPECT_EQ(logged("end waits for the meeting's audio and live lines").size(), 1u);
    EXPECT_EQ(std::get<std::uint64_t>(worker::end_meetings(state(), session)), 0u);
    EXPECT_TRUE(calls_of("end").empty());
    EXPECT_TRUE(calls_of("put_ended").empty());
    EXPECT_TRUE(listener().calls().empty());
}

TEST_F(SyncOperations, AudioTheIntakeRefusesStillReachesTheLiveManager) {
    begin_meeting(kM1);
    begin_meeting(kM2);
    refuse_writes("audio_chunks");
    const std::vector<float> second(48'000, 0.1f);
    // The push queues the chunks; once the intake refused a delivered block, the meeting's pushes say so,
    // and a push of another meeting does not.
    EXPECT_TRUE(sync_->push_audio(kM1, mt::AudioChannel::System, 0, second));
    state().handoff->drain();
    EXPECT_FALSE(state().intake->flush(5s));
    EXPECT_TRUE(sync_->push_audio(kM1, mt::AudioChannel::System, 48'000, second));
    state().handoff->drain();
    EXPECT_FALSE(sync_->push_audio(kM1, mt::AudioChannel::System, 96'000, second));
    EXPECT_TRUE(sync_->push_audio(kM2, mt::AudioChannel::System, 0, second));
    EXPECT_TRUE(state().live->holds(kM1));

    // Once the store takes the chunks again, the next delivered block clears the refusal.
    allow_writes();
    EXPECT_TRUE(state().intake->flush(5s));
    (void)sync_->push_audio(kM1, mt::AudioChannel::System, 144'000, second);
    state().handoff->drain();
    EXPECT_TRUE(sync_->push_audio(kM1, mt::AudioChannel::System, 192'000, second));
}

// ----- start_meeting -----

struct StartRow {
    std::string name;
    std::optional<E> answer;  // none: started
    RemoteStatus status;
    bool reported;
    bool warned;
};

class SyncStartMeeting : public SyncOperations, public ::testing::WithParamInterface<StartRow> {};

TEST_P(SyncStartMeeting, Outcome) {
    const StartRow& row = GetParam();
    ASSERT_TRUE(store().begin(kM1, "Standup", at_ms(1'700'000'000'000), kTeam, std::int16_t{90}));
    std::optional<std::int16_t> offset;
    core_->start = [&](const api::Session&, const std::string&, std::int64_t, const std::string&,
                       std::optional<std::int16_t> sent) -> api::Outcome<bool> {
        offset = sent;
        if (!row.answer) return false;
        if (row.answer->kind() == E::Kind::SessionChanged) {
            change_sync_session();
            return false;
        }
        return Err{*row.answer};
    };

    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), row.status);
    EXPECT_EQ(offset, std::optional<std::int16_t>(90));
    EXPECT_EQ(int_column(kM1, "remote_open"), row.answer ? 0 : 1);
    std::vector<std::string> heard;
    if (row.reported) heard.push_back("status_changed " + std::string(worker::status_text(row.status)));
    EXPECT_EQ(listener().calls(), heard);

    auto started = logged("meeting started");
    ASSERT_EQ(started.size(), row.reported ? 1u : 0u);
    if (row.reported) {
        EXPECT_EQ(started[0].level, Level::Info);
        EXPECT_EQ(started[0].field("status"), worker::status_text(row.status));
    }
    auto warned = logged("meeting start did not reach the core api");
    ASSERT_EQ(warned.size(), row.warned ? 1u : 0u);
    if (row.warned) {
        EXPECT_EQ(warned[0].field("error"), api::debug_text(*row.answer));
    }
    EXPECT_EQ(shared().meetings_table.count(kM1) + state().meetings_table.count(kM1), 0u);  // counts nothing
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncStartMeeting,
    ::testing::Values(StartRow{"Started", {}, RemoteStatus::Available, true, false},
                      StartRow{"Conflict", E::conflict(), RemoteStatus::Available, true, false},
                      StartRow{"Unauthorized", E::unauthorized(api::EndReason::Revoked),
                               RemoteStatus::Disconnected, true, false},
                      StartRow{"Unreachable", E::unreachable(), RemoteStatus::Unavailable, true, true},
                      StartRow{"Rejected500", E::rejected(500), RemoteStatus::Unavailable, true, true},
                      StartRow{"SessionChanged", E::session_changed(), RemoteStatus::Available, false,
                               false}),
    [](const auto& info) { return info.param.name; });

TEST_F(SyncOperations, StartWithoutALiveSessionAnswersItsStatusWithoutARequest) {
    begin_meeting(kM1);
    state().on_session_ended(session, api::EndReason::Revoked);
    listener().clear();
    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), RemoteStatus::Disconnected);
    sync_->set_session(std::nullopt);
    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), RemoteStatus::SessionEnded);
    EXPECT_TRUE(core_->calls().empty());
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed SessionEnded"});
}

// ----- end_meeting -----

struct EndRow {
    std::string name;
    bool stored;              // the store holds the meeting
    std::optional<E> answer;  // to the end and its whole-meeting fallback; none: done
    RemoteStatus status;
    bool reported;
    bool wakes;
    std::string sync_state;
};

class SyncEndMeeting : public SyncOperations, public ::testing::WithParamInterface<EndRow> {};

TEST_P(SyncEndMeeting, Outcome) {
    const EndRow& row = GetParam();
    if (row.stored) {
        recorded_meeting(kM1);
        update(kM1, "remote_open = 1, notes_sync_state = 'pending'");
    }
    core_->put_notes = [](const api::Session&, const std::string&,
                          const api::NotesEdit&) -> api::Outcome<api::NotesOutcome> {
        return api::NotesOutcome{api::NotesSent{1}};
    };
    std::vector<std::int64_t> sent;
    auto answer = [&](std::int64_t at, std::int64_t duration) -> api::Outcome<void> {
        sent = {at, duration};
        if (!row.answer) return {};
        if (row.answer->kind() == E::Kind::SessionChanged) {
            change_sync_session();
            return {};
        }
        return Err{*row.answer};
    };
    core_->end = [&](const api::Session&, const std::string&, std::int64_t at, std::int64_t d) {
        return answer(at, d);
    };
    core_->put_ended = [&](const api::Session&, const std::string&, const api::MeetingTimes& times,
                           const std::optional<std::string>&) {
        return answer(times.ended ? times.ended->ended_at_ms : -1,
                      times.ended ? times.ended->duration_ms : -1);
    };
    clear_wake();

    EXPECT_EQ(sync_->end_meeting(kM1, at_ms(1'700'000'060'000), Duration{60, 200'000}), row.status);
    EXPECT_EQ(sent, (std::vector<std::int64_t>{1'700'000'060'000, 60'000}));
    EXPECT_EQ(woken(), row.wakes);
    std::vector<std::string> heard;
    if (row.reported) heard.push_back("status_changed " + std::string(worker::status_text(row.status)));
    EXPECT_EQ(listener().calls(), heard);
    auto ended = logged("meeting ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].field("duration_ms"), "60000");
    if (row.stored) {
        EXPECT_EQ(column(kM1, "sync_state"), row.sync_state);
        EXPECT_LT(position("put_notes " + std::string(kM1)), position("end " + std::string(kM1)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncEndMeeting,
    ::testing::Values(
        EndRow{"Synced", true, {}, RemoteStatus::Available, true, false, "synced"},
        EndRow{"Conflict", true, E::conflict(), RemoteStatus::Available, true, false, "conflict"},
        EndRow{"Unauthorized", true, E::unauthorized(api::EndReason::AccountDeleted),
               RemoteStatus::AccountDeleted, true, false, "pending"},
        EndRow{"Unreachable", true, E::unreachable(), RemoteStatus::Unavailable, true, true, "pending"},
        EndRow{"Rejected500", true, E::rejected(500), RemoteStatus::Unavailable, true, true, "pending"},
        EndRow{"Rejected404", true, E::rejected(404), RemoteStatus::Unavailable, true, true, "pending"},
        EndRow{"SessionChanged", true, E::session_changed(), RemoteStatus::Available, false, false,
               "pending"},
        EndRow{"MissingRejected404", false, E::rejected(404), RemoteStatus::Available, false, false, ""},
        EndRow{"MissingRejected500", false, E::rejected(500), RemoteStatus::Unavailable, true, true, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(SyncOperations, EndWaitsWhileTheMeetingsAudioIsSpooled) {
    recorded_meeting(kM1);
    spool_a_chunk(kM1);
    EXPECT_EQ(sync_->end_meeting(kM1, at_ms(1'700'000'060'000), Duration::from_millis(60'000)),
              RemoteStatus::Available);
    auto waits = logged("end waits for the meeting's audio and live lines");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].level, Level::Debug);
    EXPECT_TRUE(core_->calls().empty());
    EXPECT_TRUE(listener().calls().empty());
}

TEST_F(SyncOperations, EndWithoutASessionReportsTheEndedStatus) {
    recorded_meeting(kM1);
    sync_->set_session(std::nullopt);
    EXPECT_EQ(sync_->end_meeting(kM1, at_ms(1'700'000'060'000), Duration::from_millis(60'000)),
              RemoteStatus::SessionEnded);
    EXPECT_TRUE(core_->calls().empty());
}

// ----- set_session -----

TEST_F(SyncOperations, SetSessionEmptiesTheTablesAndWakesOnlyWithASession) {
    auto fill = [&] {
        for (worker::Table t :
             {worker::Table::Meetings, worker::Table::Notes, worker::Table::EnhancedFetch,
              worker::Table::EnhancedEdits, worker::Table::Placements, worker::Table::Reminders})
            state().table(t).add("item");
        std::lock_guard lock(state().skipped_restores_mutex);
        state().skipped_restores.insert(kM1);
    };
    auto tables_empty = [&] {
        for (worker::Table t :
             {worker::Table::Meetings, worker::Table::Notes, worker::Table::EnhancedFetch,
              worker::Table::EnhancedEdits, worker::Table::Placements, worker::Table::Reminders})
            if (state().table(t).count("item") != 0) return false;
        return true;
    };
    auto skipped = [&] {
        std::lock_guard lock(state().skipped_restores_mutex);
        return state().skipped_restores.size();
    };
    state().on_session_ended(session, api::EndReason::Ended);
    fill();
    {
        std::lock_guard lock(state().flags_mutex);
        state().flags = {};
    }

    sync_->set_session(std::nullopt);
    EXPECT_TRUE(tables_empty());
    EXPECT_EQ(skipped(), 1u);
    EXPECT_FALSE(woken());
    EXPECT_EQ(state().session_slot->get(), std::nullopt);

    fill();
    sync_->set_session(session);
    EXPECT_TRUE(tables_empty());
    EXPECT_EQ(skipped(), 0u);
    {
        std::lock_guard lock(state().flags_mutex);
        EXPECT_TRUE(state().flags.wake);
        EXPECT_TRUE(state().flags.session_changed);
    }
    EXPECT_EQ(state().live_session(), session);  // the ended record is gone
    auto changed = logged("sync session changed");
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].field("signed_in"), "false");
    EXPECT_EQ(changed[1].field("signed_in"), "true");
}

// ----- watch_meeting / unwatch_meeting -----

TEST_F(SyncOperations, WatchingTwiceStartsOneFollowerAndUnwatchingStopsIt) {
    core_->events = [](const api::Session&, const std::string&) -> api::Outcome<api::EventStream> {
        return Err{E::unreachable()};
    };
    sync_->unwatch_meeting(kM1);  // never watched
    EXPECT_TRUE(logged("stopped watching meeting events").empty());

    sync_->watch_meeting(kM1);
    sync_->watch_meeting(kM1);
    EXPECT_EQ(logged("watching meeting events").size(), 1u);
    std::shared_ptr<client_core::sync::events::Watch> watch;
    {
        std::lock_guard lock(state().watches_mutex);
        ASSERT_EQ(state().watches.size(), 1u);
        watch = state().watches.at(kM1);
    }
    EXPECT_FALSE(watch->stopped());

    sync_->unwatch_meeting(kM1);
    EXPECT_TRUE(watch->stopped());
    EXPECT_EQ(logged("stopped watching meeting events").size(), 1u);
    std::lock_guard lock(state().watches_mutex);
    EXPECT_TRUE(state().watches.empty());
}

TEST_F(SyncOperations, TeardownStopsEveryWatch) {
    core_->events = [](const api::Session&, const std::string&) -> api::Outcome<api::EventStream> {
        return Err{E::unreachable()};
    };
    sync_->watch_meeting(kM1);
    sync_->watch_meeting(kM2);
    std::vector<std::shared_ptr<client_core::sync::events::Watch>> watches;
    std::shared_ptr<worker::Shared> kept = sync_->shared();
    {
        std::lock_guard lock(kept->watches_mutex);
        for (auto& [id, w] : kept->watches) watches.push_back(w);
    }
    sync_.reset();
    ASSERT_EQ(watches.size(), 2u);
    for (auto& w : watches) EXPECT_TRUE(w->stopped());
    std::lock_guard lock(kept->watches_mutex);
    EXPECT_TRUE(kept->watches.empty());
    std::lock_guard flags(kept->flags_mutex);
    EXPECT_TRUE(kept->flags.stop);
}

// ----- resume_meeting -----

TEST_F(SyncOperations, AResumeWhosePreviousCaptureNeverDrainsAnswersOfflineAfterItsDeadline) {
    put_meeting(kM1, 1'700'000'000'000);
    spool_a_chunk(kM1);
    const auto began = clock().now();
    auto resumed = std::async(std::launch::async, [&] { return sync_->resume_meeting(kM1); });
    while (resumed.wait_for(1ms) != std::future_status::ready) clock().advance(100ms);
    auto result = resumed.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), worker::ResumeError::Offline);
    EXPECT_GE(clock().now() - began, 13s);
    EXPECT_EQ(logged("the previous capture's audio did not go out in time").size(), 1u);
    auto warned = logged("meeting not resumed");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].field("error"), "Offline");
    EXPECT_TRUE(core_->calls().empty());
}

struct ResumeRow {
    std::string name;
    std::optional<E> answer;  // none: resumed
    std::optional<worker::ResumeError> error;
    std::vector<std::string> heard;
};

class SyncResumeMeeting : public SyncOperations, public ::testing::WithParamInterface<ResumeRow> {};

TEST_P(SyncResumeMeeting, Outcome) {
    const ResumeRow& row = GetParam();
    put_meeting(kM1, 1'700'000'000'000);
    core_->resume = [&](const api::Session&, const std::string&) -> api::Outcome<api::ResumedMeeting> {
        if (!row.answer) return api::ResumedMeeting{2'880'000, 7, 9, 60'000};
        if (row.answer->kind() == E::Kind::SessionChanged) {
            change_sync_session();
            return api::ResumedMeeting{};
        }
        return Err{*row.answer};
    };

    auto result = sync_->resume_meeting(kM1);
    EXPECT_EQ(listener().calls(), row.heard);
    EXPECT_EQ(core_->calls(), std::vector<std::string>{std::string("resume ") + kM1});
    if (row.error) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), *row.error);
        EXPECT_EQ(logged("meeting not resumed", "error", worker::error_text(*row.error)).size(), 1u);
        EXPECT_EQ(column(kM1, "capture_state"), "stopped");
        EXPECT_EQ(count("resumptions"), 0);
        return;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (mt::Resumption{2'880'000, 60'000}));
    EXPECT_EQ(column(kM1, "capture_state"), "recording");
    EXPECT_EQ(column(kM1, "sync_state"), "pending");
    EXPECT_EQ(sync_->load_resumptions(kM1), (std::vector<mt::ResumptionMark>{{now_ms.load(), 2'880'000}}));
    auto resumed = logged("meeting resumed");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].field("start_sample"), "2880000");
    EXPECT_EQ(resumed[0].field("duration_ms"), "60000");
    EXPECT_TRUE(logged("meeting not resumed").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncResumeMeeting,
    ::testing::Values(ResumeRow{"Resumed", {}, {}, {"status_changed Available"}},
                      ResumeRow{"Forbidden", E::rejected(403), worker::ResumeError::NotRecorder, {}},
                      ResumeRow{"Conflict", E::conflict(), worker::ResumeError::StillRecording, {}},
                      ResumeRow{"Unreachable", E::unreachable(), worker::ResumeError::Offline, {}},
                      ResumeRow{"Rejected500", E::rejected(500), worker::ResumeError::Failed, {}},
                      ResumeRow{"Unauthorized",
                                E::unauthorized(api::EndReason::Revoked),
                                worker::ResumeError::Failed,
                                {"status_changed Disconnected"}},
                      ResumeRow{"SessionChanged", E::session_changed(), worker::ResumeError::Failed, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SyncOperations, AResumeSendsThePendingEndAndAIEditFirst) {
    recorded_meeting(kM1);  // pending, its end not yet sent
    update(kM1, "enhanced_state = 'ready', enhanced_body = 'AI', enhanced_sync_state = 'pending'");
    core_->end = [](const api::Session&, const std::string&, std::int64_t,
                    std::int64_t) -> api::Outcome<void> { return {}; };
    core_->put_enhanced = [](const api::Session&, const std::string&,
                             const api::EnhancedNoteEdit&) -> api::Outcome<api::EnhancedOutcome> {
        return api::EnhancedOutcome{api::EnhancedSaved{2}};
    };
    core_->resume = [](const api::Session&, const std::string&) -> api::Outcome<api::ResumedMeeting> {
        return api::ResumedMeeting{96'000, 1, 1, 2'000};
    };
    ASSERT_TRUE(sync_->resume_meeting(kM1));
    const std::string m1 = kM1;
    EXPECT_EQ(core_->calls(), (std::vector<std::string>{"end " + m1, "put_enhanced " + m1, "resume " + m1}));
}

TEST_F(SyncOperations, AResumeWhosePendingEndFailsIsNotAskedFor) {
    struct Case {
        E error;
        worker::ResumeError answer;
    };
    const Case cases[] = {{E::unreachable(), worker::ResumeError::Offline},
                          {E::rejected(500), worker::ResumeError::Failed},
                          {E::unauthorized(api::EndReason::Ended), worker::ResumeError::Failed}};
    recorded_meeting(kM1);
    for (const auto& c : cases) {
        SCOPED_TRACE(api::debug_text(c.error));
        core_->clear_calls();
        core_->end = [&](const api::Session&, const std::string&, std::int64_t,
                         std::int64_t) -> api::Outcome<void> { return Err{c.error}; };
        core_->put_ended = [&](const api::Session&, const std::string&, const api::MeetingTimes&,
                               const std::optional<std::string>&) -> api::Outcome<void> {
            return Err{c.error};
        };
        auto result = sync_->resume_meeting(kM1);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.answer);
        EXPECT_TRUE(calls_of("resume").empty());
        sync_->set_session(session);
    }
}

TEST_F(SyncOperations, AResumeTheStoreCannotRecordAnswersFailed) {
    put_meeting(kM1, 1'700'000'000'000);
    core_->resume = [](const api::Session&, const std::string&) -> api::Outcome<api::ResumedMeeting> {
        return api::ResumedMeeting{96'000, 1, 1, 2'000};
    };
    refuse_writes("resumptions");
    auto result = sync_->resume_meeting(kM1);
    allow_writes();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), worker::ResumeError::Failed);
    auto errors = logged("the core api resumed a meeting this mac could not reopen");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, Level::Error);
    EXPECT_EQ(column(kM1, "capture_state"), "stopped");
}

TEST_F(SyncOperations, AResumeWithoutALiveSessionFails) {
    put_meeting(kM1, 1'700'000'000'000);
    sync_->set_session(std::nullopt);
    auto result = sync_->resume_meeting(kM1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), worker::ResumeError::Failed);
    EXPECT_TRUE(core_->calls().empty());
}

// ----- retry_enhance -----

struct RetryRow {
    std::string name;
    std::optional<E> retry;  // none: accepted
    std::optional<E> fetch;  // after a conflict; none: a ready note
    worker::RetryOutcome outcome;
};

class SyncRetryEnhance : public SyncOperations, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(SyncRetryEnhance, Outcome) {
    const RetryRow& row = GetParam();
    put_meeting(kM1, 1'700'000'000'000);
    core_->retry_enhance = [&](const api::Session&, const std::string&) -> api::Outcome<void> {
        if (!row.retry) return {};
        if (row.retry->kind() == E::Kind::SessionChanged) {
            change_sync_session();
            return {};
        }
        return Err{*row.retry};
    };
    core_->enhanced_notes = [&](const api::Session&, const std::string&) -> api::Outcome<mt::EnhancedNote> {
        if (row.fetch) return Err{*row.fetch};
        return mt::EnhancedNote{mt::EnhancedState::Ready, "The AI note", std::nullopt, 4};
    };

    EXPECT_EQ(sync_->retry_enhance(kM1), row.outcome);
    const bool good =
        row.outcome == worker::RetryOutcome::Accepted || row.outcome == worker::RetryOutcome::Refreshed;
    auto lines = logged(good ? "enhance retry requested" : "enhance retry failed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, good ? Level::Info : Level::Warn);
    EXPECT_EQ(lines[0].field("outcome"), worker::outcome_text(row.outcome));
    if (row.outcome == worker::RetryOutcome::Accepted) {
        EXPECT_EQ(column(kM1, "enhanced_state"), "generating");
    }
    if (row.outcome == worker::RetryOutcome::Refreshed) {
        EXPECT_EQ(column(kM1, "enhanced_body"), "The AI note");
    }
    const bool fetched = row.retry && row.retry->kind() == E::Kind::Conflict;
    EXPECT_EQ(calls_of("enhanced_notes").size(), fetched ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncRetryEnhance,
    ::testing::Values(
        RetryRow{"Accepted", {}, {}, worker::RetryOutcome::Accepted},
        RetryRow{"ConflictRefreshed", E::conflict(), {}, worker::RetryOutcome::Refreshed},
        RetryRow{"ConflictFetchUnreachable", E::conflict(), E::unreachable(),
                 worker::RetryOutcome::Unreachable},
        RetryRow{"ConflictFetchRejected", E::conflict(), E::rejected(404), worker::RetryOutcome::Failed},
        RetryRow{"Unreachable", E::unreachable(), {}, worker::RetryOutcome::Unreachable},
        RetryRow{"Unauthorized", E::unauthorized(api::EndReason::Ended), {}, worker::RetryOutcome::Failed},
        RetryRow{"Rejected500", E::rejected(500), {}, worker::RetryOutcome::Failed},
        RetryRow{"SessionChanged", E::session_changed(), {}, worker::RetryOutcome::Failed}),
    [](const auto& info) { return info.param.name; });

TEST_F(SyncOperations, RetryEnhanceWithoutASessionFails) {
    sync_->set_session(std::nullopt);
    EXPECT_EQ(sync_->retry_enhance(kM1), worker::RetryOutcome::Failed);
    EXPECT_TRUE(core_->calls().empty());
}

// ----- load_transcript / load_resumptions -----

struct TranscriptRow {
    std::string name;
    E error;
    worker::TranscriptError answer;
    const char* logged;
};

class SyncLoadTranscript : public SyncOperations, public ::testing::WithParamInterface<TranscriptRow> {};

TEST_P(SyncLoadTranscript, Refusals) {
    const TranscriptRow& row = GetParam();
    core_->transcript = [&](const api::Session&, const std::string&) -> api::Outcome<api::RemoteTranscript> {
        if (row.error.kind() == E::Kind::SessionChanged) {
            change_sync_session();
            return api::RemoteTranscript{};
        }
        return Err{row.error};
    };
    auto result = sync_->load_transcript(kM1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), row.answer);
    ASSERT_EQ(logged(row.logged).size(), 1u);
}

using TE = worker::TranscriptError;
INSTANTIATE_TEST_SUITE_P(
    Sync, SyncLoadTranscript,
    ::testing::Values(
        TranscriptRow{
            "Unreachable", E::unreachable(), {TE::Kind::Unreachable, 0}, "could not load a transcript"},
        TranscriptRow{"Conflict", E::conflict(), {TE::Kind::Rejected, 409}, "could not load a transcript"},
        TranscriptRow{
            "Rejected404", E::rejected(404), {TE::Kind::Rejected, 404}, "could not load a transcript"},
        TranscriptRow{"Unauthorized",
                      E::unauthorized(api::EndReason::Revoked),
                      {TE::Kind::SignedOut, 0},
                      "no session to load a transcript"},
        TranscriptRow{"SessionChanged",
                      E::session_changed(),
                      {TE::Kind::SignedOut, 0},
                      "no session to load a transcript"}),
    [](const auto& info) { return info.param.name; });

api::RemoteTranscript two_lines() {
    api::RemoteTranscript t;
    t.closed = true;
    t.lines = {{mt::AudioChannel::Mic, 0, 0, 48'000, "Hello", 0.9f, "en"},
               {mt::AudioChannel::System, 0, 24'000, 96'000, "Hi there", std::nullopt, std::nullopt}};
    t.resumptions = {{1'700'000'300'000, 96'000}};
    return t;
}

TEST_F(SyncOperations, ALoadedTranscriptIsStored) {
    put_meeting(kM1, 1'700'000'000'000);
    core_->transcript = [](const api::Session&, const std::string&) -> api::Outcome<api::RemoteTranscript> {
        return two_lines();
    };
    ASSERT_TRUE(sync_->load_transcript(kM1));
    EXPECT_EQ(count("transcript_lines"), 2);
    EXPECT_EQ(int_column(kM1, "transcript_final"), 1);
    EXPECT_EQ(sync_->load_resumptions(kM1), (std::vector<mt::ResumptionMark>{{1'700'000'300'000, 96'000}}));
    auto loaded = logged("transcript loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].field("lines"), "2");
    EXPECT_EQ(loaded[0].field("closed"), "true");
    EXPECT_TRUE(listener().calls().empty());
}

TEST_F(SyncOperations, ATranscriptTheStoreRefusesIsAStorageError) {
    put_meeting(kM1, 1'700'000'000'000);
    core_->transcript = [](const api::Session&, const std::string&) -> api::Outcome<api::RemoteTranscript> {
        return two_lines();
    };
    refuse_writes("transcript_lines");
    auto result = sync_->load_transcript(kM1);
    allow_writes();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (TE{TE::Kind::Storage, 0}));
    auto errors = logged("could not store a loaded transcript");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, Level::Error);
}

TEST_F(SyncOperations, LoadTranscriptWithoutASessionIsSignedOut) {
    sync_->set_session(std::nullopt);
    log.clear();
    auto result = sync_->load_transcript(kM1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (TE{TE::Kind::SignedOut, 0}));
    EXPECT_TRUE(core_->calls().empty());
    EXPECT_TRUE(logged("no session to load a transcript").empty());
}

TEST_F(SyncOperations, ResumptionsComeInTheirOrderOrEmptyOnAStoreFailure) {
    put_meeting(kM1, 1'700'000'000'000);
    ASSERT_TRUE(store().add_resumption(kM1, {{2, 96'000}, {1, 48'000}}));
    EXPECT_EQ(sync_->load_resumptions(kM1), (std::vector<mt::ResumptionMark>{{1, 48'000}, {2, 96'000}}));
    hide_table("resumptions");
    EXPECT_TRUE(sync_->load_resumptions(kM1).empty());
    restore_table("resumptions");
    auto warned = logged("could not read the resumptions");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].level, Level::Warn);
}

}  // namespace
}  // namespace sync_test
