#include "fixture.hpp"
#include "meetings/held_notes.hpp"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace store_test;
using client_core::reminders::ReminderError;
using meetings::MeetingStore;
using meetings::MeetingStoreError;
using meetings::StoreResult;
using Kind = MeetingStoreError::Kind;

const MeetingStoreError kConnectionBroken{Kind::Unexpected, "connection lock poisoned"};
const MeetingStoreError kEditsBroken{Kind::Unexpected, "edits lock poisoned"};

class Locks : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("store.db");
        store_ = open_store(path_);
        ASSERT_TRUE(store_);
    }

    // Aborts an operation with an unexpected fault while it holds the connection lock.
    void fault_holding_connection() {
        auto op = [](sql::Connection& conn) -> StoreResult<void> {
            conn.execute_batch("INSERT INTO teams VALUES ('t', 'n', 0, 1, 1, 0)");
            throw std::logic_error("unexpected fault");
        };
        EXPECT_THROW((void)store_->with_connection(op), std::logic_error);
    }

    StoreResult<std::int64_t> count_teams() {
        return store_->with_connection([](sql::Connection& conn) -> StoreResult<std::int64_t> {
            return count_rows(conn, "SELECT COUNT(*) FROM teams");
        });
    }

    TempDir dir_;
    std::string path_;
    std::shared_ptr<MeetingStore> store_;
};

TEST_F(Locks, AFaultEscapingAnOperationBreaksTheConnectionLockForGood) {
    fault_holding_connection();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto held = store_->connection();
        ASSERT_FALSE(held.ok());
        EXPECT_EQ(held.error(), kConnectionBroken);
    }
    bool ran = false;
    auto result = store_->with_connection([&](sql::Connection&) -> StoreResult<void> {
        ran = true;
        return {};
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kConnectionBroken);
    EXPECT_FALSE(ran);

    auto reminder = store_->with_reminder_connection(
        [&](sql::Connection&) -> client_core::utils::Result<int, ReminderError> { return 1; });
    ASSERT_FALSE(reminder.ok());
    EXPECT_EQ(reminder.error(), ReminderError::storage("unexpected storage error: connection lock poisoned"));

    // The edits lock is a lock of its own.
    EXPECT_TRUE(store_->edits().ok());
    // A new store object on the file (once the broken one is gone) starts with sound locks.
    store_.reset();
    auto reopened = open_store(path_);
    ASSERT_TRUE(reopened);
    store_ = reopened;
    auto teams = count_teams();
    ASSERT_TRUE(teams.ok());
    EXPECT_EQ(*teams, 1);  // outside a transaction the statement before the fault stays
}

TEST_F(Locks, AThreadWaitingForTheLockFindsItBrokenByTheHolder) {
    std::promise<void> holding;
    std::thread holder([&] {
        try {
            (void)store_->with_connection([&](sql::Connection&) -> StoreResult<void> {
                holding.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                throw std::logic_error("unexpected fault");
            });
        } catch (const std::logic_error&) {
        }
    });
    holding.get_future().wait();
    bool ran = false;
    auto waited = store_->with_connection([&](sql::Connection&) -> StoreResult<void> {
        ran = true;
        return {};
    });
    holder.join();
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.error(), kConnectionBroken);
    EXPECT_FALSE(ran);
}

