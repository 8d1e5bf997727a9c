// The reminder store client on the real core store in a temporary XDG_DATA_HOME, and over substitutes of
// the store for the records and failures a real one will not produce on demand.
#include "ReminderFixtures.hpp"

#include "Base/Log.hpp"
#include "CoreInterface.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;
using client_core::MeetingStore;
using client_core::ReminderError;

namespace {

// The core's reminders take time-ordered (version 7) identifiers; the upper-case texts check that only
// lower case is ever sent.
const QUuid kTeam = QUuid::fromString(QStringLiteral("0190A1B2-C3D4-7E5F-8A6B-7C8D9E0F1A2B"));
const QUuid kReminder = QUuid::fromString(QStringLiteral("0190A1B2-C3D4-7E5F-8A6B-000000000001"));
const QUuid kList = QUuid::fromString(QStringLiteral("0190A1B2-C3D4-7E5F-8A6B-0000000000AA"));

template <class T>
StorageFailure storageFailureOf(feature::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const StorageFailure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return StorageFailure::unexpected("none");
}

template <class T>
ListWriteFailure listFailureOf(feature::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ListWriteFailure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return ListWriteFailure::nameTaken();
}

class ReminderStoreRealTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pelmoset-reminders-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }
    // Reminders belong to a known team, and teams to the signed-in account.
    void seedTeam() {
        const std::shared_ptr<MeetingStore> store = provider()();
        store->adopt(
            {"0190a1b2-c3d4-7e5f-8a6b-0000000000ff", "Ana", "ana@example.org", 0, Identifiers::lower(kTeam)});
        store->replaceTeams({{Identifiers::lower(kTeam), "Personal", 0, true, true}});
    }
    const StoreProvider& provider() {
        if (!provider_)
            provider_ =
                MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory);
        return provider_;
    }

    fs::path root_;
    StoreProvider provider_;
};

