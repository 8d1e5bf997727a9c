// The server's refusals as the application meets them: the development Core API in this process is told to
// answer one call with a given status and body (its faults), and the application's clients, over the real
// core and a local store in a temporary folder, take that answer: an ended session and a deleted account,
// too many requests, a server that is down, a list name another list has. Each case starts a world of its
// own and checks what the client gives its features, what the local store holds afterwards, and that the
// next call gets the server's own answer again.
#include "LocalCopy.hpp"

#include "CoreInterface.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/AccountClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Workspace/TeamSettingsRules.hpp"

#include "RunTask.hpp"

#include "faults.hpp"
#include "records.hpp"
#include "server.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace api = client_core::sync::api;
using namespace std::chrono_literals;
using client_core::AccountError;
using client_core::EndReason;
using client_core::RemoteStatus;
using client_core::Session;

constexpr const char* kLogin = "answers@localhost";

// A signed-in person on a development server of the world's own, with the application's clients.
struct World {
    World() {
        char pattern[] = "/tmp/pelmoset-answers-XXXXXX";
        root = ::mkdtemp(pattern);
        fs::create_directories(root / "app");
        dev_server::DevServer::Options options;
        options.data = root / "server";
        options.port = 0;
        options.log = false;
        server = std::make_unique<dev_server::DevServer>(options);
        const fs::path app = root / "app";
        provider = MeetingStoreClient::makeStoreProvider([app] { return app; });
        store = MeetingStoreClient::live(provider, app / "pelmoset.sqlite");
        account = AccountClient::live(server->base_url(), provider);
        sync = MeetingSyncClient::live(provider, server->base_url(), client_core::LiveSource::cloud());
        reminders = ReminderStoreClient::live(provider);
        streams = std::make_shared<feature::TaskContext>();
        streams->executor = &testExecutor();
        streams->cancel = feature::CancelState::make();

        const auto signedIn = runTask(
            account.signIn({client_core::Provider::Dev,
                            kLogin,
                            "",
                            std::string("Ada"),
                            {"this-pc", "This PC", "Linux", "Debian 12", "1.0.0", "en_US", "hw-this-pc"}}));
        session = {signedIn.session_id, "this-pc"};
        const Account me = runTask(account.me(session));
        EXPECT_TRUE(runTask(store.adopt(*me.localAccount())));
        runTask(store.replaceTeams(me.teams));
        personal = me.personalTeamID().value_or(QUuid());
        personID = Identifiers::lower(me.person.id);
    }
    ~World() {
        streams->cancel->cancel();
        testExecutor().runUntil([] { return false; }, 200ms);
        MeetingSyncClient::closeLive();
        server.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void answerNext(std::string method, std::string path, unsigned status, std::string body,
                    std::vector<std::pair<std::string, std::string>> headers = {}) {
        server->faults().answer_next(
            {std::move(method), std::move(path), status, std::move(body), std::move(headers)});
    }

    // The remote statuses the sync reports from now on.
    void followStatuses() {
        auto stream = sync.statuses();
        feature::spawn(streams, [stream, this]() -> feature::Task<void> {
            while (auto value = co_await stream->next()) statuses.push_back(*value);
        });
        feature::spawn(streams, [stream = sync.remindersChanged(), this]() -> feature::Task<void> {
            while (co_await stream->next()) ++remindersChanged;
        });
    }

    // Waits for `done`, running the test's executor and waking the sync every few hundred milliseconds.
    bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
        auto lastWake = std::chrono::steady_clock::now() - 1s;
        bool result = false;
        testExecutor().runUntil(
            [&] {
                const auto t = std::chrono::steady_clock::now();
                if (t - lastWake > 300ms) {
                    sync.syncNow();
                    lastWake = t;
                }
                return result = done();
            },
            timeout);
        return result;
    }

