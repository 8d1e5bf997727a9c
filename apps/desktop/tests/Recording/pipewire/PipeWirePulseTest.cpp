// Meeting applications that speak PulseAudio, through the private PipeWire's pulse server: copies of pacat
// under an application's name. Their clients carry the pulse server's pipewire.sec.pid; the call and the
// capture go by the application's own process.
#include "PipeWireHarness.hpp"

#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Audio/PipeWireGraph.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace std::chrono_literals;
using namespace pipewire_test;

// pacat copied under the given name: the pulse client's application.process.binary is that name.
std::filesystem::path fakePulseApp(const std::filesystem::path& dir, const std::string& name) {
    const auto copy = dir / name;
    std::filesystem::copy_file("/usr/bin/pacat", copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    return copy;
}

// The node of an application's own process (its application.process.id).
const GraphNode* nodeOfProcess(const GraphSnapshot& graph, pid_t pid, const std::string& mediaClass) {
    for (const auto& [id, node] : graph.nodes) {
        if (node.mediaClass == mediaClass && node.prop("application.process.id") == std::to_string(pid))
            return &node;
    }
    return nullptr;
}

bool linked(const GraphSnapshot& graph, std::uint32_t from, std::uint32_t to) {
    for (const auto& [id, link] : graph.links) {
        if (link.outputNode == from && link.inputNode == to) return true;
    }
    return false;
}

TEST(PipeWirePulse, AZoomThroughThePulseServerIsACallAndCapturedAloneBesideAPlayer) {
    SKIP_WITHOUT_PIPEWIRE();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!std::filesystem::exists("/usr/bin/pacat") || runtime == nullptr ||
        !std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native"))
        GTEST_SKIP() << "no pulse server (pipewire-pulse) or no pacat (pulseaudio-utils)";
    auto graph = PipeWireGraph::shared();
    ASSERT_EQ(graph->error(), 0);
    TempDir dir;
    writeTone(dir.path / "zoom.wav", 440, 0.25f, 20);
    writeTone(dir.path / "music.wav", 1000, 0.5f, 20);

    // Recording through the pulse server: a call of zoom's own process, not of the server.
    StreamReader<std::vector<CallInput>> calls(AudioDevicesClient::over(graph).callInputs());
    const auto zoomApp = fakePulseApp(dir.path, "zoom");
    Process zoomRecording(zoomApp, {"--record", "--file-format=wav", (dir.path / "rec.wav").string()});
    auto inCall = calls.nextWhere([](const std::vector<CallInput>& list) { return !list.empty(); }, 8s);
    ASSERT_TRUE(inCall) << "zoom recording through the pulse server is no call";
    ASSERT_EQ(inCall->size(), 1u);
    EXPECT_EQ(inCall->front().bundleID, "us.zoom.xos");
    EXPECT_EQ(inCall->front().pid, zoomRecording.pid()) << "the call is zoom's process, not the pulse server";

    // Playing through it: zoom's output is linked into the System channel, the player's is not.
    Process zoom(zoomApp, {"--playback", "--file-format=wav", (dir.path / "zoom.wav").string()});
    Process mpv(fakePulseApp(dir.path, "mpv"),
                {"--playback", "--file-format=wav", (dir.path / "music.wav").string()});
    ASSERT_TRUE(eventually([&] {
        auto snapshot = graph->snapshot();
        return nodeOfProcess(*snapshot, zoom.pid(), "Stream/Output/Audio") &&
               nodeOfProcess(*snapshot, mpv.pid(), "Stream/Output/Audio");
    }));
    std::atomic<std::size_t> systemSamples{0};
    LiveAudioCapture capture(&AudioCaptureClient::liveChannels);
    CaptureEventStream events = capture.start(
        "MEETING", 0,
        [&](const std::string&, AudioChannel channel, std::uint64_t, const std::vector<float>& s) {
            if (channel == AudioChannel::System) systemSamples += s.size();
            return true;
        });
    ASSERT_TRUE(eventually(
        [&] {
            auto snapshot = graph->snapshot();
            const GraphNode* ours = snapshot->nodeNamed("pelmoset-system");
            const GraphNode* app = nodeOfProcess(*snapshot, zoom.pid(), "Stream/Output/Audio");
            return ours && app && linked(*snapshot, app->id, ours->id);
        },
        8s))
        << "zoom's output through the pulse server is not captured";
    {
        auto snapshot = graph->snapshot();
        const GraphNode* ours = snapshot->nodeNamed("pelmoset-system");
        const GraphNode* player = nodeOfProcess(*snapshot, mpv.pid(), "Stream/Output/Audio");
        ASSERT_TRUE(ours && player);
        EXPECT_FALSE(linked(*snapshot, player->id, ours->id)) << "mpv is no meeting application";
    }
    EXPECT_TRUE(eventually([&] { return systemSamples.load() >= 48000; }, 5s)) << "no System audio came";
    capture.stop();
}

}  // namespace
