// The store client on the real core in a temporary XDG_DATA_HOME, and with substitutes of the store for
// the failures a real one will not produce on demand.
#include "App/Log.hpp"
#include "Meetings/Identifiers.hpp"
#include "RunTask.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using client_core::MeetingStore;
using client_core::MeetingStoreError;

namespace {

class MeetingStoreClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pelmoset-store-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }

    fs::path root_;
};

// Counts how many stores the provider made, through the directory look-up it makes once per opening.
struct CountingProvider {
    std::shared_ptr<std::atomic<int>> opens = std::make_shared<std::atomic<int>>(0);
    StoreProvider provider = MeetingStoreClient::makeStoreProvider([opens = opens] {
        ++*opens;
        return MeetingStoreClient::applicationSupportDirectory();
    });
};

StorageFailure failureOf(feature::Task<void> task) {
    try {
        runTask(std::move(task));
    } catch (const StorageFailure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return StorageFailure::unexpected("none");
}

int modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<int>(info.st_mode & 0777);
}

class ThrowingStore : public MeetingStore {
  public:
    explicit ThrowingStore(MeetingStoreError error) : MeetingStore(NoHandle{}), error_(std::move(error)) {}
    std::vector<client_core::MeetingRecord> list() override { throw error_; }
    std::vector<client_core::RemoteTeam> teams() override {
        return {{"0b8c2a3e-0000-4000-8000-000000000001", "T", 0, false, true}, {"x", "bad", 0, false, false}};
    }

  private:
    MeetingStoreError error_;
};

}  // namespace

TEST_F(MeetingStoreClientTest, TwoFirstCallsOpenOnceWithPrivateModes) {
    CountingProvider counting;
    const auto client = MeetingStoreClient::live(counting.provider);
    std::vector<Meeting> a, b;
    std::thread other([&] { a = runTask(client.load()); });
    b = runTask(client.load());
    other.join();
    EXPECT_EQ(counting.opens->load(), 1);
    EXPECT_TRUE(a.empty() && b.empty());
    EXPECT_EQ(modeOf(root_ / "data" / "Pelmoset"), 0700);
    EXPECT_EQ(modeOf(root_ / "data" / "Pelmoset" / "pelmoset.sqlite"), 0600);
}

TEST_F(MeetingStoreClientTest, FileInPlaceOfFolderFailsThenHeals) {
    fs::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "Pelmoset") << "in the way";
    CountingProvider counting;
    const auto client = MeetingStoreClient::live(counting.provider);
    {
        Log::Capture log;
        EXPECT_EQ(failureOf(client.wipe()),
                  StorageFailure(StorageFailure::Case::applicationSupportUnavailable));
        EXPECT_EQ(log.messages("storage"),
                  std::vector<std::string>{"storage failure: applicationSupportUnavailable"});
    }
    fs::remove(root_ / "data" / "Pelmoset");
    EXPECT_TRUE(runTask(client.load()).empty());
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "Pelmoset"));
}

