// The "meeting-sync" loop of a real MeetingSync in virtual time: cycles, back-off, pauses, status reports,
// the ended session, the give-up rule, and the small conversions the worker shares.
#include "sync/worker/worker.hpp"
#include "sync/fixture.hpp"

#include <sqlite3.h>

#include <deque>
#include <future>
#include <stdexcept>
#include <thread>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::utils::Err;
using worker::RemoteStatus;
using E = api::CoreApiError;
using HealthAnswer = std::function<api::Outcome<api::Health>(const api::Session&)>;

HealthAnswer healthy() {
    return [](const api::Session&) -> api::Outcome<api::Health> { return api::Health{"0.6.1", true}; };
}
HealthAnswer failing(E error) {
    return [error](const api::Session&) -> api::Outcome<api::Health> { return Err{error}; };
}

// A MeetingSync on the fixture's store and clock with a Core API of its own, its health answers taken
// from a queue (healthy once the queue is empty).
class SyncLoop : public SyncFixture {
  protected:
    void TearDown() override {
        std::shared_ptr<worker::Shared> worker_state = sync_ ? sync_->shared() : nullptr;
        sync_.reset();
        if (worker_state && spawned_) {
            std::unique_lock lock(worker_state->flags_mutex);
            EXPECT_TRUE(worker_state->flags_cv.wait_for(lock, 10s, [&] { return worker_state->loop.ended; }));
        }
        SyncFixture::TearDown();
    }

    void start(bool spawn_worker = true) {
        core_->health = [this](const api::Session& s) {
            HealthAnswer answer = healthy();
            {
                std::lock_guard lock(mutex_);
                health_sessions_.push_back(s.session_id);
                if (!health_.empty()) {
                    answer = std::move(health_.front());
                    health_.pop_front();
                }
            }
            return answer(s);
        };
        core_->check_session = [](const api::Session&) -> api::Outcome<void> { return {}; };
        core_->folders = [](const api::Session&) -> api::Outcome<std::vector<mt::RemoteFolder>> {
            return std::vector<mt::RemoteFolder>{};
        };
        core_->reminder_changes = [](const api::Session&,
                                     std::int64_t) -> api::Outcome<api::ReminderChanges> {
            return api::ReminderChanges{};
        };
        worker::SyncOptions options;
        options.timing = shared().timing;
        options.api = core_;
        options.uploader.clock = shared().timing.clock;
        options.spawn_worker = spawn_worker;
        spawned_ = spawn_worker;
        sync_ = std::make_unique<worker::MeetingSync>(
            shared().store, "http://127.0.0.1:9", shared().listener, nullptr, nullptr,
            client_core::live::LiveSource::cloud(), kUntitled, options);
    }

    void answer_health(std::vector<HealthAnswer> answers) {
        std::lock_guard lock(mutex_);
        for (auto& a : answers) health_.push_back(std::move(a));
    }
    std::vector<std::string> health_sessions() {
        std::lock_guard lock(mutex_);
        return health_sessions_;
    }

    worker::Shared& state() { return *sync_->shared(); }

    // Waits (in real time, for the loop thread) until the loop has entered its next wait; answers that
    // wait's length in virtual time, none for a pause without a time limit.
    std::optional<std::chrono::milliseconds> next_wait() {
        worker::Shared& s = state();
        std::unique_lock lock(s.flags_mutex);
        const bool entered =
            s.flags_cv.wait_for(lock, 10s, [&] { return s.loop.waits > seen_waits_ || s.loop.ended; });
        if (!entered || s.loop.waits <= seen_waits_) {
            ADD_FAILURE() << "the loop did not wait again";
            return std::chrono::milliseconds(-1);
        }
        const std::uint64_t behind = s.loop.waits - seen_waits_;
        ++seen_waits_;
        if (behind > s.loop.recent.size()) {
            ADD_FAILURE() << "lost track of the loop's waits";
            return std::chrono::milliseconds(-1);
        }
        return s.loop.recent[s.loop.recent.size() - behind];
    }
    // Lets the virtual time of a wait pass.
    void pass(std::chrono::milliseconds wait) { clock().advance(wait); }

    // Whether the loop still waits in the wait last seen by next_wait.
    bool still_in_last_wait() {
        worker::Shared& s = state();
        std::lock_guard lock(s.flags_mutex);
        return s.loop.waits == seen_waits_ && s.loop.waiting;
    }

