// One store per file, and opening a file that others read or that may not be written.
#include "fixture.hpp"
#include "logging/logging.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

using namespace store_test;
using Kind = meetings::MeetingStoreError::Kind;
namespace logging = client_core::logging;
using client_core::utils::Timestamp;

constexpr const char* kMeeting = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr const char* kLater = "01890a5d-ac96-774b-bcce-b302099a8058";
const meetings::MeetingStoreError kInUse{Kind::StorageUnavailable,
                                         "the database file is in use by another store"};

// A forked process running `body`, which may tell the parent it is ready and then wait until the parent
// lets it go on; its exit status is what `body` returns. No test assertions run in the child.
class Child {
  public:
    using Body = std::function<int(Child&)>;

    explicit Child(const Body& body) {
        if (::pipe(ready_) != 0 || ::pipe(go_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready_[0]);
            ::close(go_[1]);
            int status = 100;
            try {
                status = body(*this);
            } catch (...) {
                status = 101;
            }
            ::_exit(status);
        }
        ::close(ready_[1]);
        ::close(go_[0]);
    }
    ~Child() {
        if (pid_ > 0) join();
    }

    // In the child.
    void ready() { (void)!::write(ready_[1], "r", 1); }
    void wait_for_go() {
        char c;
        (void)!::read(go_[0], &c, 1);
    }

    // In the parent: true when the child said it is ready (false when it ended first).
    bool wait_until_ready() {
        char c;
        return ::read(ready_[0], &c, 1) == 1;
    }
    void go() {
        if (go_[1] >= 0) (void)!::write(go_[1], "g", 1);
    }
    int join() {
        go();
        if (go_[1] >= 0) ::close(go_[1]);
        go_[1] = -1;
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ::close(ready_[0]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
    }

  private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t pid_ = -1;
};

std::int64_t recording(const std::string& path) {
    return count_rows(*raw(path), "SELECT COUNT(*) FROM meetings WHERE capture_state = 'recording'");
}

meetings::StoreResult<void> begin_meeting(meetings::MeetingStore& store, const char* id = kMeeting) {
    return store.begin(id, "standup", Timestamp::from_unix_millis(1'790'000'000'000), "team", std::nullopt);
}

TEST(StoreSharing, AnotherProcessesStoreKeepsTheFileAndItsRecording) {
    TempDir dir;
    const auto path = dir.file("store.db");
    ASSERT_TRUE(open_store(path));

    Child recorder([&](Child& self) {
        auto opened = meetings::MeetingStore::open(path);
        if (!opened.ok()) return 1;
        auto store = std::move(opened).value();
        if (!begin_meeting(*store).ok()) return 2;
        self.ready();
        self.wait_for_go();
        // The other open took nothing from this store: it still writes.
        if (!begin_meeting(*store, kLater).ok()) return 3;
        return 0;
    });
    ASSERT_TRUE(recorder.wait_until_ready());

    {
        logging::Capture capture;
        auto second = meetings::MeetingStore::open(path);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error(), kInUse);
        EXPECT_EQ(second.error().display(),
                  "storage unavailable: the database file is in use by another store");
        auto failed = capture.find("could not open the meeting store", "client_core::meetings");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].level, logging::Level::Error);
        EXPECT_FALSE(capture.contains("meeting store opened"));
    }
    EXPECT_EQ(recording(path), 1);  // no recovery ran
    EXPECT_EQ(recorder.join(), 0);

    // Once that process is gone the file opens, and its meeting is ended as left recording.
    ASSERT_TRUE(open_store(path));
    EXPECT_EQ(recording(path), 0);
}

TEST(StoreSharing, SecondStoreInOneProcessIsRefusedAndTheFirstGoesOn) {
    TempDir dir;
    const auto path = dir.file("store.db");
    auto first = open_store(path);
    ASSERT_TRUE(first);
    ASSERT_TRUE(begin_meeting(*first).ok());

    // Another path to the same file is the same file.
    const auto link = dir.file("link.db");
    fs::create_symlink(path, link);
    for (const auto& name : {path, link}) {
        auto second = meetings::MeetingStore::open(name);
        ASSERT_FALSE(second.ok()) << name;
        EXPECT_EQ(second.error(), kInUse);
    }
    EXPECT_EQ(recording(path), 1);

    // The refused opens left the first store's connection whole: it writes inside a transaction.
    auto written = first->with_connection([](sql::Connection& conn) {
        return conn.transaction([&]() -> meetings::StoreResult<void> {
            conn.execute_batch("INSERT INTO teams VALUES ('t', 'n', 0, 1, 1, 0)");
            return {};
        });
    });
    EXPECT_TRUE(written.ok());
    ASSERT_TRUE(begin_meeting(*first, kLater).ok());
    EXPECT_EQ(recording(path), 2);

    first.reset();
    ASSERT_TRUE(open_store(path));
    EXPECT_EQ(recording(path), 0);
}

// With nothing left recording the open writes nothing: it succeeds where writing is impossible, and the
// writes that follow fail with their own errors. A reader elsewhere holds up no write.
TEST(StoreSharing, OpeningWithNothingToRecoverWritesNothing) {
    TempDir dir;
    const auto path = dir.file("store.db");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(begin_meeting(*store).ok());
        auto ended = store->with_connection([](sql::Connection& conn) -> meetings::StoreResult<void> {
            conn.execute_batch("UPDATE meetings SET capture_state = 'stopped', ended_at_ms = started_at_ms");
            return {};
        });
        ASSERT_TRUE(ended.ok());
    }

    {
        SCOPED_TRACE("another process reads");
        Child reader([&](Child& self) {
            auto conn = raw(path);
            conn->execute_batch("BEGIN");
            if (count_rows(*conn, "SELECT COUNT(*) FROM meetings") != 1) return 1;
            self.ready();
            self.wait_for_go();
            // The reader goes on with what it read first; the store's commit did not wait for it.
            if (count_rows(*conn, "SELECT COUNT(*) FROM meetings") != 1) return 2;
            conn->execute_batch("COMMIT");
            return 0;
        });
        ASSERT_TRUE(reader.wait_until_ready());
        auto store = open_store(path);
        ASSERT_TRUE(store);
        EXPECT_TRUE(begin_meeting(*store, kLater).ok());
        EXPECT_EQ(reader.join(), 0);
    }
    {
        SCOPED_TRACE("read-only file");
        raw(path)->execute_batch("DELETE FROM meetings WHERE capture_state = 'recording'");
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        Child reader([&](Child&) {
            // The superuser may write any file; the store opens as somebody who may not.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 1;
            auto opened = meetings::MeetingStore::open(path);
            if (!opened.ok()) return 2;
            auto store = std::move(opened).value();
            auto listed = store->list();
            if (!listed.ok() || listed->size() != 1) return 3;
            auto written = begin_meeting(*store, kLater);
            if (written.ok()) return 4;
            if (written.error() !=
                meetings::MeetingStoreError{Kind::Unexpected, "attempt to write a readonly database"})
                return 5;
            return 0;
        });
        EXPECT_EQ(reader.join(), 0);
    }
}

}  // namespace
