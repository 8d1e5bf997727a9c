// The live permissions client against the private PipeWire of scripts/test-services, and without any.
#include "Base/SettingsStore.hpp"
#include "Permissions/PermissionsLive.hpp"
#include "PipeWireHarness.hpp"
#include "RunTask.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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

// A daemon whose access module gives every client the sandboxed access, and no session manager to grant
// anything: the client connects but is shown no node and no link factory, so both channels read denied.
TEST(PermissionsPipeWire, ADaemonWhoseAccessModuleRefusesGivesDenied) {
    SKIP_WITHOUT_PIPEWIRE();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    pipewire_test::TempDir dir;
    const std::string socketName = "pelmoset-refusing-" + std::to_string(getpid());
    const auto config = dir.path / "refusing.conf";
    std::ofstream(config) << "context.properties = { core.daemon = true core.name = " << socketName << R"( support.dbus = false }
context.spa-libs = { support.* = support/libspa-support audio.convert.* = audioconvert/libspa-audioconvert }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-spa-node-factory }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-access args = { access.force = flatpak } }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-link-factory }
]
context.objects = [
  { factory = spa-node-factory args = { factory.name = support.node.driver node.name = Dummy-Driver } }
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = refusing-speaker media.class = Audio/Sink
             audio.position = [ FL FR ] object.linger = true } }
]
)";
    pipewire_test::Process daemon("/usr/bin/pipewire", {"-c", config.string()});
    const auto socket = std::filesystem::path(runtime) / socketName;
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::filesystem::exists(socket)) << "the refusing daemon did not start";

    const char* before = std::getenv("PIPEWIRE_REMOTE");
    const std::string kept = before ? before : "";
    setenv("PIPEWIRE_REMOTE", socketName.c_str(), 1);
    Client client;
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::Mic)), PermissionStatus::denied);
    EXPECT_EQ(runTask(client.permissions.request(AudioChannel::System)), PermissionStatus::denied);
    EXPECT_TRUE(client.asked());  // a refusal is an answer
    EXPECT_EQ(runTask(client.permissions.status(AudioChannel::System)), PermissionStatus::denied);
    if (before) {
        setenv("PIPEWIRE_REMOTE", kept.c_str(), 1);
    } else {
        unsetenv("PIPEWIRE_REMOTE");
    }
}

}  // namespace