TEST_F(Locks, DatabaseErrorsAreReportedWithoutBreakingTheLock) {
    auto failed = store_->with_connection([](sql::Connection& conn) -> StoreResult<void> {
        conn.execute_batch("INSERT INTO no_such_table VALUES (1)");
        return {};
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, Kind::Unexpected);
    EXPECT_EQ(failed.error().message, "no such table: no_such_table");

    auto reminder = store_->with_reminder_connection(
        [](sql::Connection& conn) -> client_core::utils::Result<int, ReminderError> {
            conn.execute_batch("INSERT INTO no_such_table VALUES (1)");
            return 1;
        });
    ASSERT_FALSE(reminder.ok());
    EXPECT_EQ(reminder.error(),
              ReminderError::storage("unexpected storage error: no such table: no_such_table"));

    // A fault caught inside the operation does not break the lock either.
    auto caught = store_->with_connection([](sql::Connection&) -> StoreResult<int> {
        try {
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
        return 2;
    });
    ASSERT_TRUE(caught.ok());
    EXPECT_TRUE(count_teams().ok());
}

TEST_F(Locks, AFaultHoldingTheEditsLockBreaksOnlyThatLock) {
    EXPECT_THROW(
        {
            auto edits = store_->edits();
            ASSERT_TRUE(edits.ok());
            (*edits)->delete_generation += 1;
            throw std::out_of_range("unexpected fault");
        },
        std::out_of_range);
    auto edits = store_->edits();
    ASSERT_FALSE(edits.ok());
    EXPECT_EQ(edits.error(), kEditsBroken);
    EXPECT_TRUE(count_teams().ok());

    // Taken inside a sound connection lock, the broken edits lock fails the operation alone.
    auto inside = store_->with_connection([&](sql::Connection&) -> StoreResult<void> {
        auto held = store_->edits();
        if (!held) return client_core::utils::Err{held.error()};
        return {};
    });
    ASSERT_FALSE(inside.ok());
    EXPECT_EQ(inside.error(), kEditsBroken);
    EXPECT_TRUE(store_->connection().ok());
}

TEST_F(Locks, EditBookkeepingStartsEmptyAndKeepsWhatItIsTold) {
    {
        auto edits = store_->edits();
        ASSERT_TRUE(edits.ok());
        EXPECT_TRUE((*edits)->received_notes_versions.empty());
        EXPECT_TRUE((*edits)->received_enhanced_versions.empty());
        EXPECT_TRUE((*edits)->folder_edits.empty());
        EXPECT_TRUE((*edits)->deleted_meetings.empty());
        EXPECT_EQ((*edits)->folder_edit_generation, 0u);
        EXPECT_EQ((*edits)->delete_generation, 0u);
        (*edits)->deleted_meetings["m"] = ++(*edits)->delete_generation;
    }
    auto conn = store_->connection();
    ASSERT_TRUE(conn.ok());
    auto edits = store_->edits();  // the edits lock inside the connection lock
    ASSERT_TRUE(edits.ok());
    EXPECT_EQ((*edits)->deleted_meetings.at("m"), 1u);
}

TEST_F(Locks, TakingTheConnectionLockInsideTheEditsLockIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "the lock order is checked in debug builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto edits = store_->edits();
            auto conn = store_->connection();
        },
        "rank order");
    EXPECT_DEATH(
        {
            auto first = store_->connection();
            auto second = store_->connection();
        },
        "not re-entrant");
#endif
}

class Transactions : public Locks {
  protected:
    StoreResult<void> insert_team_then(StoreResult<void> outcome,
                                       MeetingStore::Begin begin = MeetingStore::Begin::Deferred) {
        return store_->with_connection([&](sql::Connection& conn) {
            return conn.transaction(
                [&]() -> StoreResult<void> {
                    conn.execute_batch("INSERT INTO teams VALUES ('t', 'n', 0, 1, 1, 0)");
                    return outcome;
                },
                begin);
        });
    }
};

TEST_F(Transactions, CommitOnValueRollbackOnErrorOrFault) {
    auto refused =
        insert_team_then(client_core::utils::Err{MeetingStoreError::invalid_record("check failed")});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), MeetingStoreError::invalid_record("check failed"));
    EXPECT_EQ(*count_teams(), 0);

    auto failed = store_->with_connection([](sql::Connection& conn) {
        return conn.transaction([&]() -> StoreResult<void> {
            conn.execute_batch("INSERT INTO teams VALUES ('t', 'n', 0, 1, 1, 0)");
            conn.execute_batch("INSERT INTO teams VALUES ('t', 'again', 0, 1, 1, 0)");
            return {};
        });
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, Kind::Unexpected);
    EXPECT_NE(failed.error().message.find("UNIQUE constraint failed"), std::string::npos);
    EXPECT_EQ(*count_teams(), 0);

    EXPECT_TRUE(insert_team_then({}).ok());
    EXPECT_EQ(*count_teams(), 1);

    auto faulty = [](sql::Connection& conn) {
        return conn.transaction([&]() -> StoreResult<void> {
            conn.execute_batch("DELETE FROM teams");
            throw std::logic_error("unexpected fault");
        });
    };
    EXPECT_THROW((void)store_->with_connection(faulty), std::logic_error);
    EXPECT_EQ(store_->connection().error(), kConnectionBroken);
    EXPECT_EQ(count_rows(*raw(path_), "SELECT COUNT(*) FROM teams"), 1);
}

