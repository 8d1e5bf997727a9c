// The live account client on the real core AccountApi against the core's local Core API fake.
#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"
#include "support/core_api_fake.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using client_core::testing::CoreApiFake;
using client_core::testing::Reply;
namespace fs = std::filesystem;

namespace {

const client_core::Session kSession{"sess-1", "dev-1"};
const char* kTeamUpper = "ABCDEF01-0000-4000-8000-0000000000AA";
const char* kTeamLower = "abcdef01-0000-4000-8000-0000000000aa";
const std::string kTeamBody =
    R"({"id":"abcdef01-0000-4000-8000-0000000000aa","name":"Ops","color":"5F6372","kind":"team","role":"owner"})";

struct Fixture {
    CoreApiFake fake;
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    StoreProvider noStore = []() -> std::shared_ptr<client_core::MeetingStore> {
        throw StorageFailure(StorageFailure::Case::storageUnavailable);
    };

    AccountClient client(StoreProvider store = {}, std::function<std::chrono::nanoseconds()> now = {}) {
        AccountClient::Options options;
        options.baseURL = fake.base_url();
        options.storeProvider = store ? store : noStore;
        options.makeApi = [made = made](const std::string& url) {
            ++*made;
            return std::make_shared<client_core::AccountApi>(url);
        };
        options.now = now ? now : [] {
            return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch());
        };
        return AccountClient::live(options);
    }
};

template <class T>
AccountError errorOf(feature::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const AccountError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return AccountError::rejected(1);
}

}  // namespace

TEST(AccountClient, RequestsCarryLowerCaseIds) {
    Fixture f;
    const QUuid team = *Identifiers::parse(kTeamUpper);
    f.fake.otherwise([](const auto&) { return Reply::empty(204); });
    f.fake.on("PATCH", std::string("/teams/") + kTeamLower, Reply::json(200, kTeamBody));
    f.fake.on("POST", std::string("/invitations/") + kTeamLower + "/accept", Reply::json(200, kTeamBody));
    auto client = f.client();
    struct Case {
        std::function<feature::Task<void>()> call;
        const char* method;
        std::string path;
    };
    auto drop = [](auto task) -> feature::Task<void> { co_await std::move(task); };
    const std::vector<Case> cases = {
        {[&] { return client.leaveTeam(kSession, team); }, "POST",
         std::string("/teams/") + kTeamLower + "/leave"},
        {[&] { return client.deleteTeam(kSession, team); }, "DELETE", std::string("/teams/") + kTeamLower},
        {[&] { return client.deleteFolder(kSession, team); }, "DELETE",
         std::string("/folders/") + kTeamLower},
        {[&] { return client.declineInvitation(kSession, team); }, "POST",
         std::string("/invitations/") + kTeamLower + "/decline"},
        {[&] { return client.removeMember(kSession, team, "P-1"); }, "DELETE",
         std::string("/teams/") + kTeamLower + "/members/P-1"},
        {[&] { return drop(client.updateTeam(kSession, team, std::nullopt, std::nullopt)); }, "PATCH",
         std::string("/teams/") + kTeamLower},
        {[&] { return drop(client.acceptInvitationByID(kSession, team)); }, "POST",
         std::string("/invitations/") + kTeamLower + "/accept"},
    };
    for (const auto& c : cases) {
        runTask(c.call());
        const auto request = f.fake.last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path(), c.path);
        EXPECT_EQ(request.header("Authorization"), "Bearer sess-1");
    }
    EXPECT_EQ(f.made->load(), 1);
}

TEST(AccountClient, FailuresAreTheCoresAndLogged) {
    Fixture f;
    auto client = f.client();
    struct Case {
        Reply reply;
        AccountError error;
    } cases[] = {
        {Reply::json(401, R"({"reason":"revoked"})"),
         AccountError::unauthorized(client_core::EndReason::Revoked)},
        {[] {
             Reply r = Reply::json(429, "");
             r.headers.push_back({"Retry-After", "30"});
             return r;
         }(),
         AccountError::limited(30)},
        {Reply::json(500, ""), AccountError::rejected(500)},
    };
    for (const auto& c : cases) {
        f.fake.on("GET", "/me", c.reply);
        Log::Capture log;
        EXPECT_EQ(errorOf(client.me(kSession)), c.error);
        const auto lines = log.messages("api");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("me failed in ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(client_core::errorDescription(c.error)), std::string::npos) << lines[0];
    }

    AccountClient::Options options{
        "http://127.0.0.1:1", f.noStore,
        [](const std::string& url) { return std::make_shared<client_core::AccountApi>(url); },
        [] { return std::chrono::nanoseconds(0); }};
    EXPECT_EQ(errorOf(AccountClient::live(options).me(kSession)), AccountError::unreachable());
}

TEST(AccountClient, BadPersonIdLogsSuccessAndIsRejected) {
    Fixture f;
    f.fake.on("GET", "/me",
              Reply::json(200, R"({"person":{"id":"p1","name":"Ana","email":"a@x","color":"5f6372"},)"
                               R"("teams":[],"identities":[]})"));
    Log::Capture log;
    EXPECT_EQ(errorOf(f.client().me(kSession)), AccountError::rejected(0));
    const auto lines = log.messages("api");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("me succeeded in ", 0), 0u);
}