    bool reported(RemoteStatus status) const {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    dev_server::Store serverStore() const {
        for (int attempt = 0;; ++attempt) {
            try {
                return dev_server::Store(root / "server");
            } catch (const std::exception&) {
                if (attempt >= 20) throw;
                std::this_thread::sleep_for(50ms);
            }
        }
    }

    fs::path root;
    std::unique_ptr<dev_server::DevServer> server;
    StoreProvider provider;
    MeetingStoreClient store;
    AccountClient account;
    MeetingSyncClient sync;
    ReminderStoreClient reminders;
    feature::ContextPtr streams;
    Session session;
    QUuid personal;
    std::string personID;
    std::vector<RemoteStatus> statuses;
    int remindersChanged = 0;
};

template <class T>
std::optional<AccountError> failureOf(feature::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const AccountError& error) {
        return error;
    }
    return std::nullopt;
}

// --- the account side: what the calls throw, and what the features make of it ---

struct AccountCase {
    const char* name;
    unsigned status;
    const char* body;
    std::vector<std::pair<std::string, std::string>> headers;
    AccountError expected;
    const char* message;  // the account and team pages' line for it; none where the session ends instead
};

TEST(ServerAnswers, TheAccountCallsTakeEachRefusalAndTheNextCallIsAnsweredAgain) {
    const std::vector<AccountCase> cases = {
        {"session ended", 401, R"({"reason":"ended"})", {}, AccountError::unauthorized(EndReason::Ended), ""},
        {"account deleted",
         401,
         R"({"reason":"account_deleted"})",
         {},
         AccountError::unauthorized(EndReason::AccountDeleted),
         ""},
        {"too many requests",
         429,
         R"({"error":"rate_limited"})",
         {{"Retry-After", "7"}},
         AccountError::limited(7),
         "That didn't work. Try again."},
        {"server down", 503, "", {}, AccountError::unreachable(), "No connection to the server. Try again."},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.answerNext("PATCH", "/me", c.status, c.body, c.headers);
        const auto failure = failureOf(w.account.rename(w.session, "Ada Lovelace"));
        ASSERT_TRUE(failure) << "the rename succeeded";
        EXPECT_EQ(client_core::errorDescription(*failure), client_core::errorDescription(c.expected));
        EXPECT_EQ(isUnauthorized(*failure), c.status == 401);
        if (c.status != 401) {
            EXPECT_EQ(TeamSettingsRules::userMessage(*failure), c.message);
        }
        const auto person = w.serverStore().get<client_core::account::http::PersonBody>("person", w.personID);
        ASSERT_TRUE(person);
        EXPECT_EQ(person->name, "Ada") << "the refused rename reached the server's own route";

        EXPECT_EQ(w.server->faults().pending(), 0u);
        runTask(w.account.rename(w.session, "Ada Lovelace"));
        EXPECT_EQ(w.serverStore().get<client_core::account::http::PersonBody>("person", w.personID)->name,
                  "Ada Lovelace");
    }
}

// --- the sync side: the status the application shows ---

struct SyncCase {
    const char* name;
    const char* path;  // the health check reads any status's body; the session check reads the 401
    unsigned status;
    const char* body;
    std::vector<std::pair<std::string, std::string>> headers;
    RemoteStatus reported;
    bool recovers;  // the next cycle, answered by the server itself, reports Available again
};

