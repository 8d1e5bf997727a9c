// The live permissions client against the private PipeWire of scripts/test-services, and without any.
#include "App/SettingsStore.hpp"
#include "Permissions/PermissionsLive.hpp"
#include "PipeWireHarness.hpp"
#include "RunTask.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {

using client_core::AudioChannel;

struct Client {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.json")};
    PermissionsClient permissions = [this] {
        PermissionsParts parts = PermissionsParts::standard();
        parts.settings = &settings;
        return livePermissions(std::move(parts));
    }();
    bool asked() { return settings.boolean(QStringLiteral("systemAudioAsked"), false); }
};

TEST(PermissionsPipeWire, TheRunningDaemonGrantsBoth) {
    SKIP_WITHOUT_PIPEWIRE();
    Client client;
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::Mic)), PermissionStatus::granted);
    EXPECT_EQ(runTask(client.permissions.request(AudioChannel::Mic)), PermissionStatus::granted);
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::System)), PermissionStatus::notDetermined);
    EXPECT_EQ(runTask(client.permissions.request(AudioChannel::System)), PermissionStatus::granted);
    EXPECT_TRUE(client.asked());
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::System)), PermissionStatus::granted);
}

TEST(PermissionsPipeWire, WithoutADaemonTheMicrophoneIsDeniedAndTheAppAudioUnavailable) {
    // A socket name no daemon listens on.
    setenv("PIPEWIRE_REMOTE", "pelmoset-no-such-daemon", 1);
    Client client;
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::Mic)), PermissionStatus::denied);
    EXPECT_EQ(runTask(client.permissions.request(AudioChannel::Mic)), PermissionStatus::denied);
    EXPECT_THROW(runTask(client.permissions.request(AudioChannel::System)), PermissionRequestError);
    EXPECT_FALSE(client.asked());
}

}  // namespace
