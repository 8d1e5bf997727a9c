// The sync passes' test bench: a real meeting store on a temporary file, a scripted Core API, a recording
// listener and the worker's shared state built by hand around them, with a signed-in session, a real
// audio intake, a live manager whose transcriber never opens (its threads are not needed), an uploader
// that is never started, and the worker's waits on a manual clock.
#pragma once

#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "audio/socket.hpp"
#include "audio/uploader.hpp"
#include "live/manager.hpp"
#include "logging/logging.hpp"
#include "meetings/store.hpp"
#include "sql/sql.hpp"
#include "support/manual_clock.hpp"
#include "support/recording_listener.hpp"
#include "support/scripted_core_api.hpp"
#include "support/store_rows.hpp"
#include "sync/worker/shared.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace sync_test {

namespace mt = client_core::meetings;
namespace sql = client_core::sql;
namespace api = client_core::sync::api;
namespace worker = client_core::sync::worker;
using client_core::testing::RecordingListener;
using client_core::testing::ScriptedCoreApi;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

inline constexpr const char* kM1 = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a01";
inline constexpr const char* kM1Upper = "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A01";
inline constexpr const char* kM2 = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a02";
inline constexpr const char* kM3 = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a03";
inline constexpr const char* kTeam = "team-1";
inline constexpr const char* kUntitled = "Untitled meeting";

inline Timestamp at_ms(std::int64_t ms) {
    return Timestamp::from_unix_millis(ms);
}

