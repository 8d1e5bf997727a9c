// The store client on the real core in a temporary XDG_DATA_HOME, and with substitutes of the store for
// the failures a real one will not produce on demand.
#include "Base/Log.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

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
    std::vector<client_core::MeetingRecord> listNewest(std::uint32_t) override { throw error_; }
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

// A meeting still recording when its run ended is named by the next open of the store, which ends it, and
// by that open only.
TEST_F(MeetingStoreClientTest, TheMeetingsAnOpenEndedForAPreviousRunAreNamed) {
    auto freshClient = [] {
        return MeetingStoreClient::live(
            MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory));
    };
    const QUuid cut = QUuid::createUuid();
    const QUuid ended = QUuid::createUuid();
    const QUuid team = QUuid::createUuid();
    {
        const auto client = freshClient();
        runTask(client.begin(ended, feature::Date{1'700'000'000}, team));
        Meeting m;
        m.id = ended;
        m.title = "Plan";
        m.startedAt = feature::Date{1'700'000'000};
        m.endedAt = feature::Date{1'700'000'060};
        m.duration = 60;
        m.teamID = team;
        runTask(client.save(m));
        runTask(client.begin(cut, feature::Date{1'700'000'100}, team));
        EXPECT_TRUE(runTask(client.endedAtOpen()).empty());
    }
    {
        const auto next = freshClient();
        EXPECT_EQ(runTask(next.endedAtOpen()), std::vector<QUuid>{cut});
        EXPECT_EQ(runTask(next.load()).size(), 2u);
    }
    EXPECT_TRUE(runTask(freshClient().endedAtOpen()).empty());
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

namespace {

// What the sqlite3 command prints for `sql` on `file`; empty when the command is missing or fails.
std::string sqlite3(const fs::path& file, const std::string& sql) {
    const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        if (::pclose(pipe) != 0) return {};
    }
    return out;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Real files bent with the sqlite3 command: a store written by a newer version and a file that is no
// database are refused with their own case and left byte for byte; a store with a damaged page is set aside
// and the client gives the kept file's path.
TEST_F(MeetingStoreClientTest, NewerDamagedAndForeignStoresAreToldApartAndNothingIsOverwritten) {
    if (system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 command";
    const fs::path folder = root_ / "data" / "Pelmoset";
    const fs::path file = folder / "pelmoset.sqlite";
    auto freshClient = [&] {
        return MeetingStoreClient::live(MeetingStoreClient::makeStoreProvider([folder] {
            fs::create_directories(folder);
            return folder;
        }));
    };
    auto accountFailure = [](const MeetingStoreClient& client) -> std::optional<StorageFailure> {
        try {
            runTask(client.account());
        } catch (const StorageFailure& f) {
            return f;
        }
        return std::nullopt;
    };
    // A store this build made, then a migration it does not know.
    EXPECT_FALSE(accountFailure(freshClient()));
    ASSERT_EQ(sqlite3(file,
                      "INSERT INTO __schema_migrations (version) VALUES ('2099-01-01-000001');"
                      " SELECT 'ok';"),
              "ok\n");
    std::string before = bytesOf(file);
    EXPECT_EQ(accountFailure(freshClient()),
              std::optional(StorageFailure(StorageFailure::Case::newerVersion)));
    EXPECT_EQ(bytesOf(file), before);

    // Not a database at all.
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
    before = bytesOf(file);
    EXPECT_EQ(accountFailure(freshClient()), std::optional(StorageFailure(StorageFailure::Case::corrupted)));
    EXPECT_EQ(bytesOf(file), before);

    // A sound store, then one of its pages overwritten.
    fs::remove(file);
    EXPECT_FALSE(accountFailure(freshClient()));
    const std::string pages =
        sqlite3(file,
                "CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 400)"
                " INSERT INTO filler SELECT randomblob(300) FROM n;"
                " SELECT pageno FROM dbstat WHERE name = 'filler' AND pagetype = 'leaf' ORDER BY pageno;");
    std::vector<long> leaves;
    std::istringstream lines(pages);
    for (long page = 0; lines >> page;) leaves.push_back(page);
    ASSERT_GE(leaves.size(), 10u) << pages;
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((leaves[leaves.size() / 2] - 1) * 4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const std::string damaged = bytesOf(file);
    const auto client = freshClient();
    // Its open only reads, so the check comes later: the launch asks for it once the rows are listed.
    EXPECT_EQ(runTask(client.keptDamagedFile()), std::nullopt);
    const std::optional<std::string> kept = runTask(client.checkIntegrity());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rfind(file.string() + ".damaged-", 0), 0u) << *kept;
    EXPECT_EQ(bytesOf(*kept), damaged);
    EXPECT_EQ(runTask(client.keptDamagedFile()), kept);
    EXPECT_EQ(runTask(client.checkIntegrity()), std::nullopt) << "told twice";
    EXPECT_EQ(runTask(client.account()), std::nullopt);
    EXPECT_EQ(client.file(), MeetingStoreClient::storeFile().string());
}

namespace {

// Each file of a folder with its bytes, mode and times (the change time moves with any metadata change).
std::map<std::string, std::string> folderState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::ostringstream line;
        line << std::oct << (info.st_mode & 07777) << std::dec << " m" << info.st_mtim.tv_sec << "."
             << info.st_mtim.tv_nsec << " c" << info.st_ctim.tv_sec << "." << info.st_ctim.tv_nsec << " "
             << std::hash<std::string>{}(bytesOf(entry.path())) << "/" << bytesOf(entry.path()).size();
        state[entry.path().filename().string()] = line.str();
    }
    return state;
}

}  // namespace

// A store file the launch refuses keeps its bytes, its mode (even one wider than the store's own), its
// times and its companions; a file the store takes gets the private mode.
TEST_F(MeetingStoreClientTest, ARefusedFileAndItsCompanionsAreNotTouched) {
    const bool haveSqlite = system("command -v sqlite3 >/dev/null 2>&1") == 0;
    const fs::path folder = root_ / "data" / "Pelmoset";
    const fs::path file = folder / "pelmoset.sqlite";
    auto freshClient = [&] {
        return MeetingStoreClient::live(MeetingStoreClient::makeStoreProvider([folder] {
            fs::create_directories(folder);
            return folder;
        }));
    };
    auto writeFile = [](const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    struct Case {
        const char* name;
        bool needsSqlite;
        std::function<void()> make;
        StorageFailure::Case refusal;
    };
    const std::vector<Case> cases = {
        {"not a database", false, [&] { writeFile(file, std::string(8192, 'x')); },
         StorageFailure::Case::corrupted},
        {"not a database, with the old store's companions", false,
         [&] {
             writeFile(file, std::string(1 << 20, 'y'));
             writeFile(fs::path(file.string() + "-wal"), std::string(4096, '\x01'));
             writeFile(fs::path(file.string() + "-shm"), std::string(32768, '\0'));
         },
         StorageFailure::Case::corrupted},
        {"a store of a newer version", true,
         [&] {
             ASSERT_FALSE(runTask(freshClient().account()));
             ASSERT_EQ(sqlite3(file, "INSERT INTO __schema_migrations (version) VALUES ('2099-01-01-000001');"
                                     " SELECT 'ok';"),
                       "ok\n");
         },
         StorageFailure::Case::newerVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsSqlite && !haveSqlite) continue;
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make();
        for (const auto& entry : fs::directory_iterator(folder)) {
            fs::permissions(entry.path(), fs::perms(0644));
            const timespec old[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
            ::utimensat(AT_FDCWD, entry.path().c_str(), old, 0);
        }
        const auto before = folderState(folder);
        std::optional<StorageFailure> refused;
        try {
            runTask(freshClient().account());
        } catch (const StorageFailure& f) {
            refused = f;
        }
        EXPECT_EQ(refused, std::optional(StorageFailure(c.refusal)));
        EXPECT_EQ(folderState(folder), before);
    }

    // A store with a wider mode, taken: private from then on.
    fs::remove_all(folder);
    ASSERT_FALSE(runTask(freshClient().account()));
    fs::permissions(file, fs::perms(0644));
    ASSERT_FALSE(runTask(freshClient().account()));
    EXPECT_EQ(modeOf(file), 0600);
}