TEST_F(MeetingStoreClientTest, RoundTripsOnTheRealStore) {
    const auto client = MeetingStoreClient::live(
        MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory));
    const QUuid id = QUuid::createUuid();
    const QUuid team = QUuid::createUuid();
    Log::Capture log;
    runTask(client.begin(id, feature::Date{1'700'000'000.25}, team));
    EXPECT_TRUE(runTask(client.load()).empty());  // still recording

    Meeting m;
    m.id = id;
    m.title = "Plan";
    m.startedAt = {1'700'000'000.25};
    m.endedAt = {1'700'000'090.5};
    m.duration = 90.25;
    m.notes = "- one";
    m.teamID = team;
    runTask(client.save(m));
    auto loaded = runTask(client.load());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, id);
    EXPECT_EQ(loaded[0].teamID, team);
    EXPECT_EQ(loaded[0].title, "Plan");
    EXPECT_DOUBLE_EQ(loaded[0].duration, 90.25);
    EXPECT_DOUBLE_EQ(loaded[0].startedAt.seconds, 1'700'000'000.25);
    EXPECT_TRUE(runTask(client.transcript(id)).empty());

    runTask(client.place(id, team, std::nullopt));
    runTask(client.place(QUuid::createUuid(), team, std::nullopt));  // no such meeting: still succeeds
    const std::string upper = Identifiers::upper(id);
    EXPECT_TRUE(log.contains("storage", "loaded 1 meetings of 1 records"));
    EXPECT_TRUE(log.contains("storage", "meeting " + upper + " begun in team " + Identifiers::upper(team)));
    EXPECT_TRUE(log.contains("storage", "meeting " + upper + " saved"));
    EXPECT_TRUE(log.contains(
        "storage", "meeting " + upper + " placed in team " + Identifiers::upper(team) + ", folder none"));
    EXPECT_TRUE(log.contains("storage", "the placement found no meeting, or a folder of another team"));

    runTask(client.wipe());
    EXPECT_TRUE(runTask(client.load()).empty());
}

TEST_F(MeetingStoreClientTest, FailuresAreMappedAndLoggedOnce) {
    struct Case {
        MeetingStoreError error;
        StorageFailure failure;
        const char* line;
    } cases[] = {
        {{MeetingStoreError::Kind::DiskFull, "whatever"},
         StorageFailure(StorageFailure::Case::diskFull),
         "storage failure: diskFull"},
        {{MeetingStoreError::Kind::Unexpected, "secret detail"},
         StorageFailure::unexpected("secret detail"),
         "storage failure: unexpected <private>"},
    };
    for (const auto& c : cases) {
        auto store = std::make_shared<ThrowingStore>(c.error);
        const auto client = MeetingStoreClient::live([store] { return store; });
        Log::Capture log;
        try {
            runTask(client.load());
            ADD_FAILURE() << "no failure";
        } catch (const StorageFailure& f) {
            EXPECT_EQ(f, c.failure);
        }
        EXPECT_EQ(log.messages("storage"), std::vector<std::string>{c.line});
    }
    auto store = std::make_shared<ThrowingStore>(MeetingStoreError{MeetingStoreError::Kind::DiskFull, ""});
    const auto client = MeetingStoreClient::live([store] { return store; });
    Log::Capture log;
    try {
        runTask(client.teams());
        ADD_FAILURE() << "no failure";
    } catch (const StorageFailure& f) {
        EXPECT_EQ(f, StorageFailure(StorageFailure::Case::invalidRecord));
    }
    EXPECT_EQ(log.messages("storage"), std::vector<std::string>{"storage failure: invalidRecord"});
}

TEST(MeetingStoreClientTestValue, EachOperationReportsItselfAndAnswersAPlaceholder) {
    const auto client = MeetingStoreClient::testValue();
    feature::IssueCapture issues;
    EXPECT_TRUE(runTask(client.load()).empty());
    runTask(client.begin({}, {}, {}));
    EXPECT_FALSE(runTask(client.enhancedNote({})).has_value());
    EXPECT_FALSE(runTask(client.adopt({})));
    EXPECT_EQ(runTask(client.replaceTeams({})), 0u);
    EXPECT_TRUE(runTask(client.pendingByTeam()).empty());
    runTask(client.removeFolder({}));
    EXPECT_EQ(issues.messages(),
              (std::vector<std::string>{
                  "Unimplemented: MeetingStoreClient.load", "Unimplemented: MeetingStoreClient.begin",
                  "Unimplemented: MeetingStoreClient.enhancedNote", "Unimplemented: MeetingStoreClient.adopt",
                  "Unimplemented: MeetingStoreClient.replaceTeams",
                  "Unimplemented: MeetingStoreClient.pendingByTeam",
                  "Unimplemented: MeetingStoreClient.removeFolder"}));
}
