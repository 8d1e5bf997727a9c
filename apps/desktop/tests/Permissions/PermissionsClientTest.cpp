#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"
#include "Permissions/PermissionsLive.hpp"
#include "RunTask.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

using client_core::AudioChannel;

// Probes that answer what the test sets, counting their runs.
class PermissionsClientTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.json")};
    std::shared_ptr<std::atomic<int>> probes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<std::int32_t>> code = std::make_shared<std::atomic<std::int32_t>>(0);

    PermissionsClient client() {
        PermissionsParts parts;
        parts.settings = &settings;
        parts.microphone = [] { return true; };
        parts.systemAudio = [probes = probes, code = code] {
            ++*probes;
            return code->load();
        };
        parts.findProgram = [](const std::string&) { return std::string(); };
        return livePermissions(std::move(parts));
    }
    bool asked() { return settings.boolean(QStringLiteral("systemAudioAsked"), false); }
};

TEST_F(PermissionsClientTest, TheAskedFlagIsSetOnlyByAnAnswer) {
    const PermissionsClient permissions = client();
    Log::Capture log;
    EXPECT_EQ(runTask(permissions.status(AudioChannel::System)), PermissionStatus::notDetermined);
    EXPECT_EQ(*probes, 0);  // never asked: the probe does not run

    *code = -1;
    EXPECT_THROW(runTask(permissions.request(AudioChannel::System)), PermissionRequestError);
    EXPECT_TRUE(log.contains("permissions", "the system audio probe failed: status -1"));
    EXPECT_FALSE(asked());
    EXPECT_EQ(runTask(permissions.status(AudioChannel::System)), PermissionStatus::notDetermined);

    struct Row {
        std::int32_t code;
        PermissionStatus status;
    };
    for (const Row row : {Row{EACCES, PermissionStatus::denied}, Row{EPERM, PermissionStatus::denied},
                          Row{0, PermissionStatus::granted}}) {
        SCOPED_TRACE(row.code);
        *code = row.code;
        EXPECT_EQ(runTask(permissions.request(AudioChannel::System)), row.status);
        EXPECT_TRUE(asked());
        EXPECT_EQ(runTask(permissions.status(AudioChannel::System)), row.status);
    }
    EXPECT_TRUE(log.contains("permissions", "system audio permission: denied"));
    *code = ECONNREFUSED;  // asked, but the probe fails: the read fails too
    EXPECT_THROW(runTask(permissions.status(AudioChannel::System)), PermissionRequestError);
    EXPECT_TRUE(asked());
}

TEST_F(PermissionsClientTest, AProbeThatHangsIsGivenUp) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable open;
        bool opened = false;
    };
    auto gate = std::make_shared<Gate>();
    auto started = std::make_shared<std::atomic<int>>(0);
    auto hang = [gate, started] {
        ++*started;
        std::unique_lock lock(gate->mutex);
        gate->open.wait(lock, [&] { return gate->opened; });
    };
    PermissionsParts parts;
    parts.settings = &settings;
    parts.microphone = [hang] {
        hang();
        return true;
    };
    parts.systemAudio = [hang] {
        hang();
        return 0;
    };
    parts.giveUp = std::chrono::milliseconds(100);
    settings.setBoolean(QStringLiteral("systemAudioAsked"), true);
    const PermissionsClient permissions = livePermissions(std::move(parts));
    Log::Capture log;
    EXPECT_EQ(runTask(permissions.status(AudioChannel::Mic)), PermissionStatus::denied);
    EXPECT_EQ(runTask(permissions.request(AudioChannel::Mic)), PermissionStatus::denied);
    EXPECT_TRUE(log.contains("permissions", "microphone permission denied"));
    EXPECT_THROW(runTask(permissions.status(AudioChannel::System)), PermissionRequestError);
    // Every read while the probes hang waits for the same two: no thread more per read.
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(runTask(permissions.status(AudioChannel::Mic)), PermissionStatus::denied);
        EXPECT_THROW(runTask(permissions.status(AudioChannel::System)), PermissionRequestError);
    }
    EXPECT_EQ(*started, 2);
    {
        std::lock_guard lock(gate->mutex);
        gate->opened = true;
    }
    gate->open.notify_all();
    // Once they have answered, the next read probes again.
    for (int wait = 0;
         wait < 100 && runTask(permissions.status(AudioChannel::Mic)) != PermissionStatus::granted; ++wait) {
        QTest::qWait(10);
    }
    EXPECT_EQ(runTask(permissions.status(AudioChannel::Mic)), PermissionStatus::granted);
    EXPECT_GE(*started, 3);
}

TEST_F(PermissionsClientTest, OpenSettingsStartsTheSoundSettingsWithFixedArguments) {
    QTemporaryDir bin;
    const QString record = bin.filePath("arguments");
    QFile stub(bin.filePath("gnome-control-center"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                   .arg(record)
                   .toUtf8());
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    PermissionsParts parts;
    parts.settings = &settings;
    const QString path = bin.path();
    parts.findProgram = [path](const std::string& program) {
        return QStandardPaths::findExecutable(QString::fromStdString(program), {path}).toStdString();
    };
    const PermissionsClient permissions = livePermissions(std::move(parts));
    Log::Capture log;
    runTask(permissions.openSettings(AudioChannel::System));
    EXPECT_TRUE(log.contains("permissions", "opening System Settings for system"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "sound\n");

    // Nothing to start: only logged.
    PermissionsParts none;
    none.settings = &settings;
    none.findProgram = [](const std::string&) { return std::string(); };
    runTask(livePermissions(std::move(none)).openSettings(AudioChannel::Mic));
    EXPECT_TRUE(log.contains("permissions", "opening System Settings for mic"));
}

}  // namespace
