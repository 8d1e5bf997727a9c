// The updater: the driver's answers to a framework, the no-feed log lines, the clients and the banner.
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Updates/UpdateBanner.hpp"
#include "Updates/UpdateDriver.hpp"
#include "Updates/UpdaterClient.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <thread>

namespace {

// Stands in for the update framework's controller: counts what the driver asks of it.
struct FrameworkCalls {
    int controllersMade = 0;
    int checks = 0;
};

class CountingController : public UpdateDriver::Controller {
  public:
    explicit CountingController(FrameworkCalls& calls) : calls_(calls) { ++calls_.controllersMade; }
    void checkForUpdates() override { ++calls_.checks; }

  private:
    FrameworkCalls& calls_;
};

UpdateDriver::ControllerFactory countingFactory(FrameworkCalls& calls) {
    return
        [&calls](UpdateDriver&, const std::string&) { return std::make_unique<CountingController>(calls); };
}

std::vector<QString> drained(UpdaterEventStream& events) {
    std::vector<QString> versions;
    while (auto event = events.poll()) versions.push_back(event->readyToInstall.version);
    return versions;
}

}  // namespace

TEST(UpdatesDriver, WithoutAFeedUpdatingStaysOffAndChecksOnlyLog) {
    for (const std::optional<std::string>& feed :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        FrameworkCalls calls;
        UpdaterEventStream events;
        UpdateDriver driver(feed, events);
        driver.setControllerFactory(countingFactory(calls));
        Log::Capture log;
        driver.start();
        driver.checkForUpdates();
        driver.installAndRelaunch();
        EXPECT_FALSE(driver.hasController());
        EXPECT_EQ(calls.controllersMade, 0);
        EXPECT_EQ(log.messages("updates"),
                  (std::vector<std::string>{"this build has no update feed; updating stays off",
                                            "update check asked without an update feed",
                                            "update check asked without an update feed"}));
        const auto records = log.records();
        EXPECT_EQ(records[0].level, Log::Level::info);
        EXPECT_EQ(records[1].level, Log::Level::defaultLevel);
    }
}

TEST(UpdatesDriver, AFeedWithoutAFrameworkStaysOff) {
    UpdaterEventStream events;
    UpdateDriver driver(std::string("https://updates.example.test/appcast.xml"), events);
    Log::Capture log;
    driver.start();
    EXPECT_FALSE(driver.hasController());
    EXPECT_EQ(log.messages("updates").size(), 1u);
}

TEST(UpdatesDriver, TwoStartsMakeOneController) {
    FrameworkCalls calls;
    UpdaterEventStream events;
    UpdateDriver driver(std::string("https://updates.example.test/appcast.xml"), events);
    driver.setControllerFactory(countingFactory(calls));
    driver.start();
    driver.start();
    EXPECT_EQ(calls.controllersMade, 1);
    driver.checkForUpdates();
    EXPECT_EQ(calls.checks, 1);
}

TEST(UpdatesDriver, AnswersTheFrameworkAndAnnouncesReadyUpdates) {
    FrameworkCalls calls;
    UpdaterEventStream events;
    UpdateDriver driver(std::string("https://updates.example.test/appcast.xml"), events);
    driver.setControllerFactory(countingFactory(calls));
    driver.start();
    EXPECT_TRUE(driver.supportsGentleScheduledUpdateReminders());
    EXPECT_FALSE(driver.standardUserDriverShouldHandleShowingScheduledUpdate());

    Log::Capture log;
    driver.standardUserDriverWillHandleShowingUpdate(false, {QStringLiteral("2.0")},
                                                     UpdateDriver::UpdateStage::notDownloaded);
    driver.standardUserDriverWillHandleShowingUpdate(true, {QStringLiteral("2.0")},
                                                     UpdateDriver::UpdateStage::downloaded);
    EXPECT_TRUE(drained(events).empty());
    driver.standardUserDriverWillHandleShowingUpdate(false, {QStringLiteral("2.1")},
                                                     UpdateDriver::UpdateStage::downloaded);
    int installs = 0;
    EXPECT_TRUE(driver.willInstallUpdateOnQuit({QStringLiteral("2.2")}, [&] { ++installs; }));
    EXPECT_EQ(drained(events), (std::vector<QString>{QStringLiteral("2.1"), QStringLiteral("2.2")}));
    EXPECT_EQ(log.messages("updates"),
              (std::vector<std::string>{"update 2.0 found but not downloaded",
                                        "update 2.1 is ready to install", "update 2.2 is ready to install"}));

    // The first restart installs at once; the second finds no action and checks.
    driver.installAndRelaunch();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(calls.checks, 0);
    driver.installAndRelaunch();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(calls.checks, 1);
}