    bool wait_ended() {
        worker::Shared& s = state();
        std::unique_lock lock(s.flags_mutex);
        return s.flags_cv.wait_for(lock, 10s, [&] { return s.loop.ended; });
    }

    std::shared_ptr<ScriptedCoreApi> core_ = std::make_shared<ScriptedCoreApi>();
    std::unique_ptr<worker::MeetingSync> sync_;

  private:
    std::mutex mutex_;
    std::deque<HealthAnswer> health_;
    std::vector<std::string> health_sessions_;
    std::uint64_t seen_waits_ = 0;
    bool spawned_ = false;
};

TEST_F(SyncLoop, BackOffDoublesToItsCapAndResetsAfterASyncedCycle) {
    // Enough failures in a row to pass any shift width of the wait's computation.
    constexpr int kFailures = 70;
    std::vector<HealthAnswer> answers(kFailures, failing(E::unreachable()));
    answers.push_back(healthy());
    answers.push_back(failing(E::rejected(503)));
    answer_health(std::move(answers));
    start();
    EXPECT_EQ(next_wait(), std::nullopt);  // no session yet
    sync_->set_session(session);

    for (int k = 1; k <= kFailures; ++k) {
        const std::chrono::milliseconds expected = k < 9 ? std::chrono::seconds(1 << k) : 300s;
        auto wait = next_wait();
        ASSERT_EQ(wait, expected) << "after failure " << k;
        pass(*wait);
    }
    EXPECT_EQ(next_wait(), 60s);  // synced
    pass(60s);
    EXPECT_EQ(next_wait(), 2s);  // the count starts again

    EXPECT_EQ(listener().calls(),
              (std::vector<std::string>{"status_changed Unavailable", "status_changed Available",
                                        "status_changed Unavailable"}));
    auto retries = logged("sync cycle could not reach the core api; retrying");
    ASSERT_EQ(retries.size(), static_cast<std::size_t>(kFailures + 1));
    const char* waits[] = {"2", "4", "8", "16", "32", "64", "128", "256", "300", "300"};
    for (std::size_t i = 0; i < std::size(waits); ++i) {
        EXPECT_EQ(retries[i].level, client_core::logging::Level::Warn);
        EXPECT_EQ(retries[i].field("failures"), std::to_string(i + 1));
        EXPECT_EQ(retries[i].field("wait_secs"), waits[i]);
    }
    EXPECT_EQ(retries.back().field("failures"), "1");
}

// A call that reaches the Core API from another thread (an operation, an event stream, the audio socket)
// while the loop backs off ends the wait at once; one that does not reach it leaves the wait alone.
TEST_F(SyncLoop, TheBackOffEndsAsSoonAsAnotherCallReachesTheCoreApi) {
    answer_health({failing(E::unreachable()), failing(E::unreachable()), failing(E::unreachable())});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 2s);
    pass(2s);
    EXPECT_EQ(next_wait(), 4s);
    pass(4s);
    EXPECT_EQ(next_wait(), 8s);

    auto check = [&] {
        return state().checked_call(
            session, [](const worker::CoreApi& api, const api::Session& s) { return api.check_session(s); });
    };
    core_->check_session = [](const api::Session&) -> api::Outcome<void> { return Err{E::unreachable()}; };
    EXPECT_FALSE(check().ok());
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(still_in_last_wait());

    // A refusal is an answer too: the server is back.
    core_->check_session = [](const api::Session&) -> api::Outcome<void> { return Err{E::rejected(422)}; };
    EXPECT_FALSE(check().ok());
    EXPECT_EQ(next_wait(), 60s);  // the next cycle ran without the 8 s passing, and synced
    EXPECT_EQ(health_sessions().size(), 4u);
    EXPECT_EQ(logged("the core api answers again; the back-off ends").size(), 1u);

    // Outside a back-off an answer changes no wait.
    core_->check_session = [](const api::Session&) -> api::Outcome<void> { return {}; };
    EXPECT_TRUE(check().ok());
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(still_in_last_wait());
    EXPECT_EQ(health_sessions().size(), 4u);
}