TEST_F(Transactions, ImmediateBeginTakesTheWriteLockAtOnce) {
    auto other = raw(path_);
    other->execute_batch("BEGIN IMMEDIATE");
    // A deferred transaction that only reads gets through while another connection writes.
    auto read = store_->with_connection([](sql::Connection& conn) {
        return conn.transaction(
            [&]() -> StoreResult<std::int64_t> { return count_rows(conn, "SELECT COUNT(*) FROM teams"); });
    });
    EXPECT_TRUE(read.ok());
    auto immediate = store_->with_connection([](sql::Connection& conn) {
        return conn.transaction([&]() -> StoreResult<void> { return {}; }, MeetingStore::Begin::Immediate);
    });
    ASSERT_FALSE(immediate.ok());
    EXPECT_EQ(immediate.error(), (MeetingStoreError{Kind::Unexpected, "database is locked"}));
    other->execute_batch("ROLLBACK");
    EXPECT_TRUE(insert_team_then({}, MeetingStore::Begin::Immediate).ok());
}

TEST_F(Locks, StoredMeetingIdMatchesTheThreeSpellingsOnly) {
    raw(path_)->execute_batch(
        "INSERT INTO meetings (id, title, started_at_ms, notes) VALUES "
        "('01890A5D-AC96-774B-BCCE-B302099A8057', '', 0, ''), "
        "('01890a5d-AC96-774b-bcce-b302099a8058', '', 0, '');");
    struct Case {
        std::string given;
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"01890a5d-ac96-774b-bcce-b302099a8057", "01890A5D-AC96-774B-BCCE-B302099A8057"},
        {"01890A5D-AC96-774B-BCCE-B302099A8057", "01890A5D-AC96-774B-BCCE-B302099A8057"},
        {"01890a5d-AC96-774b-bcce-b302099a8057", "01890A5D-AC96-774B-BCCE-B302099A8057"},
        // Stored in a mixture of cases: found only by exactly that mixture.
        {"01890a5d-AC96-774b-bcce-b302099a8058", "01890a5d-AC96-774b-bcce-b302099a8058"},
        {"01890a5d-ac96-774b-bcce-b302099a8058", std::nullopt},
        {"01890A5D-AC96-774B-BCCE-B302099A8058", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found =
            store_->with_connection([&](sql::Connection& conn) -> StoreResult<std::optional<std::string>> {
                return meetings::stored_meeting_id(conn, c.given);
            });
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(*found, c.stored) << c.given;
    }
}

}  // namespace

