// The updates feature through the exhaustive test store: the updater's events in order, the taps, and a build
// without an update feed.
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Updates/UpdateDriver.hpp"
#include "Updates/UpdaterClient.hpp"
#include "Updates/UpdatesFeature.hpp"

#include "feature/test_store.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

using feature::TestStore;
using State = UpdatesFeature::State;

UpdatesFeature::Event ready(const char* version) {
    return {UpdaterEvent{{QString::fromUtf8(version)}}};
}

auto readyFor(const char* version) {
    return [version](const UpdatesFeature::Event& e) {
        return e.event.readyToInstall.version == QString::fromUtf8(version);
    };
}

// An updater whose event channel the test feeds and whose calls it counts.
struct FakeUpdater {
    UpdaterEventStream events;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();

    UpdaterClient client() const {
        auto log = calls;
        auto channel = events;
        return {
            [log] { log->push_back("start"); },
            [log, channel] {
                log->push_back("events");
                return channel;
            },
            [log] { log->push_back("checkForUpdates"); },
            [log] { log->push_back("installAndRelaunch"); },
        };
    }
    std::function<void(feature::DependencyValues&)> deps() const {
        return [client = client()](feature::DependencyValues& d) { d.set<UpdaterClient>(client); };
    }
};

}  // namespace

TEST(UpdatesFeature, TaskStartsTheUpdaterAndSendsItsEventsInOrderUntilTheChannelEnds) {
    FakeUpdater updater;
    updater.events.yield(UpdaterEvent{{QStringLiteral("2.0")}});  // announced before the feature listened
    TestStore<UpdatesFeature> store(State{}, {}, updater.deps());
    store.send(UpdatesFeature::Task{});
    EXPECT_EQ(*updater.calls, (std::vector<std::string>{"start", "events"}));
    store.receive<UpdatesFeature::Event>(readyFor("2.0"), [](State& s) { s.readyVersion = "2.0"; });

    updater.events.yield(UpdaterEvent{{QStringLiteral("2.1")}});
    updater.events.yield(UpdaterEvent{{QStringLiteral("2.2")}});
    store.receive<UpdatesFeature::Event>(readyFor("2.1"), [](State& s) { s.readyVersion = "2.1"; });
    store.receive<UpdatesFeature::Event>(readyFor("2.2"), [](State& s) { s.readyVersion = "2.2"; });
    // The same version again changes nothing.
    updater.events.yield(UpdaterEvent{{QStringLiteral("2.2")}});
    store.receive<UpdatesFeature::Event>(readyFor("2.2"));

    updater.events.finish();
    store.settle();
    EXPECT_EQ(store.runningEffects(), 0u);
    EXPECT_EQ(*updater.calls, (std::vector<std::string>{"start", "events"}));
}

TEST(UpdatesFeature, TwoReadyEventsLeaveTheLaterVersion) {
    TestStore<UpdatesFeature> store(State{});
    store.send(ready("2.1"), [](State& s) { s.readyVersion = "2.1"; });
    store.send(ready("2.2"), [](State& s) { s.readyVersion = "2.2"; });
    store.send(ready("2.2"));
}

TEST(UpdatesFeature, TapsCallTheUpdater) {
    struct Case {
        UpdatesFeature::Action tap;
        const char* call;
    };
    const std::vector<Case> cases = {
        {UpdatesFeature::RestartTapped{}, "installAndRelaunch"},
        {UpdatesFeature::CheckTapped{}, "checkForUpdates"},
        {UpdatesFeature::OutdatedUpdateTapped{}, "checkForUpdates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        FakeUpdater updater;
        TestStore<UpdatesFeature> store(State{QStringLiteral("2.2")}, {}, updater.deps());
        store.send(c.tap);
        EXPECT_EQ(*updater.calls, std::vector<std::string>{c.call});
    }
}

TEST(UpdatesFeature, CancellingTheTaskLeavesLaterEventsForTheNextListener) {
    FakeUpdater updater;
    {
        TestStore<UpdatesFeature> store(State{}, {}, updater.deps());
        store.send(UpdatesFeature::Task{});
        store.skipInFlightEffects();
    }
    updater.events.yield(UpdaterEvent{{QStringLiteral("3.0")}});
    TestStore<UpdatesFeature> store(State{}, {}, updater.deps());
    store.send(UpdatesFeature::Task{});
    store.receive<UpdatesFeature::Event>(readyFor("3.0"), [](State& s) { s.readyVersion = "3.0"; });
    store.skipInFlightEffects();
}

TEST(UpdatesFeature, WithoutAFeedTheTapsOnlyLog) {
    for (const std::optional<std::string>& feed :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        UpdaterEventStream events;
        UpdateDriver driver(feed, events);
        int controllers = 0;
        driver.setControllerFactory([&controllers](UpdateDriver&, const std::string&) {
            ++controllers;
            return std::unique_ptr<UpdateDriver::Controller>{};
        });
        const UpdaterClient client = UpdaterClient::live(driver, events);
        Log::Capture log;
        TestStore<UpdatesFeature> store(
            State{}, {}, [client](feature::DependencyValues& d) { d.set<UpdaterClient>(client); });
        store.send(UpdatesFeature::Task{});
        store.send(UpdatesFeature::CheckTapped{});
        store.send(UpdatesFeature::RestartTapped{});
        QCoreApplication::processEvents();
        EXPECT_EQ(controllers, 0);
        EXPECT_EQ(log.messages("updates"),
                  (std::vector<std::string>{"this build has no update feed; updating stays off",
                                            "update check asked without an update feed",
                                            "update check asked without an update feed"}));
        store.skipInFlightEffects();
    }
}

// A framework that hands over its install action: the first restart installs it, the second checks.
TEST(UpdatesFeature, RestartInstallsTheHandedOverUpdateOnceThenChecks) {
    class Controller : public UpdateDriver::Controller {
      public:
        explicit Controller(int& checks) : checks_(checks) {}
        void checkForUpdates() override { ++checks_; }

      private:
        int& checks_;
    };
    int checks = 0;
    int installs = 0;
    UpdaterEventStream events;
    UpdateDriver driver(std::string("https://updates.example.test/appcast.xml"), events);
    driver.setControllerFactory(
        [&checks](UpdateDriver&, const std::string&) { return std::make_unique<Controller>(checks); });
    const UpdaterClient client = UpdaterClient::live(driver, events);
    TestStore<UpdatesFeature> store(State{}, {},
                                    [client](feature::DependencyValues& d) { d.set<UpdaterClient>(client); });
    store.send(UpdatesFeature::Task{});
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver.hasController());

    driver.willInstallUpdateOnQuit({QStringLiteral("2.2")}, [&installs] { ++installs; });
    store.receive<UpdatesFeature::Event>(readyFor("2.2"), [](State& s) { s.readyVersion = "2.2"; });
    store.send(UpdatesFeature::RestartTapped{});
    QCoreApplication::processEvents();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(checks, 0);
    store.send(UpdatesFeature::RestartTapped{});
    QCoreApplication::processEvents();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(checks, 1);
    store.skipInFlightEffects();
}

TEST(UpdatesFeature, TheTestUpdaterReportsEachOperationItIsAskedFor) {
    IssueReporting::Capture issues;
    {
        TestStore<UpdatesFeature> store(State{});
        store.send(UpdatesFeature::Task{});
        store.send(UpdatesFeature::CheckTapped{});
    }
    EXPECT_EQ(issues.issues(), (std::vector<std::string>{"Unimplemented: UpdaterClient.start",
                                                         "Unimplemented: UpdaterClient.events",
                                                         "Unimplemented: UpdaterClient.checkForUpdates"}));
}