TEST_F(SyncLoop, ASessionChangeMidCycleStartsTheNextCycleAtOnceAndDoesNotCountAsAFailure) {
    answer_health({failing(E::unreachable()), failing(E::unreachable()),
                   [this](const api::Session&) -> api::Outcome<api::Health> {
                       sync_->set_session(api::Session{"session-2", "device-1"});
                       return api::Health{"0.6.1", true};
                   },
                   failing(E::unreachable())});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);

    EXPECT_EQ(next_wait(), 2s);
    pass(2s);
    EXPECT_EQ(next_wait(), 4s);
    pass(4s);
    EXPECT_EQ(next_wait(), 60s);  // interrupted; ended by the new session's wake without time passing
    EXPECT_EQ(next_wait(), 8s);   // the third failure in a row

    EXPECT_EQ(health_sessions(),
              (std::vector<std::string>{"session-1", "session-1", "session-1", "session-2"}));
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed Unavailable"});
    EXPECT_EQ(logged("sync cycle interrupted by a session change").size(), 1u);
}

TEST_F(SyncLoop, WithoutASessionNothingRunsUntilOneIsSet) {
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->sync_now();  // swallowed while paused
    sync_->set_session(std::nullopt);
    EXPECT_TRUE(still_in_last_wait());
    EXPECT_TRUE(core_->calls().empty());
    EXPECT_TRUE(listener().calls().empty());
    auto paused = logged("sync paused until a session is set");
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].field("reason"), "Ended");

    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);
    EXPECT_EQ(health_sessions(), std::vector<std::string>{"session-1"});
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed Available"});
}

TEST_F(SyncLoop, AWakeDuringACycleEndsTheFollowingWaitOnce) {
    answer_health({[this](const api::Session&) -> api::Outcome<api::Health> {
        sync_->sync_now();
        sync_->sync_now();
        return api::Health{"0.6.1", true};
    }});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);  // ended at once by the wakes
    EXPECT_EQ(next_wait(), 60s);  // this one lasts
    EXPECT_EQ(health_sessions().size(), 2u);
    pass(60s);
    EXPECT_EQ(next_wait(), 60s);
    EXPECT_EQ(health_sessions().size(), 3u);
}

TEST_F(SyncLoop, SigningOutDuringACycleReportsNothingAndPausesAfterTheIdleWait) {
    answer_health({[this](const api::Session&) -> api::Outcome<api::Health> {
        sync_->set_session(std::nullopt);
        return api::Health{"0.6.1", true};
    }});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);
    pass(60s);
    EXPECT_EQ(next_wait(), std::nullopt);
    EXPECT_EQ(health_sessions().size(), 1u);
    EXPECT_EQ(core_->calls(), std::vector<std::string>{"health"});
    EXPECT_TRUE(listener().calls().empty());
}

TEST_F(SyncLoop, OutdatedStopsTheThreadForGood) {
    answer_health({[](const api::Session&) -> api::Outcome<api::Health> {
        return api::Health{"0.7.0", true};
    }});
    begin_meeting(kM1);
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    ASSERT_TRUE(wait_ended());

    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed Outdated"});
    EXPECT_EQ(logged("this app is older than the core api accepts; sync stopped").size(), 1u);
    EXPECT_EQ(state().report_status(RemoteStatus::Available), RemoteStatus::Outdated);
    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), RemoteStatus::Outdated);
    auto resumed = sync_->resume_meeting(kM1);
    ASSERT_FALSE(resumed);
    EXPECT_EQ(resumed.error(), worker::ResumeError::Failed);
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed Outdated"});
    EXPECT_EQ(core_->calls(), std::vector<std::string>{"health"});
}

TEST_F(SyncLoop, CompletedCyclesLogTheirCount) {
    for (const char* id : {kM1, kM2, kM3}) recorded_meeting(id);
    core_->end = [](const api::Session&, const std::string&, std::int64_t,
                    std::int64_t) -> api::Outcome<void> { return {}; };
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);
    auto completed = logged("sync cycle completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].level, client_core::logging::Level::Info);
    EXPECT_EQ(completed[0].field("meetings"), "3");
    EXPECT_TRUE(logged("sync cycle finished").empty());

    pass(60s);
    EXPECT_EQ(next_wait(), 60s);
    auto finished = logged("sync cycle finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].level, client_core::logging::Level::Debug);
    EXPECT_EQ(finished[0].field("result"), "Synced(0)");
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"status_changed Available"});
}