TEST(ServerAnswers, TheSyncReportsEachRefusalOfItsChecks) {
    const std::vector<SyncCase> cases = {
        {"session ended",
         "/sessions/current",
         401,
         R"({"reason":"ended"})",
         {},
         RemoteStatus::SessionEnded,
         false},
        {"account deleted",
         "/sessions/current",
         401,
         R"({"reason":"account_deleted"})",
         {},
         RemoteStatus::AccountDeleted,
         false},
        {"too many requests", "/health", 429, "", {{"Retry-After", "1"}}, RemoteStatus::Unavailable, true},
        {"server down", "/health", 503, "", {}, RemoteStatus::Unavailable, true},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.followStatuses();
        runTask(w.sync.setSession(w.session));
        ASSERT_TRUE(w.eventually([&] { return w.reported(RemoteStatus::Available); }));
        w.statuses.clear();
        w.answerNext("GET", c.path, c.status, c.body, c.headers);
        EXPECT_TRUE(w.eventually([&] { return w.reported(c.reported); }))
            << "statuses seen: " << w.statuses.size();
        if (c.recovers) {
            EXPECT_TRUE(w.eventually([&] {
                return !w.statuses.empty() && w.statuses.back() == RemoteStatus::Available;
            })) << "no Available after the one refusal";
        } else {
            EXPECT_FALSE(w.reported(RemoteStatus::Available)) << "an ended session reported as available";
        }
        runTask(w.sync.setSession(std::nullopt));
    }
}

// A new list whose name another list on the server has: the sync takes the 422 "name_taken" and drops the
// local list, and tells the reminders it changed.
TEST(ServerAnswers, ANewListTheServerRefusesByNameIsDropped) {
    World w;
    w.followStatuses();
    w.answerNext("PUT", "/lists/*", 422, R"({"error":"name_taken"})");
    const QUuid id = Identifiers::parse(client_core::newId()).value_or(QUuid());
    const ReminderListModel list = runTask(w.reminders.saveList({id, "Errands", ListColor::verde, 1, 0}));
    runTask(w.sync.setSession(w.session));
    EXPECT_TRUE(w.eventually([&] {
        const auto lists = runTask(w.reminders.lists());
        return std::none_of(lists.begin(), lists.end(), [&](const auto& l) { return l.id == list.id; });
    })) << "the refused list is still in the local store";
    EXPECT_TRUE(w.eventually([&] { return w.remindersChanged > 0; }));
    EXPECT_FALSE(w.serverStore().get<api::RemoteList>("list", Identifiers::lower(list.id)));
    runTask(w.sync.setSession(std::nullopt));
}

// The server refuses one of the lists the sync pulls: the application hears of that list's refusal, and of
// its end once a cycle the server answers itself takes the list again; the reminder the store held stays.
TEST(ServerAnswers, EachRefusedPullIsToldAndWhatIsStoredStays) {
    using client_core::PulledList;
    struct PullCase {
        const char* name;
        const char* path;
        PulledList list;
    };
    const std::vector<PullCase> cases = {
        {"the meetings", "/meetings", PulledList::Meetings},
        {"the folders", "/folders", PulledList::Folders},
        {"the reminders", "/reminders", PulledList::Reminders},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PullRefusal> refusals;
        World w;
        w.followStatuses();
        feature::spawn(w.streams, [stream = w.sync.pullsRefused(), &refusals]() -> feature::Task<void> {
            while (auto value = co_await stream->next()) refusals.push_back(*value);
        });
        Reminder kept;
        kept.id = Identifiers::parse(client_core::newId()).value_or(QUuid());
        kept.teamID = w.personal;
        kept.title = "Buy stamps";
        kept.position = 1;
        runTask(w.reminders.save(kept));
        runTask(w.sync.setSession(w.session));
        ASSERT_TRUE(w.eventually([&] { return w.reported(RemoteStatus::Available); }));
        EXPECT_TRUE(refusals.empty());

        w.answerNext("GET", c.path, 503, "");
        ASSERT_TRUE(w.eventually([&] { return refusals.size() >= 2; }))
            << "refusals heard: " << refusals.size();
        EXPECT_EQ(refusals, (std::vector<PullRefusal>{{c.list, true}, {c.list, false}}));
        const auto stored = runTask(w.reminders.reminders());
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const Reminder& r) {
            return r.id == kept.id;
        })) << "the refusal took the stored reminder";
        runTask(w.sync.setSession(std::nullopt));
    }
}

}  // namespace
