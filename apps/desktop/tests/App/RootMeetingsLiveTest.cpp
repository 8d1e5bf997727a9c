// A new note's whole road through the root on the live clients: the store client over a real core store in a
// temporary folder, and the sync client with a session, talking to a local stand-in of the Core API. The note
// is begun, announced, stopped, saved and ended; the store then lists it with its duration and the server
// has heard its start and its end. Its page is then written on, left and opened again.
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

// The live store and sync of a signed-in person in a temporary folder, the Core API's stand-in answering the
// note's start and end, and a root over them whose recording hears nothing.
struct LiveDesk {
    std::filesystem::path root;
    QUuid meetingID = *Identifiers::parse(kMeetingText);
    std::string path = "/meetings/" + Identifiers::upper(meetingID);
    CoreApiFake core;
    StoreProvider provider;
    MeetingStoreClient meetingStore;
    MeetingSyncClient meetingSync;
    std::shared_ptr<feature::Date> now = std::make_shared<feature::Date>(feature::Date{1'800'000'000});
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<feature::TestClock> clock;  // none: the live clock

    explicit LiveDesk(std::shared_ptr<feature::TestClock> testClock = nullptr) : clock(std::move(testClock)) {
        char pattern[] = "/tmp/pelmoset-root-meetings-XXXXXX";
        root = ::mkdtemp(pattern);
        std::ofstream(root / "replay.jsonl").close();  // a live source that hears nothing
        core.on("GET", "/health",
                Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
        core.on("GET", "/sessions/current", Reply::empty(204));
        core.on("GET", "/folders", Reply::json(200, "[]"));
        core.on("PUT", path, Reply::json(200, R"({"ended":false})"));
        core.on("POST", path + "/end", Reply::empty(204));
        provider = MeetingStoreClient::makeStoreProvider([dir = root] { return dir; });
        meetingStore = MeetingStoreClient::live(provider);
        meetingSync = MeetingSyncClient::live(
            provider, core.base_url(), client_core::LiveSource::replay((root / "replay.jsonl").string()));
        runTask(meetingSync.setSession(kSession));
    }
    ~LiveDesk() { std::filesystem::remove_all(root); }

    std::unique_ptr<Store> store() {
        State initial = readySignedIn();
        auto made = std::make_unique<Store>(initial, AppFeature{}, [this](feature::DependencyValues& d) {
            d.now = [now = now] { return *now; };
            if (clock) d.clock = clock;
            d.uuid = [] { return std::string(kMeetingText); };
            // The recording's capture and devices are this computer's: they hear nothing here.
            recordingClients(d, calls);
            auto devices = d.get<AudioDevicesClient>();
            devices.callInputs = [] { return feature::AsyncStream<std::vector<CallInput>>::finished(); };
            d.set<AudioDevicesClient>(devices);
            d.set<MeetingStoreClient>(meetingStore);
            d.set<MeetingSyncClient>(meetingSync);
            auto sleep = SleepClient::test();
            sleep.delaySleep = [calls = calls] { calls->push_back("sleep.delay"); };
            sleep.allowSleep = [calls = calls] { calls->push_back("sleep.allow"); };
            d.set<SleepClient>(sleep);
        });
        made->exhaustivity = feature::Exhaustivity::off;
        return made;
    }

    // A new note, recorded for 4.5 s and stopped: its page is the one on the stack.
    void recordAndStop(Store& store) {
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
    }
};

// The meeting page on top of the stack.
const MeetingFeature::State* shownPage(const State& state) {
    if (state.path.empty()) return nullptr;
    const auto* page = std::get_if<AppPath::MeetingPage>(&state.path.back().state);
    return page ? &page->state : nullptr;
}

}  // namespace

TEST(RootMeetingsLive, NewNoteIsBegunStoppedStoredAndEndedOnTheServer) {
    LiveDesk desk;
    std::unique_ptr<Store> made = desk.store();
    Store& store = *made;
    ASSERT_NO_FATAL_FAILURE(desk.recordAndStop(store));
    const auto& calls = desk.calls;
    const auto& meetingStore = desk.meetingStore;
    const auto& core = desk.core;
    const auto& path = desk.path;
    const QUuid meetingID = desk.meetingID;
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
}

// The page of the stopped note, on the live store: a title and notes typed there are stored a second after
// the last key; left and opened again, the page shows them. Someone else's edit over a pending one is a
// conflict that names them, and the store keeps the other copy's text.
TEST(RootMeetingsLive, APagesTitleAndNotesAreStoredAndShownWhenItOpensAgain) {
    using Editing = NoteEditingFeature;
    auto clock = std::make_shared<feature::TestClock>();
    LiveDesk desk(clock);
    std::unique_ptr<Store> made = desk.store();
    Store& store = *made;
    ASSERT_NO_FATAL_FAILURE(desk.recordAndStop(store));
    auto pageID = [&] { return store.state().path.back().id; };
    auto toShownPage = [&](MeetingFeature::Action action) {
        store.send(AppFeature::PathAction{
            feature::StackElement<AppPath::Action>{pageID(), AppPath::MeetingAction{std::move(action)}}});
        store.settle();
    };
    auto stored = [&] {
        const std::vector<Meeting> listed = runTask(desk.meetingStore.load());
        EXPECT_EQ(listed.size(), 1u);
        return listed.empty() ? Meeting{} : listed.front();
    };
    toShownPage(MeetingFeature::Appeared{});

    toShownPage(MeetingFeature::NoteEditing{Editing::Binding{Editing::Binding::SetTitle{"Planning"}}});
    toShownPage(
        MeetingFeature::NoteEditing{Editing::Binding{Editing::Binding::SetNotes{"- slides by Friday"}}});
    ASSERT_TRUE(shownPage(store.state()));
    EXPECT_TRUE(shownPage(store.state())->hasPendingEdit);
    clock->advance(feature::seconds(1));
    store.settle();
    EXPECT_FALSE(shownPage(store.state())->hasPendingEdit);
    Meeting kept = stored();
    EXPECT_EQ(kept.title, "Planning");
    EXPECT_EQ(kept.notes, "- slides by Friday");

    toShownPage(MeetingFeature::BackTapped{});
    EXPECT_EQ(store.state().path.size(), 0u);
    store.send(AppFeature::MeetingTapped{desk.meetingID});
    store.settle();
    const MeetingFeature::State* page = shownPage(store.state());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->meeting.title, "Planning");
    EXPECT_EQ(page->meeting.notes, "- slides by Friday");

    // Typed on, then someone else's edit: the banner and their name; the waiting save is not dropped by it.
    toShownPage(
        MeetingFeature::NoteEditing{Editing::Binding{Editing::Binding::SetNotes{"- slides by Monday"}}});
    store.send(AppFeature::NotesConflicted{NotesConflict{desk.meetingID, QUuid::createUuid(), "Bea"}});
    store.settle();
    page = shownPage(store.state());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->conflict, MeetingFeature::Conflict{"Bea"});
    EXPECT_EQ(page->editedBy, "Bea");
    clock->advance(feature::seconds(1));
    store.settle();
    EXPECT_EQ(stored().notes, "- slides by Monday");
    toShownPage(MeetingFeature::NoteEditing{Editing::ConflictDismissed{}});
    EXPECT_FALSE(shownPage(store.state())->conflict);
}