TEST_F(SyncLoop, ASessionTheAudioChannelFoundEndedPausesTheLoopUntilASessionIsSet) {
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);

    // Not the session in force: nothing happens.
    state().on_session_ended(api::Session{"session-0", "device-1"}, api::EndReason::Revoked);
    EXPECT_TRUE(logged("the audio channel found the session ended").empty());
    EXPECT_TRUE(still_in_last_wait());

    state().on_session_ended(session, api::EndReason::Revoked);
    EXPECT_EQ(next_wait(), std::nullopt);  // woken; no cycle with the ended session
    auto ended = logged("the audio channel found the session ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].field("reason"), "Revoked");
    EXPECT_EQ(state().live_session(), std::nullopt);
    EXPECT_EQ(state().ended_reason(), api::EndReason::Revoked);
    EXPECT_EQ(health_sessions().size(), 1u);
    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), RemoteStatus::Disconnected);
    EXPECT_EQ(logged("sync paused until a session is set", "reason", "Revoked").size(), 1u);

    sync_->set_session(session);  // the same session again clears the ended record
    EXPECT_EQ(next_wait(), 60s);
    EXPECT_EQ(health_sessions().size(), 2u);
    EXPECT_EQ(listener().calls(),
              (std::vector<std::string>{"status_changed Available", "status_changed Disconnected",
                                        "status_changed Available"}));
}

TEST_F(SyncLoop, ACycleUnderWayWhenTornDownStopsWithItsCallAndReportsNothing) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    answer_health({[&, released](const api::Session&) -> api::Outcome<api::Health> {
        entered.set_value();
        released.wait();
        return api::Health{"0.6.1", true};
    }});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    entered.get_future().wait();

    std::shared_ptr<worker::Shared> worker_state = sync_->shared();
    sync_.reset();  // teardown: stop
    release.set_value();
    {
        std::unique_lock lock(worker_state->flags_mutex);
        ASSERT_TRUE(worker_state->flags_cv.wait_for(lock, 10s, [&] { return worker_state->loop.ended; }));
        EXPECT_EQ(worker_state->loop.waits, 2u);  // the first pause, then the wait that saw the stop
    }
    EXPECT_EQ(core_->calls(), std::vector<std::string>{"health"});  // the health answer was dropped
    EXPECT_TRUE(listener().calls().empty());
    EXPECT_EQ(logged("sync cycle interrupted by a session change").size(), 1u);
}

TEST_F(SyncLoop, WhatEscapesACycleEndsOnlyTheThread) {
    answer_health(
        {[](const api::Session&) -> api::Outcome<api::Health> { throw std::runtime_error("boom"); }});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    ASSERT_TRUE(wait_ended());
    auto failed = logged("the meeting sync thread failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, client_core::logging::Level::Error);
    EXPECT_EQ(failed[0].field("error"), "boom");
    // The operations still work.
    EXPECT_EQ(sync_->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam), RemoteStatus::Unavailable);
}

// A cycle reads every meeting row for its lists; the loop that waits after it keeps none of the pages cached.
TEST_F(SyncLoop, AWaitingLoopHoldsNoneOfTheStorePagesItsCycleRead) {
    // 2,000 meetings of 2 KB notes: more pages than the connection's cache keeps (2 MB).
    raw().run(
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, "
         "capture_state, team_id, notes_sync_state, placement_sync_state, enhanced_state, transcript_final) "
         "SELECT printf('meeting-%05d', i), 'Standup', 1700000000000 - i * 3600000, "
         "1700000060000 - i * 3600000, 60000, hex(randomblob(1024)), 'synced', 'stopped', ?, 'synced', "
         "'synced', 'empty', 1 FROM n",
         {std::string(kTeam)}});
    start();
    EXPECT_EQ(next_wait(), std::nullopt);
    sync_->set_session(session);
    EXPECT_EQ(next_wait(), 60s);

    auto held = store().connection();
    ASSERT_TRUE(held);
    int read = 0, used = 0, unused = 0;
    sqlite3_db_status((**held).handle(), SQLITE_DBSTATUS_CACHE_MISS, &read, &unused, 0);
    sqlite3_db_status((**held).handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &unused, 0);
    EXPECT_GT(read, 1'000) << "the cycle read the rows from the file";
    EXPECT_LT(used, 256 * 1024);
}

// ----- Without the loop thread -----

using SyncWorker = SyncLoop;

