// A running MeetingSync whose meeting list comes through the answer proxy at a byte a second, in front of
// the local Core API: the list ends as unreachable within its rate window, the person hears the sync is not
// reaching the server, and a note typed meanwhile reaches the server at the next cycle; a drop during the
// trickle lets the worker's thread end at once.
#include "sync/fixture.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/worker.hpp"

#include "devserver/answer_proxy.hpp"
#include "support/core_api_fake.hpp"

#include <future>
#include <thread>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::devserver::AnswerProxy;
using client_core::devserver::AnswerShape;
using client_core::testing::CoreApiFake;
using client_core::testing::Reply;

constexpr const char* kMe = "person-1";

class SyncSlowServer : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        adopt_account(kMe);
        put_meeting(kM1, 1'700'000'000'000);
        fake.on("GET", "/health",
                Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
        fake.on("GET", "/sessions/current", Reply::empty(204));
        fake.on("GET", "/folders", Reply::json(200, "[]"));
        fake.on("GET", "/reminders", Reply::json(200, R"({"suggestions":[],"cursor":1,"reminders":[]})"));
        // The list as the server holds it: the meeting, recorded by another person.
        fake.on(
            "GET", "/meetings",
            Reply::json(200, std::string(R"([{"meeting_id":")") + kM1 +
                                 R"(","started_at_ms":1700000000000,"ended_at_ms":1700000060000,)"
                                 R"("duration_ms":60000,"title":"Standup","notes":"","notes_version":0,)"
                                 R"("team_id":"team-1","recorded_by":{"person_id":"person-2","name":"Bo",)"
                                 R"("color":"336699"}}])"));
        fake.on("PUT", std::string("/meetings/") + kM1 + "/notes",
                Reply::json(200, R"({"notes_version":4})"));
    }
    void TearDown() override {
        sync_.reset();
        SyncFixture::TearDown();
    }

    // A running MeetingSync on the real clocks, speaking to the proxy with these limits.
    void start(client_core::sync::http::Limits limits) {
        worker::SyncOptions options;
        options.timing.backoff_cap = 500ms;
        options.api = std::make_shared<client_core::sync::http::HttpCoreApi>(
            proxy.base_url(), client_core::sync::http::Agent({limits, std::nullopt}));
        sync_ = std::make_unique<worker::MeetingSync>(
            shared().store, proxy.base_url(), shared().listener, nullptr, nullptr,
            client_core::live::LiveSource::cloud(), kUntitled, options);
        sync_->set_session(session);
    }
    bool list_asked() {
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms))
            if (proxy.shaped() > 0) return true;
        return false;
    }
    bool notes_sent(const std::string& text, std::chrono::milliseconds within) {
        for (auto deadline = std::chrono::steady_clock::now() + within;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
            for (const auto& r : fake.received())
                if (r.method == "PUT" && r.body.find(text) != std::string::npos) return true;
        }
        return false;
    }

    CoreApiFake fake;
    AnswerProxy proxy{"127.0.0.1", fake.port(), AnswerShape{.mode = AnswerShape::Mode::Trickle, .rate = 1}};
    std::unique_ptr<worker::MeetingSync> sync_;
};

TEST_F(SyncSlowServer, ANoteTypedDuringATrickledListReachesTheServerAtTheNextCycle) {
    client_core::sync::http::Limits limits;
    limits.rate_window = 1s;
    start(limits);
    ASSERT_TRUE(list_asked());
    ASSERT_TRUE(
        store().update_notes(kM1, "Standup", "typed during the trickle", at_ms(1'700'000'100'000), 0));
    const auto typed = std::chrono::steady_clock::now();

    EXPECT_TRUE(notes_sent("typed during the trickle", 10s)) << "the note waited behind the list";
    EXPECT_LT(std::chrono::steady_clock::now() - typed, 10s);
    const auto calls = listener().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "status_changed Unavailable"), calls.end())
        << "the stalled sync was not told";
}

// The list's own limits would hold it for a minute; the drop ends the call under way, and the thread with it.
TEST_F(SyncSlowServer, ADropDuringATrickledListLetsTheThreadEndAtOnce) {
    client_core::sync::http::Limits limits;
    limits.rate_window = 60s;
    start(limits);
    ASSERT_TRUE(list_asked());
    std::this_thread::sleep_for(100ms);  // into the read
    const std::weak_ptr<worker::Shared> state = sync_->shared();
    const auto dropped = std::chrono::steady_clock::now();
    sync_.reset();
    while (!state.expired() && std::chrono::steady_clock::now() - dropped < 10s)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(state.expired());
    EXPECT_LT(std::chrono::steady_clock::now() - dropped, 2s);
}

}  // namespace
}  // namespace sync_test