TEST_F(ReminderStoreRealTest, RemindersAndListsRoundTripWithLowerCaseIds) {
    seedTeam();
    const auto client = ReminderStoreClient::live(provider());
    Log::Capture log;

    const ReminderListModel list = runTask(client.saveList({kList, "Casa", ListColor::verde, 1, 0}));
    EXPECT_EQ(list, (ReminderListModel{kList, "Casa", ListColor::verde, 1, 0}));

    Reminder r;
    r.id = kReminder;
    r.teamID = kTeam;
    r.title = "Call Ana";
    r.note = "about the kitchen";
    r.dueDate = DateComponents::ymd(2026, 12, 18);
    r.dueTime = DateComponents::hm(15, 0);
    r.position = 3;
    r.listID = kList;
    r.urgency = Urgency::high;
    const Reminder stored = runTask(client.save(r));
    EXPECT_EQ(stored, r) << describe(stored);
    EXPECT_EQ(runTask(client.reminders()), std::vector<Reminder>{r});
    EXPECT_EQ(runTask(client.lists()).at(0).openCount, 1);

    const auto records = provider()()->reminders();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, "0190a1b2-c3d4-7e5f-8a6b-000000000001");
    EXPECT_EQ(records[0].team_id, "0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b");
    EXPECT_EQ(records[0].list_id, "0190a1b2-c3d4-7e5f-8a6b-0000000000aa");

    r.completedAt = feature::Date{1'781'006'400.9999};
    EXPECT_EQ(runTask(client.save(r)).completedAt->seconds, 1'781'006'400.999);
    runTask(client.deleteList(kList));
    EXPECT_FALSE(runTask(client.reminders()).at(0).listID);
    runTask(client.remove(kReminder));
    EXPECT_TRUE(runTask(client.reminders()).empty());
    EXPECT_TRUE(runTask(client.suggestions()).empty());
    EXPECT_TRUE(runTask(client.listSuggestions()).empty());
    EXPECT_TRUE(runTask(client.moveSuggestions()).empty());
    EXPECT_TRUE(log.messages("storage").empty());
}

TEST_F(ReminderStoreRealTest, ATakenListNameIsReportedWithoutALogLine) {
    const auto client = ReminderStoreClient::live(provider());
    runTask(client.saveList({kList, "Casa", ListColor::verde, 1, 0}));
    Log::Capture log;
    const QUuid other = QUuid::fromString(QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-0000000000bb"));
    EXPECT_EQ(listFailureOf(client.saveList({other, "Casa", ListColor::ouro, 2, 0})),
              ListWriteFailure::nameTaken());
    EXPECT_TRUE(log.messages("storage").empty());
    EXPECT_EQ(runTask(client.lists()).size(), 1u);
}

TEST_F(ReminderStoreRealTest, DeletingAnUnknownReminderReportsNotFound) {
    const auto client = ReminderStoreClient::live(provider());
    Log::Capture log;
    EXPECT_EQ(storageFailureOf(client.remove(kReminder)), StorageFailure::unexpected("NotFound"));
    EXPECT_EQ(log.messages("storage"), std::vector<std::string>{"storage failure on delete: NotFound"});
}

TEST_F(ReminderStoreRealTest, ADataHomeUnderARegularFileFailsAndTheNextCallTriesAgain) {
    std::ofstream(root_ / "blocker") << "a file, not a folder";
    ::setenv("XDG_DATA_HOME", (root_ / "blocker" / "data").c_str(), 1);
    const auto client = ReminderStoreClient::live(provider());
    {
        Log::Capture log;
        EXPECT_EQ(storageFailureOf(client.lists()),
                  StorageFailure(StorageFailure::Case::applicationSupportUnavailable));
        EXPECT_EQ(log.messages("storage"),
                  std::vector<std::string>{"storage failure: applicationSupportUnavailable"});
    }
    fs::remove(root_ / "blocker");
    EXPECT_TRUE(runTask(client.lists()).empty());
    EXPECT_TRUE(fs::is_directory(root_ / "blocker" / "data" / "Pelmoset"));
}

TEST_F(ReminderStoreRealTest, AFileInPlaceOfTheDataFolderFailsUntilItIsGone) {
    fs::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "Pelmoset") << "in the way";
    const auto client = ReminderStoreClient::live(provider());
    {
        Log::Capture log;
        EXPECT_EQ(storageFailureOf(client.reminders()),
                  StorageFailure(StorageFailure::Case::applicationSupportUnavailable));
        EXPECT_EQ(
            listFailureOf(client.saveList({kList, "Casa", ListColor::verde, 1, 0})),
            ListWriteFailure::storage(StorageFailure(StorageFailure::Case::applicationSupportUnavailable)));
        EXPECT_EQ(log.messages("storage"),
                  (std::vector<std::string>{"storage failure: applicationSupportUnavailable",
                                            "storage failure: applicationSupportUnavailable"}));
    }
    fs::remove(root_ / "data" / "Pelmoset");
    EXPECT_TRUE(runTask(client.reminders()).empty());
}

// ----- Substitutes -----

// Answers with the records it was given, or throws what it was given; records every identifier it gets.
class ScriptedStore : public MeetingStore {
  public:
    ScriptedStore() : MeetingStore(NoHandle{}) {}

    std::vector<client_core::ReminderRecord> reminderRecords;
    client_core::ReminderRecord saved;
    client_core::ListRecord savedList;
    std::function<void()> failure;  // throws, when set
    std::vector<std::string> received;

    std::vector<client_core::ReminderRecord> reminders() override {
        fail();
        return reminderRecords;
    }
    std::vector<client_core::ListRecord> lists() override {
        fail();
        return {};
    }
    client_core::ReminderRecord saveReminder(const client_core::ReminderDraft& draft) override {
        received.push_back(draft.id);
        fail();
        return saved;
    }
    void deleteReminder(const std::string& id) override {
        received.push_back(id);
        fail();
    }
    client_core::ListRecord saveList(const client_core::ListDraft& draft) override {
        received.push_back(draft.id);
        fail();
        return savedList;
    }
    client_core::ListRecord acceptListSuggestion(const std::string& suggestionId, const std::string& listId,
                                                 const std::string& name, const std::string& color) override {
        received.insert(received.end(), {suggestionId, listId, name, color});
        fail();
        return savedList;
    }

  private:
    void fail() {
        if (failure) failure();
    }
};

struct Substituted {
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
    ReminderStoreClient client = ReminderStoreClient::live([store = store] { return store; });
};

TEST(ReminderStoreSubstituteTest, RecordsThatDoNotConvertAreSkippedAndLogged) {
    Substituted s;
    s.store->reminderRecords = {fixtures::record("aaaaaaaa-0000-4000-8000-000000000001"),
                                fixtures::record("bad-id"),
                                fixtures::record("aaaaaaaa-0000-4000-8000-000000000003")};
    Log::Capture log;
    const auto reminders = runTask(s.client.reminders());
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(Identifiers::lower(reminders[1].id), "aaaaaaaa-0000-4000-8000-000000000003");
    EXPECT_EQ(log.messages("storage"),
              std::vector<std::string>{"reminder bad-id skipped: it does not parse"});
    EXPECT_TRUE(runTask(s.client.lists()).empty());
    EXPECT_EQ(log.messages("storage").size(), 1u);
}

TEST(ReminderStoreSubstituteTest, FailuresMapToTheirTextsAndLogLines) {
    const struct {
        const char* what;
        std::function<void()> failure;
        const char* text;
        const char* readLine;
        const char* deleteLine;
        const char* saveListLine;
    } cases[] = {
        {"storage error", [] { throw ReminderError::storage("disk \"busy\""); },
         "Storage(\"disk \\\"busy\\\"\")", "storage failure reading lists",
         "storage failure on delete: Storage(\"disk \\\"busy\\\"\")",
         "storage failure on save list: Storage(\"disk \\\"busy\\\"\")"},
        {"invalid list", [] { throw ReminderError(ReminderError::Kind::InvalidList); }, "InvalidList",
         "storage failure reading lists", "storage failure on delete: InvalidList",
         "storage failure on save list: InvalidList"},
        {"core panic", [] { throw client_core::CoreInterfaceError::corePanic("boom"); }, "boom",
         "storage failure reading lists", "storage failure on delete", "storage failure on save list: boom"},
    };
    for (const auto& c : cases) {
        Substituted s;
        s.store->failure = c.failure;
        Log::Capture log;
        EXPECT_EQ(storageFailureOf(s.client.lists()), StorageFailure::unexpected(c.text)) << c.what;
        EXPECT_EQ(storageFailureOf(s.client.remove(kReminder)), StorageFailure::unexpected(c.text)) << c.what;
        EXPECT_EQ(listFailureOf(s.client.saveList({kList, "Casa", ListColor::verde, 1, 0})),
                  ListWriteFailure::storage(StorageFailure::unexpected(c.text)))
            << c.what;
        EXPECT_EQ(log.messages("storage"),
                  (std::vector<std::string>{c.readLine, c.deleteLine, c.saveListLine}))
            << c.what;
    }
}

TEST(ReminderStoreSubstituteTest, WrittenRecordsThatDoNotConvertFailWithoutALogLine) {
    Substituted s;
    s.store->saved = fixtures::record();
    s.store->saved.due_date = "2026-02-30";
    s.store->savedList = {"aaaaaaaa-0000-4000-8000-000000000001", "Casa", "Verde", 1, 0};
    Log::Capture log;
    EXPECT_EQ(storageFailureOf(s.client.save(fixtures::reminder(1, "x"))),
              StorageFailure::unexpected("reminder record does not parse"));
    EXPECT_EQ(listFailureOf(s.client.saveList({kList, "Casa", ListColor::verde, 1, 0})),
              ListWriteFailure::storage(StorageFailure::unexpected("list record does not parse")));
    EXPECT_TRUE(log.messages("storage").empty());
}

TEST(ReminderStoreSubstituteTest, ListSuggestionsAreAcceptedWithLowerCaseIdsAndTheColourKey) {
    Substituted s;
    s.store->savedList = {"aaaaaaaa-0000-4000-8000-000000000001", "Casa", "ouro", 4, 0};
    const QUuid suggestion = QUuid::fromString(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000001"));
    const auto list = runTask(s.client.acceptListSuggestion(suggestion, kList, "Casa", ListColor::ouro));
    EXPECT_EQ(list.color, ListColor::ouro);
    EXPECT_EQ(s.store->received,
              (std::vector<std::string>{"bbbbbbbb-0000-4000-8000-000000000001",
                                        "0190a1b2-c3d4-7e5f-8a6b-0000000000aa", "Casa", "ouro"}));
}

// Holds every save until released.
class SlowStore : public MeetingStore {
  public:
    SlowStore() : MeetingStore(NoHandle{}) {}
    std::promise<void> release;
    std::atomic<int> saves{0};
    client_core::ReminderRecord saveReminder(const client_core::ReminderDraft& draft) override {
        release.get_future().wait();
        ++saves;
        client_core::ReminderRecord stored = fixtures::record(draft.id);
        stored.title = draft.title;
        return stored;
    }
};

TEST(ReminderStoreSubstituteTest, ACancelledCallerStillGetsTheSavedReminder) {
    auto store = std::make_shared<SlowStore>();
    const auto client = ReminderStoreClient::live([store] { return store; });
    const Reminder r = fixtures::reminder(1, "kept");

    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &testExecutor();
    ctx->cancel = feature::CancelState::make();
    std::optional<Reminder> result;
    std::exception_ptr error;
    bool done = false;
    feature::spawn(
        ctx, [&]() -> feature::Task<void> { result = co_await client.save(r); },
        [&](std::exception_ptr e) {
            error = e;
            done = true;
        });
    testExecutor().runAll();
    ctx->cancel->cancel();
    store->release.set_value();
    ASSERT_TRUE(testExecutor().runUntil([&] { return done; }, std::chrono::seconds(10)));
    EXPECT_FALSE(error);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title, "kept");
    EXPECT_EQ(store->saves.load(), 1);
}

TEST(ReminderStoreSubstituteTest, TheTestValueReportsAllButTheThreeQuietReads) {
    const ReminderStoreClient client = ReminderStoreClient::testValue();
    feature::IssueCapture issues;
    const Reminder placeholder = runTask(client.accept(kReminder, fixtures::reminder(1, "x")));
    EXPECT_EQ(placeholder.teamID, Team::placeholderID());
    EXPECT_TRUE(placeholder.title.empty() && !placeholder.dueDate && placeholder.position == 0);
    EXPECT_TRUE(runTask(client.moveSuggestions()).empty());
    EXPECT_TRUE(runTask(client.lists()).empty());
    runTask(client.remove(kReminder));
    EXPECT_EQ(runTask(client.saveList({})).color, ListColor::grafite);
    EXPECT_EQ(issues.messages(), (std::vector<std::string>{"Unimplemented: ReminderStoreClient.accept",
                                                           "Unimplemented: ReminderStoreClient.delete",
                                                           "Unimplemented: ReminderStoreClient.saveList"}));
}

}  // namespace