namespace {

using client_core::utils::Timestamp;

constexpr const char* kHeldMeeting = "7a0e9a52-31a8-4c57-9bd0-3d1f3c2e00a1";

// Opens the store on `path` in another process, then runs `lock` here (another process's lock taken while the
// store is open), then `edit` there, and kills that process (SIGKILL), as a person's kill -9.
void editThenKill(const std::string& path, const std::function<void()>& lock,
                  const std::function<void(MeetingStore&)>& edit) {
    int opened[2];
    int locked[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = MeetingStore::open(path);
        char byte = store.ok() ? 1 : 0;
        if (::write(opened[1], &byte, 1) != 1 || !store.ok() || ::read(locked[0], &byte, 1) != 1) ::_exit(1);
        edit(**store);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    char byte = 0;
    ASSERT_EQ(::read(opened[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the other process could not open the store";
    lock();
    ASSERT_EQ(::write(locked[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the edits were not refused at once";
    for (int fd : {opened[0], opened[1], locked[0], locked[1]}) ::close(fd);
}

}  // namespace

// Notes typed while another process holds the store's exclusive lock are refused at once, held aside on
// disk in the order typed, and written at the next open even after a kill; an edit that the store took
// later is not overwritten by an older one held.
TEST(HeldNotes, NotesTypedDuringAnotherProcesssLockSurviveAKill) {
    TempDir dir;
    const auto path = dir.file("store.db");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store
                        ->begin(kHeldMeeting, "Standup", Timestamp::from_unix_millis(1'790'000'000'000),
                                "team", std::nullopt)
                        .ok());
    }
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &lock), SQLITE_OK);
    const auto takeLock = [&] {
        ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    editThenKill(path, takeLock, [](MeetingStore& store) {
        for (int n = 1; n <= 3; ++n) {
            const auto started = std::chrono::steady_clock::now();
            auto refused = store.update_notes(kHeldMeeting, "Standup",
                                              "typed during the lock, edit " + std::to_string(n),
                                              Timestamp::from_unix_millis(1'790'000'100'000 + n), 0);
            // Refused after a moment, not the connection's whole busy wait.
            if (refused.ok() || std::chrono::steady_clock::now() - started > std::chrono::seconds(2))
                ::_exit(2);
        }
    });
    EXPECT_TRUE(fs::exists(path + "-held-notes"));
    sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lock);

    auto reopened = open_store(path);
    ASSERT_TRUE(reopened);
    auto meeting = reopened->meeting(kHeldMeeting);
    ASSERT_TRUE(meeting.ok() && *meeting);
    EXPECT_EQ((*meeting)->notes, "typed during the lock, edit 3");
    EXPECT_FALSE(fs::exists(path + "-held-notes"));

    // An older edit held aside does not undo a newer one the store took.
    ASSERT_TRUE(meetings::append_held_notes(
        path + "-held-notes", {kHeldMeeting, "Standup", "an older edit", 1'790'000'000'500, 0}));
    ASSERT_TRUE(reopened
                    ->update_notes(kHeldMeeting, "Standup", "the newest edit",
                                   Timestamp::from_unix_millis(1'790'000'200'000), 0)
                    .ok());
    meeting = reopened->meeting(kHeldMeeting);
    ASSERT_TRUE(meeting.ok() && *meeting);
    EXPECT_EQ((*meeting)->notes, "the newest edit");
    EXPECT_FALSE(fs::exists(path + "-held-notes"));
}

namespace {

constexpr const char* kHeldTeam = "0190a1b2-0000-7000-8000-0000000000aa";
constexpr const char* kOtherTeam = "0190a1b2-0000-7000-8000-0000000000bb";
constexpr const char* kHeldFolder = "0190a1b2-0000-7000-8000-0000000000f1";
constexpr const char* kHeldReminder = "0190a1b2-0000-7000-8000-0000000000d1";

client_core::reminders::ReminderDraft heldDraft(const std::string& title) {
    client_core::reminders::ReminderDraft draft;
    draft.id = kHeldReminder;
    draft.team_id = kHeldTeam;
    draft.title = title;
    draft.note = "from the standup";
    draft.due_date = "2027-01-04";
    draft.position = 2.5;
    draft.urgency = "high";
    return draft;
}

std::optional<std::string> columnOf(const std::string& path, const std::string& query) {
    auto conn = raw(path);
    auto row = conn->first<sql::decode::OptText>({query, {}});
    return row ? std::get<0>(*row) : std::nullopt;
}

}  // namespace

// Every kind of edit the person makes while another process holds the store's exclusive lock is refused at
// once, held aside in the order made, and written at the next open even after a kill.
TEST(HeldNotes, EachKindOfEditMadeDuringAnotherProcesssLockSurvivesAKill) {
    using Draft = client_core::reminders::ReminderDraft;
    // Whether the edit was refused, and soon: the store's whole busy wait would let the kill come first.
    const auto refusedAtOnce = [](auto&& edit) {
        const auto started = std::chrono::steady_clock::now();
        const bool refused = !edit().ok();
        if (!refused || std::chrono::steady_clock::now() - started > std::chrono::seconds(2)) ::_exit(2);
    };
    struct Case {
        const char* name;
        std::function<void(meetings::MeetingStore&)> before;  // with the store to itself
        std::function<void(meetings::MeetingStore&)> during;  // in the process killed during the lock
        std::function<void(meetings::MeetingStore&, const std::string&)> after;
    };
    const auto withReminder = [](meetings::MeetingStore& store) {
        ASSERT_TRUE(store.save_reminder(heldDraft("Send the slides")).ok());
    };
    const std::vector<Case> cases = {
        {"the AI note, edited twice", nullptr,
         [&](meetings::MeetingStore& store) {
             for (int n = 1; n <= 2; ++n)
                 refusedAtOnce([&] {
                     return store.update_enhanced(kHeldMeeting, "AI note, edit " + std::to_string(n),
                                                  Timestamp::from_unix_millis(1'790'000'100'000 + n), 0);
                 });
         },
         [](meetings::MeetingStore&, const std::string& path) {
             EXPECT_EQ(columnOf(path, "SELECT enhanced_body FROM meetings"), "AI note, edit 2");
         }},
        {"the meeting moved to another team's folder", nullptr,
         [&](meetings::MeetingStore& store) {
             refusedAtOnce([&] { return store.place(kHeldMeeting, kOtherTeam, std::string(kHeldFolder)); });
         },
         [](meetings::MeetingStore&, const std::string& path) {
             EXPECT_EQ(columnOf(path, "SELECT team_id || ' ' || folder_id || ' ' || placement_sync_state"
                                      " FROM meetings"),
                       std::string(kOtherTeam) + " " + kHeldFolder + " pending");
         }},
        {"a reminder written, renamed, then completed", nullptr,
         [&](meetings::MeetingStore& store) {
             Draft draft = heldDraft("Send the slides");
             refusedAtOnce([&] { return store.save_reminder(draft); });
             draft.title = "Send the slides and the notes";
             refusedAtOnce([&] { return store.save_reminder(draft); });
             draft.completed_at_ms = 1'790'000'300'000;
             refusedAtOnce([&] { return store.save_reminder(draft); });
         },
         [](meetings::MeetingStore& store, const std::string&) {
             auto listed = store.reminders();
             ASSERT_TRUE(listed.ok());
             ASSERT_EQ(listed->size(), 1u);
             Draft expected = heldDraft("Send the slides and the notes");
             expected.completed_at_ms = 1'790'000'300'000;
             const auto& r = listed->front();
             EXPECT_EQ((Draft{r.id, r.team_id, r.title, r.note, r.due_date, r.due_time, r.completed_at_ms,
                              r.position, r.list_id, r.urgency, r.urgency_reason}),
                       expected);
         }},
        {"a stored reminder edited", withReminder,
         [&](meetings::MeetingStore& store) {
             Draft draft = heldDraft("Send the slides");
             draft.due_time = "09:30";
             draft.urgency = std::nullopt;
             refusedAtOnce([&] { return store.save_reminder(draft); });
         },
         [](meetings::MeetingStore& store, const std::string&) {
             auto listed = store.reminders();
             ASSERT_TRUE(listed.ok());
             ASSERT_EQ(listed->size(), 1u);
             EXPECT_EQ(listed->front().due_time, "09:30");
             EXPECT_EQ(listed->front().urgency, std::nullopt);
         }},
        {"a stored reminder deleted", withReminder,
         [&](meetings::MeetingStore& store) {
             refusedAtOnce([&] { return store.delete_reminder(kHeldReminder); });
         },
         [](meetings::MeetingStore& store, const std::string&) {
             auto listed = store.reminders();
             ASSERT_TRUE(listed.ok());
             EXPECT_TRUE(listed->empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir.file("store.db");
        {
            auto store = open_store(path);
            ASSERT_TRUE(store);
            ASSERT_TRUE(store
                            ->begin(kHeldMeeting, "Standup", Timestamp::from_unix_millis(1'790'000'000'000),
                                    kHeldTeam, std::nullopt)
                            .ok());
            {
                auto held = store->connection();
                ASSERT_TRUE(held.ok());
                (**held).execute_batch(std::string("INSERT INTO teams (id, name, color, personal, owner, position)"
                                                   " VALUES ('") +
                                       kHeldTeam + "', 'Team', 1, 0, 1, 1), ('" + kOtherTeam +
                                       "', 'Other', 2, 0, 1, 2)");
            }
            ASSERT_TRUE(store->upsert_folder({kHeldFolder, kOtherTeam, "Plans", 3}).ok());
            if (c.before) c.before(*store);
        }
        sqlite3* lock = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &lock), SQLITE_OK);
        editThenKill(
            path, [&] { ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); },
            c.during);
        EXPECT_TRUE(fs::exists(path + "-held-notes"));
        sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(lock);

        auto reopened = open_store(path);
        ASSERT_TRUE(reopened);
        EXPECT_FALSE(fs::exists(path + "-held-notes"));
        c.after(*reopened, path);
    }
}

// Each kind of held edit reads back as written, with its absent fields absent; a file cut anywhere inside
// its last record (a kill during the append) gives back every record before it.
TEST(HeldNotes, EveryKindReadsBackAndACutRecordIsPassedOver) {
    namespace m = client_core::meetings;
    client_core::reminders::ReminderDraft full = heldDraft("Send the slides");
    full.due_time = "09:30";
    full.completed_at_ms = 1'790'000'300'000;
    full.list_id = "0190a1b2-0000-7000-8000-0000000000e1";
    full.urgency_reason = "said twice";
    client_core::reminders::ReminderDraft bare = heldDraft("Call back");
    bare.due_date = std::nullopt;
    bare.urgency = std::nullopt;
    bare.position = -0.125;
    const std::vector<m::HeldEdit> edits = {
        m::HeldNotes{kHeldMeeting, "Standup", std::string("notes\0with a NUL", 16), 1'790'000'000'001, 4},
        m::HeldEnhanced{kHeldMeeting, "## Summary\n- one", 1'790'000'000'002, 7},
        m::HeldPlacement{kHeldMeeting, kOtherTeam, std::string(kHeldFolder)},
        m::HeldPlacement{kHeldMeeting, kHeldTeam, std::nullopt},
        m::HeldReminder{full, 1'790'000'000'003},
        m::HeldReminder{bare, 1'790'000'000'004},
        m::HeldReminderDeletion{kHeldReminder, 1'790'000'000'005},
    };
    const auto same = [](const m::HeldEdit& a, const m::HeldEdit& b) {
        if (a.index() != b.index()) return false;
        return std::visit(
            [&](const auto& x) {
                const auto& y = std::get<std::decay_t<decltype(x)>>(b);
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, m::HeldNotes>)
                    return std::tie(x.meeting_id, x.title, x.notes, x.edited_ms, x.base_version) ==
                           std::tie(y.meeting_id, y.title, y.notes, y.edited_ms, y.base_version);
                else if constexpr (std::is_same_v<T, m::HeldEnhanced>)
                    return std::tie(x.meeting_id, x.body, x.edited_ms, x.base_version) ==
                           std::tie(y.meeting_id, y.body, y.edited_ms, y.base_version);
                else if constexpr (std::is_same_v<T, m::HeldPlacement>)
                    return std::tie(x.meeting_id, x.team_id, x.folder_id) ==
                           std::tie(y.meeting_id, y.team_id, y.folder_id);
                else if constexpr (std::is_same_v<T, m::HeldReminder>)
                    return x.draft == y.draft && x.edited_ms == y.edited_ms;
                else if constexpr (std::is_same_v<T, m::HeldReminderDeletion>)
                    return x.id == y.id && x.edited_ms == y.edited_ms;
                else
                    static_assert(sizeof(T) == 0, "a kind of held edit not compared");
            },
            a);
    };
    TempDir dir;
    const auto path = dir.file("store.db-held-notes");
    for (const auto& edit : edits) ASSERT_TRUE(m::append_held_edit(path, edit));
    auto read = m::read_held_edits(path);
    ASSERT_EQ(read.size(), edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) EXPECT_TRUE(same(read[i], edits[i])) << "edit " << i;

    const auto whole = fs::file_size(path);
    fs::remove(path);
    for (std::size_t i = 0; i + 1 < edits.size(); ++i) ASSERT_TRUE(m::append_held_edit(path, edits[i]));
    const auto before_last = fs::file_size(path);
    ASSERT_TRUE(m::append_held_edit(path, edits.back()));
    for (auto size = before_last; size < whole; ++size) {
        fs::resize_file(path, size);
        EXPECT_EQ(m::read_held_edits(path).size(), edits.size() - 1) << "cut at " << size;
    }
}