TEST_F(SyncWorker, GivenUpItemsComeBackWithTheNextSetSession) {
    begin_meeting(kM1);
    core_->start = [](const api::Session&, const std::string&, std::int64_t, const std::string&,
                      std::optional<std::int16_t>) -> api::Outcome<bool> { return Err{E::rejected(500)}; };
    start(false);
    sync_->set_session(session);
    auto starts = [&] {
        auto calls = core_->calls();
        return std::count(calls.begin(), calls.end(), std::string("start ") + kM1);
    };
    for (int cycle = 0; cycle < 6; ++cycle)
        EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_EQ(starts(), 5);
    EXPECT_EQ(logged("gave up on this item until the next session").size(), 1u);

    for (worker::Table table :
         {worker::Table::Notes, worker::Table::EnhancedFetch, worker::Table::EnhancedEdits,
          worker::Table::Placements, worker::Table::Reminders})
        state().table(table).add("item");
    sync_->set_session(session);
    for (worker::Table table :
         {worker::Table::Meetings, worker::Table::Notes, worker::Table::EnhancedFetch,
          worker::Table::EnhancedEdits, worker::Table::Placements, worker::Table::Reminders})
        EXPECT_EQ(state().table(table).count(kM1) + state().table(table).count("item"), 0u);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_EQ(starts(), 6);
}

TEST_F(SyncWorker, AStoreThatCannotListTheEndsMakesTheCycleUnavailableAfterTheReminders) {
    start(false);
    sync_->set_session(session);
    // Meeting starts and ends read the meetings table; the reminders pass runs before the ends.
    hide_table();
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::unavailable());
    restore_table();
    auto calls = core_->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "folders"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "list_meetings"), calls.end());
    EXPECT_EQ(logged("could not list the meetings to end").size(), 1u);
}

// A listener that calls back into MeetingSync from status_changed, on the reporting thread.
class CallingBackListener final : public worker::RemoteStatusListener {
  public:
    void status_changed(RemoteStatus status) override {
        seen.push_back(status);
        if (sync && seen.size() == 1) {
            during = sync->shared()->current_status();
            started = sync->start_meeting(kM1, at_ms(1'700'000'000'000), kTeam);
        }
        finished.push_back(status);
    }
    void meetings_changed(const std::vector<std::string>&) override {}
    void notes_conflicted(const std::string&, const std::optional<std::string>&,
                          const std::optional<std::string>&) override {}
    void enhanced_conflicted(const std::string&, const std::optional<std::string>&,
                             const std::optional<std::string>&) override {}
    void transcript_replaced(const std::string&) override {}
    void enhanced_notes_changed(const std::string&) override {}
    void meeting_retitled(const std::string&) override {}
    void folders_changed() override {}
    void reminders_changed(const std::vector<std::string>&) override {}
    void pull_refused(worker::PulledList, bool) override {}
    void store_full(bool) override {}

    worker::MeetingSync* sync = nullptr;
    std::vector<RemoteStatus> seen;      // as each call begins
    std::vector<RemoteStatus> finished;  // as each call returns
    std::optional<RemoteStatus> during;
    std::optional<RemoteStatus> started;
};

class SyncCallingBack : public SyncLoop {
  protected:
    void SetUp() override {
        SyncLoop::SetUp();
        begin_meeting(kM1);
        core_->start = [](const api::Session&, const std::string&, std::int64_t, const std::string&,
                          std::optional<std::int16_t>) -> api::Outcome<bool> { return false; };
        worker::SyncOptions options;
        options.timing = shared().timing;
        options.api = core_;
        options.spawn_worker = false;
        sync_ = std::make_unique<worker::MeetingSync>(
            shared().store, "http://127.0.0.1:9", calling_back, nullptr, nullptr,
            client_core::live::LiveSource::cloud(), kUntitled, options);
        calling_back->sync = sync_.get();
        sync_->set_session(session);
    }

    std::shared_ptr<CallingBackListener> calling_back = std::make_shared<CallingBackListener>();
};

TEST_F(SyncCallingBack, AListenerMayCallBackWhileItHearsAStatus) {
    auto reported =
        std::async(std::launch::async, [&] { return state().report_status(RemoteStatus::Unavailable); });
    ASSERT_EQ(reported.wait_for(30s), std::future_status::ready) << "the status lock deadlocked";
    EXPECT_EQ(reported.get(), RemoteStatus::Unavailable);
    EXPECT_EQ(calling_back->during, RemoteStatus::Unavailable);
    EXPECT_EQ(calling_back->started, RemoteStatus::Available);
    EXPECT_EQ(calling_back->seen,
              (std::vector<RemoteStatus>{RemoteStatus::Unavailable, RemoteStatus::Available}));
    EXPECT_EQ(state().current_status(), RemoteStatus::Available);
}

