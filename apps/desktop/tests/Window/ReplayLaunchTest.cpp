// The development launch: its flags, and a replay case whose files reach the meetingSync of the moment.
#ifdef PELMOSET_DEV_MODE

#include "../Recording/pipewire/PipeWireHarness.hpp"

#include "Recording/AudioCaptureClient.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "RunTask.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Window/ReplayLaunch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

TEST(ReplayLaunch, Flags) {
    struct Case {
        QStringList arguments;
        std::optional<LaunchOptions> expected;
    };
    LaunchOptions all;
    all.replayCase = QUrl::fromLocalFile(QStringLiteral("/cases/one"));
    all.coreURL = QStringLiteral("http://127.0.0.1:9000");
    all.dataDir = QUrl::fromLocalFile(QStringLiteral("/tmp/data"));
    all.devLogin = QStringLiteral("ada");
    all.firstAccess = true;
    all.updateReady = QStringLiteral("2.2");
    LaunchOptions onlyURL;
    onlyURL.coreURL = QStringLiteral("http://127.0.0.1:9000");
    const std::vector<Case> cases = {
        {{"pelmoset"}, std::nullopt},
        {{"pelmoset", "pelmoset://meeting/1"}, std::nullopt},
        {{"pelmoset", "--core-url", "http://127.0.0.1:9000"}, onlyURL},
        {{"pelmoset", "--replay-case", "/cases/one", "--core-url", "http://127.0.0.1:9000", "--data-dir",
          "/tmp/data", "--dev-login", "ada", "--first-access", "--update-ready", "2.2"},
         all},
        {{"pelmoset", "--core-url"}, std::nullopt},
        {{"pelmoset", "--data-dir", "--first-access"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLaunch::parse(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
    std::string error;
    EXPECT_FALSE(ReplayLaunch::parse({"pelmoset", "--core-url"}, &error));
    EXPECT_EQ(error, "--core-url needs a value");
}

TEST(ReplayLaunch, AReplayCaseCapturesItsFilesIntoTheCurrentSync) {
    pipewire_test::TempDir dir;
    pipewire_test::writeTone(dir.path / "mic.wav", 440, 0.5f, 10'000.0 / 48000);
    LaunchOptions options;
    options.replayCase = QUrl::fromLocalFile(QString::fromStdString(dir.path.string()));
    feature::DependencyValues values = feature::DependencyValues::test();
    ReplayLaunch::apply(options, values);

    std::atomic<std::size_t> pushed{0};
    MeetingSyncClient sync = MeetingSyncClient::testValue();
    sync.pushAudio = [&](QUuid, AudioChannel channel, std::uint64_t, const std::vector<float>& samples) {
        if (channel == AudioChannel::Mic) pushed += samples.size();
        return true;
    };
    values.set<MeetingSyncClient>(sync);
    const AudioCaptureClient capture = values.get<AudioCaptureClient>();
    auto events = feature::withDependencies([&](feature::DependencyValues& current) { current = values; },
                                            [&] { return capture.start(QUuid::createUuid(), 0); });
    EXPECT_EQ(events.next(2s), CaptureEvent::capturing(AudioChannel::Mic)) << "only mic.wav is in the case";
    EXPECT_TRUE(pipewire_test::eventually([&] { return pushed.load() == 10'000; }));
    runTask(capture.stop());
    EXPECT_TRUE(pipewire_test::eventually([&] { return events.isFinished() || !events.next(10ms); }));
}

// Every client of the local store opens the one in the data folder: reminders read elsewhere would miss
// what the sync pulls into the folder's store.
TEST(ReplayLaunch, TheRemindersLiveInTheDataFolderWithTheMeetings) {
    pipewire_test::TempDir dir;
    LaunchOptions options;
    options.dataDir = QUrl::fromLocalFile(QString::fromStdString(dir.path.string()));
    feature::DependencyValues values = feature::DependencyValues::test();
    ReplayLaunch::apply(options, values);
    const ReminderStoreClient reminders = values.get<ReminderStoreClient>();
    EXPECT_TRUE(runTask(reminders.reminders()).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path / "pelmoset.sqlite"))
        << "the reminders' store was opened outside the data folder";

    // Launched again in this process (the road tests relaunch), the folder's store is the one still open:
    // a second store on the file would be refused.
    feature::DependencyValues again = feature::DependencyValues::test();
    ReplayLaunch::apply(options, again);
    EXPECT_NO_THROW(runTask(again.get<ReminderStoreClient>().reminders()));
}

}  // namespace

#endif