TEST(UpdatesDriver, ALaterInstallActionReplacesTheEarlierOne) {
    UpdaterEventStream events;
    UpdateDriver driver(std::nullopt, events);
    std::vector<int> ran;
    driver.willInstallUpdateOnQuit({QStringLiteral("2.1")}, [&] { ran.push_back(1); });
    driver.willInstallUpdateOnQuit({QStringLiteral("2.2")}, [&] { ran.push_back(2); });
    driver.installAndRelaunch();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(driver.hasInstallAction());
}

TEST(UpdatesEventStream, BuffersAcrossThreadsUntilFinished) {
    UpdaterEventStream events;
    std::thread producer([events]() mutable {
        for (int i = 0; i < 100; ++i) events.yield(UpdaterEvent{{QString::number(i)}});
        events.finish();
    });
    int received = 0;
    while (auto event = events.next()) {
        EXPECT_EQ(event->readyToInstall.version, QString::number(received));
        ++received;
    }
    producer.join();
    EXPECT_EQ(received, 100);
    EXPECT_TRUE(events.isFinished());
}

TEST(UpdatesClient, LiveOperationsRunOnTheMainThreadLater) {
    UpdaterEventStream events;
    UpdateDriver driver(std::nullopt, events);
    const UpdaterClient client = UpdaterClient::live(driver, events);
    Log::Capture log;
    std::thread caller([&] {
        client.start();
        client.checkForUpdates();
    });
    caller.join();
    EXPECT_TRUE(log.messages("updates").empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.messages("updates"),
              (std::vector<std::string>{"this build has no update feed; updating stays off",
                                        "update check asked without an update feed"}));
    // Every call of events gives the same channel.
    client.events().yield(UpdaterEvent{{QStringLiteral("3.0")}});
    EXPECT_EQ(events.poll(), (UpdaterEvent{{QStringLiteral("3.0")}}));
}

TEST(UpdatesClient, TestValueReportsEachOperationAndItsStreamHasEnded) {
    IssueReporting::Capture issues;
    const UpdaterClient client = UpdaterClient::test();
    client.start();
    UpdaterEventStream events = client.events();
    EXPECT_EQ(events.next(), std::nullopt);
    client.checkForUpdates();
    client.installAndRelaunch();
    EXPECT_EQ(issues.issues(), (std::vector<std::string>{"Unimplemented: UpdaterClient.start",
                                                         "Unimplemented: UpdaterClient.events",
                                                         "Unimplemented: UpdaterClient.checkForUpdates",
                                                         "Unimplemented: UpdaterClient.installAndRelaunch"}));
}

TEST(UpdatesBanner, OffersARestartForTheVersion) {
    int restarts = 0;
    UpdateBanner banner(QStringLiteral("2.2"), [&] { ++restarts; });
    banner.resize(640, 40);
    banner.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(banner.objectName(), QStringLiteral("updateBanner"));
    auto* restart = banner.findChild<QAbstractButton*>(QStringLiteral("updateRestart"));
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->text(), QStringLiteral("Restart"));
    EXPECT_EQ(banner.findChildren<QAbstractButton*>().size(), 1);  // no dismiss control
    auto* label = banner.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(),
              QStringLiteral("pelmoset 2.2 is ready. Restart the app to use the new version."));
    EXPECT_EQ(label->mapTo(&banner, QPoint(0, 0)).x(), 16 + 12 + 16 + 8);
    QTest::mouseClick(restart, Qt::LeftButton);
    EXPECT_EQ(restarts, 1);
}