TEST(AccountClient, DeleteMeetingWithoutAStoreSendsNothing) {
    char pattern[] = "/tmp/pelmoset-account-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    std::ofstream(root / "file") << "x";
    ::setenv("XDG_DATA_HOME", (root / "file" / "data").c_str(), 1);
    Fixture f;
    auto client =
        f.client(MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory));
    Log::Capture log;
    EXPECT_EQ(errorOf(client.deleteMeeting(kSession, QUuid::createUuid())), AccountError::rejected(0));
    EXPECT_TRUE(log.messages("api").empty());
    EXPECT_TRUE(f.fake.received().empty());
    EXPECT_EQ(f.made->load(), 0);
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);
}

// Meeting identifiers go in upper case, as the store and sync clients send them: a server that compares them
// exactly finds the meeting it was given.
TEST(AccountClient, DeleteMeetingSendsTheMeetingIdInUpperCase) {
    char pattern[] = "/tmp/pelmoset-account-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    Fixture f;
    const char* upper = "0B1C2D3E-4F50-7A61-8B72-0000000000AB";
    f.fake.on("DELETE", std::string("/meetings/") + upper, Reply::empty(204));
    auto client = f.client(MeetingStoreClient::makeStoreProvider([root] { return root; }));
    runTask(client.deleteMeeting(kSession, *Identifiers::parse(upper)));
    const auto request = f.fake.last();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.path(), std::string("/meetings/") + upper);
    fs::remove_all(root);
}

TEST(AccountClient, DurationIsTruncatedToWholeMilliseconds) {
    Fixture f;
    f.fake.on("DELETE", "/sessions/current", Reply::empty(204));
    auto ticks = std::make_shared<std::atomic<int>>(0);
    auto client = f.client({}, [ticks] {
        return (*ticks)++ == 0 ? std::chrono::nanoseconds(5'000'000'000)
                               : std::chrono::nanoseconds(5'000'000'000 + 1'999'900'000);
    });
    Log::Capture log;
    runTask(client.signOut(kSession));
    EXPECT_EQ(log.messages("api"), std::vector<std::string>{"signOut succeeded in 1999 ms"});
}

TEST(AccountClient, TwoFirstCallsMakeOneApi) {
    Fixture f;
    f.fake.on("DELETE", "/sessions/current", Reply::empty(204));
    auto client = f.client();
    std::thread other([&] { runTask(client.signOut(kSession)); });
    runTask(client.signOut(kSession));
    other.join();
    EXPECT_EQ(f.made->load(), 1);
    EXPECT_TRUE(f.fake.wait_for(2));
}

namespace {

// The core interface itself fails during teamPeople; invite is limited by the server.
class FaultyApi final : public client_core::AccountApi {
  public:
    FaultyApi() : AccountApi(NoHandle{}) {}
    client_core::TeamPeople teamPeople(const client_core::Session&, const std::string&) override {
        throw client_core::CoreInterfaceError::corePanic("broken");
    }
    std::vector<client_core::PendingInvitation> invite(const client_core::Session&, const std::string&,
                                                       const std::vector<std::string>&) override {
        throw AccountError::limited(30);
    }
};

}  // namespace

TEST(AccountClient, FailuresOutsideTheAccountApiBecomeUnreachable) {
    AccountClient::Options options{"http://127.0.0.1:9",
                                   [] { return std::shared_ptr<client_core::MeetingStore>(); },
                                   [](const std::string&) { return std::make_shared<FaultyApi>(); },
                                   [] { return std::chrono::nanoseconds(0); }};
    auto client = AccountClient::live(options);
    Log::Capture log;
    EXPECT_EQ(errorOf(client.teamPeople(kSession, QUuid::createUuid())), AccountError::unreachable());
    EXPECT_EQ(log.messages("api"),
              (std::vector<std::string>{
                  "teamPeople failed outside the account API: client_core::CoreInterfaceError",
                  "teamPeople failed in 0 ms: Pelmoset.AccountError.Unreachable"}));
    EXPECT_EQ(errorOf(client.invite(kSession, QUuid::createUuid(), {"a@x"})), AccountError::limited(30));
    EXPECT_EQ(log.messages("api").back(),
              "invite failed in 0 ms: Pelmoset.AccountError.Limited(retryAfterSecs: 30)");
}
