// Dropping a MeetingSync against the local Core API over HTTP while a call or a stream read stalls: the
// drop returns at once, and afterwards no request reaches the server, the store keeps what it held, and
// the worker's threads let the shared state go.
#include "sync/fixture.hpp"
#include "sync/worker/worker.hpp"

#include "support/core_api_fake.hpp"
#include "utils/threads.hpp"

#include <algorithm>
#include <cstdio>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::testing::CoreApiFake;
using client_core::testing::Received;
using client_core::testing::Reply;
using client_core::testing::StreamWriter;

// A route that holds its request until released (at the latest when the Stall goes), then answers
// `reply`.
class Stall {
  public:
    explicit Stall(Reply reply) : state_(std::make_shared<State>()) { state_->reply = std::move(reply); }
    ~Stall() { release(); }

    client_core::testing::Handler handler() {
        return [state = state_](const Received&) {
            std::unique_lock lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
            return state->reply;
        };
    }
    bool entered() {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, 10s, [&] { return state_->entered; });
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
        Reply reply;
    };
    std::shared_ptr<State> state_;
};

class SyncTeardown : public SyncFixture {
  protected:
    void TearDown() override {
        sync_.reset();
        SyncFixture::TearDown();
    }

    // A MeetingSync on the fixture's store, speaking HTTP to the fake, on the real clocks.
    void start(bool spawn_worker) {
        worker::SyncOptions options;
        options.spawn_worker = spawn_worker;
        sync_ = std::make_unique<worker::MeetingSync>(
            shared().store, fake.base_url(), shared().listener, nullptr, nullptr,
            client_core::live::LiveSource::cloud(), kUntitled, options);
        sync_->set_session(session);
    }

    // Drops the MeetingSync on another thread; false when the drop did not return in time.
    bool drop() {
        auto dropped = std::async(std::launch::async, [this] { sync_.reset(); });
        return dropped.wait_for(10s) == std::future_status::ready;
    }

    // Waits until every thread of the dropped MeetingSync let its shared state go.
    static bool let_go(const std::weak_ptr<worker::Shared>& state) {
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms))
            if (state.expired()) return true;
        return false;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake.received()) out.push_back(r.method + " " + r.path());
        return out;
    }

    CoreApiFake fake;
    std::unique_ptr<worker::MeetingSync> sync_;
};

// The cycle stalls in its meeting start; the drop does not wait for it, and the start's late answer
// neither marks the meeting open nor lets the cycle go on to its next steps.
TEST_F(SyncTeardown, ACycleStalledInACallStopsThereAndItsAnswerIsDropped) {
    begin_meeting(kM1);
    const std::string meeting_path = std::string("/meetings/") + kM1;
    fake.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
    fake.on("GET", "/sessions/current", Reply::empty(204));
    fake.on("GET", "/folders", Reply::json(200, "[]"));
    Stall stall(Reply::json(200, R"({"ended":false})"));
    fake.on("PUT", meeting_path, stall.handler());

    start(true);
    ASSERT_TRUE(stall.entered());
    const std::weak_ptr<worker::Shared> state = sync_->shared();
    const auto before = paths();
    ASSERT_EQ(before, (std::vector<std::string>{"GET /health", "GET /sessions/current", "GET /folders",
                                                "PUT " + meeting_path}));

    ASSERT_TRUE(drop()) << "the drop waited for the stalled call";
    stall.release();
    ASSERT_TRUE(let_go(state)) << "the worker thread did not end";
    EXPECT_EQ(paths(), before);
    EXPECT_EQ(column(kM1, "remote_open"), "0");
    EXPECT_TRUE(listener().calls().empty());
}

// The follower reads a stream on which nothing comes; the drop interrupts the read at once.
TEST_F(SyncTeardown, AFollowerReadingAStalledStreamEndsAtTheDrop) {
    const std::string events_path = std::string("/meetings/") + kM1 + "/events";
    fake.on("GET", events_path, [](const Received&) {
        Reply reply = Reply::empty(200);
        reply.headers.emplace_back("Content-Type", "text/event-stream");
        reply.stream = [](StreamWriter& w) {
            w.send(": hello\n\n");
            w.pause(60s);  // then silence
        };
        return reply;
    });

    start(false);
    sync_->watch_meeting(kM1);
    ASSERT_TRUE(fake.wait_for(2));      // the stream opened, and the transcript asked for
    std::this_thread::sleep_for(50ms);  // into the read
    const std::weak_ptr<worker::Shared> state = sync_->shared();
    const auto before = paths();

    ASSERT_TRUE(drop());
    EXPECT_TRUE(let_go(state)) << "the follower went on reading after the drop";
    EXPECT_EQ(paths(), before);
}

// A quit while the worker merges a pull of 10,000 meetings, 50 times: each drop returns, and every thread
// of the core ends before the next start (the application waits for them before it exits).
TEST_F(SyncTeardown, QuitsDuringABusyPullLeaveNoCoreThreadRunning) {
    std::string list = "[";
    for (int i = 0; i < 10'000; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "01890a5d-ac96-774b-bcce-%012d", i);
        if (i > 0) list += ",";
        list += std::string(R"({"meeting_id":")") + id + R"(","started_at_ms":)" +
                std::to_string(1'790'000'000'000LL + i) + R"(,"ended_at_ms":)" +
                std::to_string(1'790'000'600'000LL + i) +
                R"(,"duration_ms":600000,"title":"m","notes":"n","notes_version":1,"team_id":"team",)"
                R"("recorded_by":{"name":"R","color":"00ff00"}})";
    }
    list += "]";
    fake.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
    fake.on("GET", "/sessions/current", Reply::empty(204));
    fake.on("GET", "/folders", Reply::json(200, "[]"));
    fake.on("GET", "/meetings", Reply::json(200, list));

    // The pull merges for a signed-in person only.
    ASSERT_TRUE(shared().store->adopt({"person", "Ana", "ana@example.com", 0x336699, "team"}));
    auto pulled = [&] {
        const auto asked = fake.received();
        return std::any_of(asked.begin(), asked.end(),
                           [](const Received& r) { return r.path() == "/meetings"; });
    };

    // The fixture's own intake (the MeetingSync makes its own) is no thread of the syncs dropped here.
    ASSERT_TRUE(shared().intake->stop(5s));
    for (int quit = 0; quit < 50; ++quit) {
        SCOPED_TRACE(quit);
        fake.clear();
        start(true);
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < deadline && !pulled(); std::this_thread::sleep_for(1ms)) {
        }
        ASSERT_TRUE(pulled());
        std::this_thread::sleep_for(std::chrono::milliseconds(quit % 5 * 15));
        ASSERT_TRUE(drop());
        ASSERT_TRUE(client_core::utils::threads::wait_all_ended(10s))
            << client_core::utils::threads::running();
    }
}

}  // namespace
}  // namespace sync_test
