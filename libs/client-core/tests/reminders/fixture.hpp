// A store on a temporary file with a clock the test sets, and helpers to seed and inspect its rows.
#pragma once

#include "meetings/store.hpp"
#include "reminders/lists.hpp"
#include "reminders/store.hpp"
#include "reminders/records.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace reminders_test {

namespace fs = std::filesystem;
namespace meetings = client_core::meetings;
namespace reminders = client_core::reminders;
namespace sql = client_core::sql;
using reminders::ReminderDraft;
using reminders::ReminderError;
using ErrKind = reminders::ReminderError::Kind;

inline const std::string kTeam = "0190a1b2-0000-7000-8000-0000000000aa";
inline const std::string kPersonal = "0190a1b2-0000-7000-8000-0000000000bb";
inline const std::string kMeeting = "0190a1b2-0000-7000-8000-0000000000c1";

class StoreTest : public ::testing::Test {
  protected:
    StoreTest()
        : dir_(fs::temp_directory_path() / ("pelmoset-reminders-" + std::to_string(::getpid()) + "-" +
                                            client_core::utils::ids::new_id())),
          now_(std::make_shared<std::atomic<std::int64_t>>(1'700'000'000'000)) {
        fs::create_directories(dir_);
        auto clock = now_;
        auto opened =
            meetings::MeetingStore::open((dir_ / "store.sqlite").string(), [clock] { return clock->load(); });
        if (!opened) ADD_FAILURE() << opened.error().debug();
        store_ = std::move(opened).value();
        exec("INSERT INTO teams (id, name, color, personal, owner, position) VALUES ('" + kTeam +
             "', 'Team', 1, 0, 1, 1), ('" + kPersonal + "', 'Me', 2, 1, 1, 0)");
    }
    ~StoreTest() override {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    meetings::MeetingStore& store() { return *store_; }
    void set_now(std::int64_t ms) { now_->store(ms); }

    // Runs fixed SQL on the store's own connection.
    void exec(const std::string& text) {
        auto held = store_->connection();
        ASSERT_TRUE(held.ok());
        (**held).execute_batch(text);
    }
    std::int64_t count(const std::string& query) {
        auto held = store_->connection();
        EXPECT_TRUE(held.ok());
        return (**held).value<sql::decode::I64>({query, {}}).value_or(-1);
    }
    std::optional<std::string> text(const std::string& query) {
        auto held = store_->connection();
        EXPECT_TRUE(held.ok());
        auto row = (**held).first<sql::decode::OptText>({query, {}});
        if (!row) return std::nullopt;
        return std::get<0>(*row);
    }
    std::string sync_state(const std::string& table, const std::string& id) {
        return text("SELECT sync_state FROM " + table + " WHERE id = '" + id + "'").value_or("<none>");
    }
    std::int64_t updated_at(const std::string& table, const std::string& id) {
        return count("SELECT updated_at_ms FROM " + table + " WHERE id = '" + id + "'");
    }

    static ReminderDraft draft(const std::string& id, const std::string& title = "Call Ana") {
        ReminderDraft d;
        d.id = id;
        d.team_id = kTeam;
        d.title = title;
        d.note = "";
        d.position = 1;
        return d;
    }

    // A reminder stored through save_reminder; fails the test when the save fails.
    std::string saved(ReminderDraft d) {
        auto r = store_->save_reminder(d);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().debug());
        return r.ok() ? r->id : std::string();
    }

    static reminders::RemoteReminder remote_of(const std::string& id, std::int64_t version) {
        reminders::RemoteReminder r;
        r.id = id;
        r.team_id = kTeam;
        r.title = "From the server";
        r.position = 5;
        r.version = version;
        return r;
    }

    static std::string id() { return client_core::utils::ids::new_id(); }

  private:
    fs::path dir_;
    std::shared_ptr<std::atomic<std::int64_t>> now_;
    std::shared_ptr<meetings::MeetingStore> store_;
};

}  // namespace reminders_test
