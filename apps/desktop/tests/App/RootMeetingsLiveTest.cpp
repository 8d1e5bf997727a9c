// A new note's whole road through the root on the live clients: the store client over a real core store in a
// temporary folder, and the sync client with a session, talking to a local stand-in of the Core API. The note
// is begun, announced, stopped, saved and ended; the store then lists it with its duration and the server
// has heard its start and its end.
#include "RootFixture.hpp"

#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"
#include "support/core_api_fake.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace rootfixture;
using client_core::testing::CoreApiFake;
using client_core::testing::Received;
using client_core::testing::Reply;

namespace {

const char* kMeetingText = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

std::optional<Received> request(const CoreApiFake& core, const std::string& method, const std::string& path) {
    for (const Received& r : core.received()) {
        if (r.method == method && r.path() == path) return r;
    }
    return std::nullopt;
}

bool eventually(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

}  // namespace

TEST(RootMeetingsLive, NewNoteIsBegunStoppedStoredAndEndedOnTheServer) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/pelmoset-root-meetings-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    std::ofstream(root / "replay.jsonl").close();  // a live source that hears nothing

    const QUuid meetingID = *Identifiers::parse(kMeetingText);
    const std::string path = "/meetings/" + Identifiers::upper(meetingID);
    CoreApiFake core;
    core.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
    core.on("GET", "/sessions/current", Reply::empty(204));
    core.on("GET", "/folders", Reply::json(200, "[]"));
    core.on("PUT", path, Reply::json(200, R"({"ended":false})"));
    core.on("POST", path + "/end", Reply::empty(204));

    const StoreProvider provider = MeetingStoreClient::makeStoreProvider([root] { return root; });
    const MeetingStoreClient meetingStore = MeetingStoreClient::live(provider);
    const MeetingSyncClient meetingSync = MeetingSyncClient::live(
        provider, core.base_url(), client_core::LiveSource::replay((root / "replay.jsonl").string()));
    runTask(meetingSync.setSession(kSession));

    auto now = std::make_shared<feature::Date>(feature::Date{1'800'000'000});
    State initial;
    initial.session = kSession;
    applyAccount(initial, account());
    initial.accountStatus = AppFeature::AccountStatus::ready;
    initial.meetingsStarted = true;
    initial.storageStatus = AppFeature::StorageStatus::ready();
    const auto calls = std::make_shared<std::vector<std::string>>();
    Store store(initial, {}, [&](feature::DependencyValues& d) {
        d.now = [now] { return *now; };
        d.uuid = [] { return std::string(kMeetingText); };
        // The recording's capture and devices are this computer's: they hear nothing here.
        recordingClients(d, calls);
        auto devices = d.get<AudioDevicesClient>();
        devices.callInputs = [] { return feature::AsyncStream<std::vector<CallInput>>::finished(); };
        d.set<AudioDevicesClient>(devices);
        d.set<MeetingStoreClient>(meetingStore);
        d.set<MeetingSyncClient>(meetingSync);
        auto sleep = SleepClient::test();
        sleep.delaySleep = [calls] { calls->push_back("sleep.delay"); };
        sleep.allowSleep = [calls] { calls->push_back("sleep.allow"); };
        d.set<SleepClient>(sleep);
    });
    store.exhaustivity = feature::Exhaustivity::off;

    store.send(AppFeature::NewNoteStarted{NotePlace{kPersonal, std::nullopt}});
    store.receive<AppFeature::RecordingBegun>();
    store.receive<AppFeature::RemoteStatusChanged>();
    ASSERT_TRUE(store.state().recording);
    EXPECT_TRUE(store.state().recording->hasBegun);

    *now = *now + 4.5;
    store.send(AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(
        RecordingFeature::Delegate{RecordingFeature::Delegate::StopRequested{}})});
    store.receive<AppFeature::RemoteStatusChanged>();
    EXPECT_FALSE(store.state().recording);
    ASSERT_EQ(store.state().path.size(), 1u);
    // Sleep was held back from the beginning until the stop was stored.
    std::vector<std::string> heard = *calls;
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back(), "sleep.allow");
    std::sort(heard.begin(), heard.end() - 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"capture.start", "sleep.delay", "sleep.allow"}));

    const std::vector<Meeting> listed = runTask(meetingStore.load());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().id, meetingID);
    EXPECT_DOUBLE_EQ(listed.front().duration, 4.5);
    EXPECT_EQ(listed.front().teamID, kPersonal);

    ASSERT_TRUE(eventually([&] { return request(core, "POST", path + "/end").has_value(); }));
    const auto start = request(core, "PUT", path);
    ASSERT_TRUE(start);
    EXPECT_NE(start->body.find("1800000000000"), std::string::npos) << start->body;
    const auto end = request(core, "POST", path + "/end");
    EXPECT_NE(end->body.find(R"("duration_ms": 4500)"), std::string::npos) << end->body;
    EXPECT_EQ(end->header("Authorization"), "Bearer session-1");
    fs::remove_all(root);
}