// The change made by the listener's own call is heard after the one it was hearing, not inside it.
TEST_F(SyncCallingBack, TheLastStatusAListenerHearsIsTheOneInForce) {
    EXPECT_EQ(state().report_status(RemoteStatus::Unavailable), RemoteStatus::Unavailable);
    EXPECT_EQ(calling_back->finished,
              (std::vector<RemoteStatus>{RemoteStatus::Unavailable, RemoteStatus::Available}));
    EXPECT_EQ(calling_back->finished.back(), state().current_status());
}

// ----- Texts and conversions -----

TEST(SyncWorkerTexts, StatusesOutcomesAndErrors) {
    using worker::CycleOutcome;
    EXPECT_EQ(worker::debug_text(CycleOutcome::synced(3)), "Synced(3)");
    EXPECT_EQ(worker::debug_text(CycleOutcome::unavailable()), "Unavailable");
    EXPECT_EQ(worker::debug_text(CycleOutcome::outdated()), "Outdated");
    EXPECT_EQ(worker::debug_text(CycleOutcome::session_ended(api::EndReason::Revoked)),
              "SessionEnded(Revoked)");
    EXPECT_EQ(worker::debug_text(CycleOutcome::interrupted()), "Interrupted");
    const std::pair<api::EndReason, RemoteStatus> ends[] = {
        {api::EndReason::Ended, RemoteStatus::SessionEnded},
        {api::EndReason::Revoked, RemoteStatus::Disconnected},
        {api::EndReason::AccountDeleted, RemoteStatus::AccountDeleted},
    };
    for (auto [reason, status] : ends) EXPECT_EQ(worker::status_for(reason), status);
    EXPECT_EQ(worker::status_text(RemoteStatus::AccountDeleted), "AccountDeleted");
    EXPECT_EQ(worker::debug_text(worker::TranscriptError{worker::TranscriptError::Kind::Rejected, 409}),
              "Rejected(status: 409)");
    EXPECT_EQ(worker::error_text(worker::ResumeError::NotRecorder), "NotRecorder");
    EXPECT_EQ(worker::outcome_text(worker::RetryOutcome::Refreshed), "Refreshed");
}

