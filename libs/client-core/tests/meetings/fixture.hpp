// A meeting store on a temporary file with a clock the test sets, and a second plain connection to the same
// file for arranging and inspecting rows.
#pragma once

#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"
#include "sql/sql.hpp"
#include "support/store_rows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace meetings_test {

namespace mt = client_core::meetings;
namespace sql = client_core::sql;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

inline constexpr const char* kA = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
inline constexpr const char* kAUpper = "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B";
inline constexpr const char* kB = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c";
inline constexpr const char* kC = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d";

inline Timestamp at_ms(std::int64_t ms) {
    return Timestamp::from_unix_millis(ms);
}

class StoreTest : public ::testing::Test, public client_core::test::StoreRows {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // A memory-backed folder when there is one: the store is a real file, without waiting for the disk.
        const std::filesystem::path shm = "/dev/shm";
        dir_ = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
               ("meetings-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "store.sqlite3").string();
        reopen();
        open_rows(path_);
    }

    void TearDown() override {
        close_rows();
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void reopen() {
        store_.reset();
        auto opened = mt::MeetingStore::open(path_, [this] { return now_.load(); });
        ASSERT_TRUE(opened) << opened.error();
        store_ = std::move(*opened);
    }

    mt::MeetingStore& store() { return *store_; }

    // A meeting row written directly, with the states the test needs.
    void put_meeting(const std::string& id, const std::string& sync_state = "synced",
                     const std::string& capture_state = "stopped", std::int64_t started_ms = 1000,
                     const std::string& team_id = "team") {
        raw().run(
            {"INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, "
             "capture_state, team_id, notes_sync_state) VALUES (?, 'title', ?, ?, 0, '', ?, ?, ?, 'synced')",
             {id, started_ms, started_ms, sync_state, capture_state, team_id}});
    }

    // Begins and saves a meeting of this machine.
    mt::MeetingRecord recorded(const std::string& id, std::int64_t started_ms = 1'000'000,
                               const std::string& team_id = "team") {
        EXPECT_TRUE(store().begin(id, "title", at_ms(started_ms), team_id, std::nullopt));
        mt::MeetingRecord r;
        r.id = id;
        r.title = "title";
        r.started_at = at_ms(started_ms);
        r.ended_at = at_ms(started_ms + 60'000);
        r.duration = Duration::from_millis(60'000);
        r.team_id = team_id;
        EXPECT_TRUE(store().save(r));
        return r;
    }

    std::atomic<std::int64_t> now_{1'700'000'000'000};

  private:
    std::filesystem::path dir_;
    std::string path_;
    std::shared_ptr<mt::MeetingStore> store_;
};

}  // namespace meetings_test
