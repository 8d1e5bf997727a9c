// The live permissions client against the private PipeWire of scripts/test-services, and without any.
#include "App/SettingsStore.hpp"
#include "Permissions/PermissionsLive.hpp"
#include "PipeWireHarness.hpp"
#include "RunTask.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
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

// A daemon of the test's own with one sink, whose access module either trusts clients or leaves their
// permissions to a manager that never comes (what a portal does): then nothing is visible to us.
TEST(PermissionsPipeWire, AnAccessModuleThatGivesUsNoPermissionsDeniesTheMicrophone) {
    SKIP_WITHOUT_PIPEWIRE();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    struct Case {
        const char* access;
        PermissionStatus microphone;
    };
    for (const Case& c : {Case{"unrestricted", PermissionStatus::granted}, Case{"restricted", PermissionStatus::denied}}) {
        SCOPED_TRACE(c.access);
        pipewire_test::TempDir dir;
        const std::string socket = std::string("pelmoset-access-") + c.access;
        const auto config = dir.path / "daemon.conf";
        std::ofstream(config) << "context.properties = { core.daemon = true core.name = " << socket << " }\n"
                              << "context.spa-libs = { support.* = support/libspa-support }\n"
                              << "context.modules = [\n"
                              << "  { name = libpipewire-module-protocol-native }\n"
                              << "  { name = libpipewire-module-adapter }\n"
                              << "  { name = libpipewire-module-access args = { access.force = " << c.access << " } }\n"
                              << "]\n"
                              << "context.objects = [\n"
                              << "  { factory = adapter args = { factory.name = support.null-audio-sink\n"
                              << "      node.name = \"access-sink\" media.class = \"Audio/Sink\" object.linger = true } }\n"
                              << "]\n";
        pipewire_test::Process daemon("/usr/bin/pipewire", {"-c", config.string()});
        const std::filesystem::path listening = std::filesystem::path(runtime) / socket;
        for (int i = 0; i < 100 && !std::filesystem::exists(listening); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(listening)) << "the test's daemon did not start";
        setenv("PIPEWIRE_REMOTE", socket.c_str(), 1);
        Client client;
        EXPECT_EQ(runTask(client.permissions.status(AudioChannel::Mic)), c.microphone);
        unsetenv("PIPEWIRE_REMOTE");
    }
}

}  // namespace