// A test-name form of an error: "Rejected(404)" → "Rejected404".
inline std::string name_of(const api::CoreApiError& error) {
    std::string out;
    for (char c : api::debug_text(error))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

// What a pass or step handed up: none when it went on.
inline std::optional<api::CoreApiError::Kind> kind_of(const worker::StepResult& result) {
    if (result) return std::nullopt;
    return result.error().kind();
}

// A cycle step's outcome as the tables write it: "goes on" or the cycle's end.
inline std::string shown(const std::optional<worker::CycleOutcome>& outcome) {
    return outcome ? worker::debug_text(*outcome) : "goes on";
}

// A Core API call as the scripted API records it: "<operation> <id>".
inline std::string call(const char* operation, const std::string& id) {
    return std::string(operation) + " " + id;
}

inline bool contains(const std::vector<std::string>& calls, const std::string& text) {
    return std::find(calls.begin(), calls.end(), text) != calls.end();
}

// Never opens a session: the live channels wait, no line is ever made.
class ClosedTranscriber final : public client_core::live::LiveTranscriber {
  public:
    client_core::utils::Result<std::unique_ptr<client_core::live::LiveSession>,
                               client_core::live::LiveOpenError>
    open(const std::string&, client_core::live::Channel, std::uint64_t, const api::Session&) override {
        return client_core::utils::Err{client_core::live::LiveOpenError::Unavailable};
    }
};

// Never reaches a server.
class ClosedConnector final : public client_core::audio::socket::Connector {
  public:
    client_core::utils::Result<std::unique_ptr<client_core::audio::socket::AudioSocket>,
                               client_core::audio::socket::SocketError>
    connect(const std::string&, const api::Session&) override {
        return client_core::utils::Err{client_core::audio::socket::SocketError::unreachable()};
    }
};

// Rows are read and arranged through StoreRows, a second connection to the store's file.
class SyncFixture : public ::testing::Test, public client_core::test::StoreRows {
  public:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const std::filesystem::path shm = "/dev/shm";
        dir_ = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
               ("sync-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        const std::string path = (dir_ / "store.sqlite3").string();
        auto opened = mt::MeetingStore::open(path, [this] { return now_ms.load(); });
        ASSERT_TRUE(opened) << opened.error();
        store_ = std::move(*opened);
        open_rows(path);

        api_ = std::make_shared<ScriptedCoreApi>();
        listener_ = std::make_shared<RecordingListener>();
        clock_ = std::make_shared<client_core::test::ManualClock>();

        shared_ = std::make_shared<worker::Shared>();
        shared_->untitled_title = kUntitled;
        shared_->store = store_;
        shared_->api = api_;
        shared_->session_slot = std::make_shared<api::SessionSlot>();
        shared_->session_slot->set(session);
        shared_->listener = listener_;
        shared_->spool = client_core::audio::spool_store(store_);
        shared_->intake = std::make_shared<client_core::audio::Intake>(shared_->spool);
        shared_->live = std::make_shared<client_core::live::manager::LiveManager>(
            std::make_shared<ClosedTranscriber>(), shared_->spool, shared_->session_slot, nullptr, nullptr,
            [] {}, [releases = live_releases_] { ++*releases; }, clock_);
        auto intake = shared_->intake;
        std::weak_ptr<client_core::live::manager::LiveManager> live = shared_->live;
        shared_->uploader = std::make_shared<client_core::audio::uploader::Uploader>(
            std::make_shared<ClosedConnector>(), shared_->spool, intake, shared_->session_slot,
            [intake, live](const std::string& id) {
                auto manager = live.lock();
                return intake->holds(id) || (manager && manager->holds(id));
            },
            [](const api::Session&, api::EndReason) {},
            client_core::audio::uploader::UploaderConfig{.clock = clock_});
        shared_->timing.clock = clock_;
        shared_->timing.wall_clock = [this] { return now_ms.load(); };
    }

    void TearDown() override {
        if (shared_ && shared_->live) shared_->live->shutdown();
        shared_.reset();
        close_rows();
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    worker::Shared& shared() { return *shared_; }
    std::shared_ptr<worker::Shared> shared_ptr() { return shared_; }
    mt::MeetingStore& store() { return *store_; }
    ScriptedCoreApi& api() { return *api_; }
    RecordingListener& listener() { return *listener_; }
    client_core::test::ManualClock& clock() { return *clock_; }

    // A meeting of this machine that is recording (pending, not yet open on the server).
    void begin_meeting(const std::string& id, std::int64_t started_ms = 1'700'000'000'000,
                       const std::string& team_id = kTeam, const std::string& title = "Standup") {
        ASSERT_TRUE(store().begin(id, title, at_ms(started_ms), team_id, std::nullopt));
    }
    // Ends the capture of a meeting begun with begin_meeting.
    void stop_meeting(const std::string& id, std::int64_t started_ms = 1'700'000'000'000,
                      std::int64_t length_ms = 60'000, const std::string& team_id = kTeam,
                      const std::string& title = "Standup", const std::string& notes = "") {
        mt::MeetingRecord r;
        r.id = id;
        r.title = title;
        r.started_at = at_ms(started_ms);
        r.ended_at = at_ms(started_ms + length_ms);
        r.duration = Duration::from_millis(length_ms);
        r.notes = notes;
        r.team_id = team_id;
        ASSERT_TRUE(store().save(r));
    }
    // Begun and stopped.
    void recorded_meeting(const std::string& id, std::int64_t started_ms = 1'700'000'000'000,
                          const std::string& team_id = kTeam) {
        begin_meeting(id, started_ms, team_id);
        stop_meeting(id, started_ms, 60'000, team_id);
    }

    // A meeting row written directly: ended, with the given states, notes and placement synced.
    void put_meeting(const std::string& id, std::int64_t started_ms, const std::string& sync_state = "synced",
                     const std::string& capture_state = "stopped", const std::string& team_id = kTeam) {
        raw().run(
            {"INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, "
             "capture_state, team_id, notes_sync_state, placement_sync_state) "
             "VALUES (?, 'Standup', ?, ?, 60000, '', ?, ?, ?, 'synced', 'synced')",
             {id, started_ms, started_ms + 60'000, sync_state, capture_state, team_id}});
    }
    // UPDATE meetings SET <assignments> WHERE id = <id>.
    void update(const std::string& id, const std::string& assignments) {
        raw().run({"UPDATE meetings SET " + assignments + " WHERE id = ?", {id}});
    }
    // The signed-in person's account as the store keeps it.
    void adopt_account(const std::string& person_id) {
        ASSERT_TRUE(store().adopt(mt::LocalAccount{person_id, "Ann", "ann@example.com", 0x112233, kTeam}));
    }
    // Every later write to the table fails (reads still work) until allow_writes().
    void refuse_writes(const std::string& table = "meetings") {
        exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON " + table +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
             "CREATE TRIGGER refuse_update BEFORE UPDATE ON " +
             table +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
             "CREATE TRIGGER refuse_delete BEFORE DELETE ON " +
             table + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    void allow_writes() {
        exec(
            "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update; "
            "DROP TRIGGER IF EXISTS refuse_delete;");
    }
    // Log lines of the worker's target with this message.
    std::vector<client_core::logging::Event> logged(std::string_view message) const {
        return log.find(message, worker::kLogTarget);
    }
    // Those whose field `name` reads `value`.
    std::vector<client_core::logging::Event> logged(std::string_view message, std::string_view name,
                                                    std::string_view value) const {
        std::vector<client_core::logging::Event> out;
        for (auto& event : logged(message))
            if (event.field(name) == value) out.push_back(std::move(event));
        return out;
    }

    // The line `message` about meeting `id`: once, with `field` reading `value`, or not at all when `value`
    // is empty. Under ASSERT_NO_FATAL_FAILURE a wrong count ends the test.
    void expect_logged_field(std::string_view message, const std::string& id, std::string_view field,
                             const std::string& value) const {
        const auto found = logged(message, "meeting_id", id);
        ASSERT_EQ(found.size(), value.empty() ? 0u : 1u);
        if (!value.empty()) {
            EXPECT_EQ(found[0].field(field), value);
        }
    }

    // Another session takes the slot: a call under way has its answer dropped (SessionChanged).
    void change_session() { shared().session_slot->set(api::Session{"session-2", "device-1"}); }

    const api::Session session{"session-1", "device-1"};
    std::atomic<std::int64_t> now_ms{1'700'000'600'000};
    // Meetings the live manager has let go of since the fixture began.
    std::shared_ptr<std::atomic<int>> live_releases_ = std::make_shared<std::atomic<int>>(0);
    client_core::logging::Capture log;

  private:
    std::filesystem::path dir_;
    std::shared_ptr<mt::MeetingStore> store_;
    std::shared_ptr<ScriptedCoreApi> api_;
    std::shared_ptr<RecordingListener> listener_;
    std::shared_ptr<client_core::test::ManualClock> clock_;
    std::shared_ptr<worker::Shared> shared_;
};

// Rows print as their names in failure messages. In the tests' own unnamed namespace, where their rows
// are, so that the printer finds it.
namespace {
template <typename Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}
}  // namespace

}  // namespace sync_test
