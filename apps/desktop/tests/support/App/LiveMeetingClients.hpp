// The store and sync clients of the meetings as the application makes them, over a store file in a folder
// of the test's own and a local stand-in of the Core API that answers the health check; the live source
// hears nothing. The folder goes with the holder.
#pragma once

#include "Account/DeviceInfoClient.hpp"
#include "Account/SessionStoreClient.hpp"
#include "RootFixture.hpp"
#include "RunTask.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/AccountClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "support/core_api_fake.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rootfixture {

struct LiveMeetingClients {
    std::filesystem::path folder = [] {
        char pattern[] = "/tmp/pelmoset-live-meetings-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    client_core::testing::CoreApiFake core;
    StoreProvider provider = MeetingStoreClient::makeStoreProvider([dir = folder] { return dir; });
    MeetingStoreClient store = MeetingStoreClient::live(provider);
    MeetingSyncClient sync = [this] {
        std::ofstream(folder / "replay.jsonl").close();
        core.on("GET", "/health",
                client_core::testing::Reply::json(
                    200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
        MeetingSyncClient live = MeetingSyncClient::live(
            provider, core.base_url(), client_core::LiveSource::replay((folder / "replay.jsonl").string()));
        runTask(live.setSession(kSession));
        return live;
    }();

    // These clients, and the account's check once the server answers (the signed-in account, as it was),
    // among the dependencies.
    void install(feature::DependencyValues& d) const {
        d.set<MeetingStoreClient>(store);
        d.set<MeetingSyncClient>(sync);
        auto accounts = AccountClient::testValue();
        accounts.me = [](client_core::Session) -> feature::Task<Account> { co_return account(); };
        accounts.updateDevice = [](client_core::Session, client_core::DeviceInfo) -> feature::Task<void> {
            co_return;
        };
        d.set<AccountClient>(accounts);
        auto sessions = d.get<SessionStoreClient>();
        sessions.deviceID = [] { return std::string("device-1"); };
        d.set<SessionStoreClient>(sessions);
        auto device = DeviceInfoClient::testValue();
        device.current = [] { return client_core::DeviceInfo{}; };
        d.set<DeviceInfoClient>(device);
    }

    LiveMeetingClients() = default;
    LiveMeetingClients(const LiveMeetingClients&) = delete;
    LiveMeetingClients& operator=(const LiveMeetingClients&) = delete;
    ~LiveMeetingClients() { std::filesystem::remove_all(folder); }
};

}  // namespace rootfixture