TEST(SyncWorkerTexts, MillisecondConversions) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    struct Row {
        Timestamp time;
        std::int64_t ms;
    };
    const Row times[] = {
        {{0, 0}, 0},
        {{1, 499'999}, 1000},      // 499 µs
        {{1, 500'000}, 1001},      // 500 µs rounds up
        {{1, 500'999'999}, 1501},  // nanoseconds below a microsecond are dropped first
        {{-1, 999'999'999}, 0},    // before the epoch
        {{-5'000, 0}, 0},
        {{max / 1000, 807'000'000}, max},
        {{max, 0}, max},
    };
    for (const auto& row : times)
        EXPECT_EQ(worker::ms_since_epoch(row.time), row.ms) << row.time.seconds << "." << row.time.nanos;
    EXPECT_EQ(worker::duration_ms(Duration{59, 999'500'000}), 60'000);
    EXPECT_EQ(worker::duration_ms(Duration{0, 499'999}), 0);
    EXPECT_EQ(worker::duration_ms(Duration{std::numeric_limits<std::uint64_t>::max(), 0}), max);
}

// ----- The folders and the reminders' changes, refused -----

// Each refused list waits out its own back-off as the meeting list does: a minute, then two, then four,
// the server's Retry-After when longer, and at once when the person asks; the other lists are asked for
// every cycle meanwhile, and a list taken again is asked for every cycle.
TEST_F(SyncLoop, EachRefusedListWaitsDoublingOrUntilThePersonAsks) {
    struct Counted {
        std::mutex mutex;
        int asked = 0;
        int refusals = 0;
        E refusal = E::rejected(503);
        // Whether this call is refused.
        bool refused() {
            std::lock_guard lock(mutex);
            ++asked;
            if (refusals == 0) return false;
            --refusals;
            return true;
        }
        void refuse(int count, E error) {
            std::lock_guard lock(mutex);
            refusals = count;
            refusal = error;
        }
        int calls() {
            std::lock_guard lock(mutex);
            return asked;
        }
    };
    struct Case {
        std::string name;
        worker::PulledList list;
    };
    const Case cases[] = {{"Folders", worker::PulledList::Folders},
                          {"Reminders", worker::PulledList::Reminders}};
    adopt_account("person-1");
    start(false);
    sync_->set_session(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folders = std::make_shared<Counted>();
        auto changes = std::make_shared<Counted>();
        core_->folders = [folders](const api::Session&) -> api::Outcome<std::vector<mt::RemoteFolder>> {
            if (folders->refused()) return Err{folders->refusal};
            return std::vector<mt::RemoteFolder>{};
        };
        core_->reminder_changes = [changes](const api::Session&,
                                            std::int64_t) -> api::Outcome<api::ReminderChanges> {
            if (changes->refused()) return Err{changes->refusal};
            return api::ReminderChanges{};
        };
        Counted& refused = c.list == worker::PulledList::Folders ? *folders : *changes;
        Counted& other = c.list == worker::PulledList::Folders ? *changes : *folders;
        refused.refuse(100, E::rejected(503));
        const auto cycle_after = [&](std::chrono::seconds wait) {
            clock().advance(wait);
            EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
            return refused.calls();
        };
        EXPECT_EQ(cycle_after(0s), 1);
        EXPECT_EQ(cycle_after(30s), 1);
        EXPECT_EQ(cycle_after(30s), 2);  // a minute on
        EXPECT_EQ(cycle_after(60s), 2);
        EXPECT_EQ(cycle_after(60s), 3);  // two minutes on
        EXPECT_EQ(cycle_after(180s), 3);
        EXPECT_EQ(cycle_after(60s), 4);  // four minutes on
        EXPECT_EQ(other.calls(), 7) << "the other list waited too";
        sync_->sync_now();
        EXPECT_EQ(cycle_after(0s), 5);  // the person asked

        refused.refuse(1, E::rejected(429, 7200));
        sync_->sync_now();
        EXPECT_EQ(cycle_after(0s), 6);
        EXPECT_EQ(cycle_after(3600s), 6);
        EXPECT_EQ(cycle_after(3600s), 7);  // the server's two hours
        EXPECT_EQ(cycle_after(0s), 8);     // taken: no wait
        EXPECT_EQ(cycle_after(0s), 9);

        // Three refusals in a row, then another session: its own refusal waits a minute, not eight.
        refused.refuse(100, E::rejected(503));
        EXPECT_EQ(cycle_after(0s), 10);
        EXPECT_EQ(cycle_after(60s), 11);
        EXPECT_EQ(cycle_after(120s), 12);
        const api::Session next{"sess-" + c.name, "dev-1"};
        sync_->set_session(std::nullopt);
        sync_->set_session(next);
        EXPECT_EQ(state().cycle(next), worker::CycleOutcome::synced(0));
        EXPECT_EQ(refused.calls(), 13) << "a new session asks at once";
        clock().advance(60s);
        EXPECT_EQ(state().cycle(next), worker::CycleOutcome::synced(0));
        EXPECT_EQ(refused.calls(), 14) << "a minute on";
        sync_->set_session(session);
    }
}

// ----- A refused meeting list -----

class SyncRefusedList : public SyncLoop {
  protected:
    using ListAnswer = api::Outcome<std::vector<api::RemoteMeeting>>;

    void SetUp() override {
        SyncLoop::SetUp();
        adopt_account("person-1");
        core_->list_meetings = [this](const api::Session&) -> ListAnswer {
            std::lock_guard lock(list_mutex_);
            ++lists_;
            if (refusals_ == 0) return std::vector<api::RemoteMeeting>{};
            --refusals_;
            return Err{refusal_};
        };
        start(false);
        sync_->set_session(session);
    }
    // The next `count` listings are refused with `error`.
    void refuse(int count, E error = E::rejected(503)) {
        std::lock_guard lock(list_mutex_);
        refusals_ = count;
        refusal_ = error;
    }
    int lists() {
        std::lock_guard lock(list_mutex_);
        return lists_;
    }
    std::vector<std::string> refusals() {
        std::vector<std::string> out;
        for (const std::string& call : listener().calls())
            if (call.rfind("pull_refused ", 0) == 0) out.push_back(call);
        return out;
    }

    std::mutex list_mutex_;
    int lists_ = 0;
    int refusals_ = 0;
    E refusal_ = E::rejected(503);
};

// A session's refusal is told to that session: after a sign-out and a sign-in the same refusal is told again.
TEST_F(SyncRefusedList, EachSessionIsToldItsOwnRefusal) {
    refuse(100, E::rejected(422));
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_EQ(refusals(), (std::vector<std::string>{"pull_refused Meetings true"}));

    sync_->set_session(std::nullopt);
    const api::Session next{"sess-2", "dev-1"};
    sync_->set_session(next);
    EXPECT_EQ(state().cycle(next), worker::CycleOutcome::synced(0));
    EXPECT_EQ(refusals(),
              (std::vector<std::string>{"pull_refused Meetings true", "pull_refused Meetings true"}));
}

// A refused list's wait belongs to its session: the next account, refused too, is asked for again a minute
// on (as its banner says), not after the doublings of the session before.
TEST_F(SyncRefusedList, EachSessionWaitsItsOwnMinute) {
    refuse(100);
    const auto cycle_after = [&](std::chrono::seconds wait, const api::Session& in) {
        clock().advance(wait);
        EXPECT_EQ(state().cycle(in), worker::CycleOutcome::synced(0));
        return lists();
    };
    EXPECT_EQ(cycle_after(0s, session), 1);
    EXPECT_EQ(cycle_after(60s, session), 2);
    EXPECT_EQ(cycle_after(120s, session), 3);  // the next wait is four minutes

    sync_->set_session(std::nullopt);
    const api::Session next{"sess-2", "dev-1"};
    sync_->set_session(next);
    EXPECT_EQ(cycle_after(0s, next), 4);  // a new session asks at once
    EXPECT_EQ(cycle_after(30s, next), 4);
    EXPECT_EQ(cycle_after(30s, next), 5);  // a minute on
    EXPECT_EQ(cycle_after(60s, next), 5);
    EXPECT_EQ(cycle_after(60s, next), 6);  // two minutes on
}

// A refused list is asked for again a minute on, then two, then four, and at once when the person asks;
// the server's Retry-After, when longer, is the wait.
TEST_F(SyncRefusedList, ARefusedListWaitsDoublingOrUntilThePersonAsks) {
    refuse(100);
    const auto cycle_after = [&](std::chrono::seconds wait) {
        clock().advance(wait);
        EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
        return lists();
    };
    EXPECT_EQ(cycle_after(0s), 1);
    EXPECT_EQ(cycle_after(30s), 1);
    EXPECT_EQ(cycle_after(30s), 2);  // a minute on
    EXPECT_EQ(cycle_after(60s), 2);
    EXPECT_EQ(cycle_after(60s), 3);  // two minutes on
    EXPECT_EQ(cycle_after(180s), 3);
    EXPECT_EQ(cycle_after(60s), 4);  // four minutes on
    sync_->sync_now();
    EXPECT_EQ(cycle_after(0s), 5);  // the person asked

    refuse(1, E::rejected(429, 7200));
    sync_->sync_now();
    EXPECT_EQ(cycle_after(0s), 6);
    EXPECT_EQ(cycle_after(3600s), 6);
    EXPECT_EQ(cycle_after(3600s), 7);  // the server's two hours
    EXPECT_EQ(cycle_after(0s), 8);     // taken: no wait
}

// Over notes the store shows, one refusal that the next pull answers tells nothing; a second in a row is
// told, and the next answer taken ends it at once. An empty store is told at the first.
TEST_F(SyncRefusedList, ARefusalOverShownNotesIsToldWhenItLasts) {
    refuse(1);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_EQ(refusals(), (std::vector<std::string>{"pull_refused Meetings true"})) << "nothing shown yet";
    clock().advance(60s);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    listener().clear();

    put_meeting(kM1, 1'700'000'000'000);
    refuse(1);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    clock().advance(60s);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_TRUE(refusals().empty());

    refuse(2);
    for (int cycle = 0; cycle < 2; ++cycle) {
        clock().advance(120s);
        EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    }
    EXPECT_EQ(refusals(), (std::vector<std::string>{"pull_refused Meetings true"}));
    clock().advance(240s);
    EXPECT_EQ(state().cycle(session), worker::CycleOutcome::synced(0));
    EXPECT_EQ(refusals(),
              (std::vector<std::string>{"pull_refused Meetings true", "pull_refused Meetings false"}));
    EXPECT_EQ(lists(), 7);
}

}  // namespace
}  // namespace sync_test
