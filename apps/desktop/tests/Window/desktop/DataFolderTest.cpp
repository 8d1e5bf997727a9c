// A development run with a data folder beside the user's own, signed-in run, against the private keyring
// of scripts/test-services: the folder's run keeps its session under an account of its own and its device
// identifier in the folder, and leaves the default run's keychain items, reminder preferences and autostart
// entry as they were.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/XdgAutostartEntry.hpp"
#include "Permissions/PermissionsClient.hpp"
#include "RunTask.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Window/ReplayLaunch.hpp"

#include <feature/dependencies.hpp>

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DataFolder, ARunWithADataFolderLeavesTheDefaultRunsSessionPreferencesAndAutostartAlone) {
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) GTEST_SKIP() << "no private keyring";
    QTemporaryDir config;
    QTemporaryDir data;
    ASSERT_TRUE(config.isValid() && data.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    // The default run, signed in: its session and device in the keychain, a notice time, an autostart entry.
    Keychain& keychain = Keychain::shared();
    keychain.remove(QStringLiteral("session"));
    keychain.remove(QStringLiteral("device"));
    SessionStoreClient own = SessionStoreClient::live(keychain);
    own.save(client_core::Session{"own-session", "own-device"});
    const std::string ownDevice = own.deviceID();
    SettingsStore settings(SettingsStore::standardPath());
    ReminderPreferencesClient::live(settings).setNoticeTime(DateComponents::hm(7, 30));
    const QString autostart = XdgAutostartEntry::standardFolder();
    ASSERT_FALSE(XdgAutostartEntry::install(autostart, QStringLiteral("/usr/bin/pelmoset")));
    const QByteArray settingsBefore = contents(SettingsStore::standardPath());
    const QByteArray entryBefore = contents(autostart + QStringLiteral("/pelmoset.desktop"));
    ASSERT_FALSE(settingsBefore.isEmpty());
    ASSERT_FALSE(entryBefore.isEmpty());

    // The run with a data folder signs in, changes its preferences and its login item, asks for access.
    LaunchOptions options;
    options.dataDir = QUrl::fromLocalFile(data.path());
    feature::DependencyValues values = feature::DependencyValues::live();
    ReplayLaunch::apply(options, values);
    SessionStoreClient folder = values.get<SessionStoreClient>();
    EXPECT_EQ(folder.load(), std::nullopt) << "the folder's run does not see the user's session";
    const std::string folderDevice = folder.deviceID();
    EXPECT_NE(folderDevice, ownDevice);
    EXPECT_EQ(folder.deviceID(), folderDevice) << "made once";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.path().toStdString()) / "device.json"));
    folder.save(client_core::Session{"folder-session", folderDevice});
    EXPECT_EQ(folder.load(), (client_core::Session{"folder-session", folderDevice}));
    ReminderPreferencesClient preferences = values.get<ReminderPreferencesClient>();
    preferences.setNoticeTime(DateComponents::hm(18, 0));
    EXPECT_EQ(preferences.noticeTime(), DateComponents::hm(18, 0));
    LoginItemClient login = values.get<LoginItemClient>();
    EXPECT_FALSE(login.isEnabled()) << "the folder's run starts without a login item";
    login.setEnabled(true);
    login.setEnabled(false);
    PermissionsClient permissions = values.get<PermissionsClient>();
    EXPECT_EQ(runTask(permissions.status(client_core::AudioChannel::Mic)), PermissionStatus::notDetermined);
    EXPECT_EQ(runTask(permissions.request(client_core::AudioChannel::Mic)), PermissionStatus::granted);
    folder.clear();

    // The default run finds everything as it left it.
    EXPECT_EQ(own.load(), (client_core::Session{"own-session", "own-device"}));
    EXPECT_EQ(own.deviceID(), ownDevice);
    EXPECT_EQ(contents(SettingsStore::standardPath()), settingsBefore);
    EXPECT_EQ(contents(autostart + QStringLiteral("/pelmoset.desktop")), entryBefore);
    keychain.remove(QStringLiteral("session"));
    keychain.remove(QStringLiteral("device"));
}

}  // namespace
