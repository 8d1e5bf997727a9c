// The capture, the devices and the calls against a private PipeWire: a test-tone source "fake-usb-mic", a
// null sink, and fake meeting applications that are copies of pw-cat.
#include "PipeWireHarness.hpp"

#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Recording/GraphReading.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Audio/SystemAudioProbe.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace {

using namespace std::chrono_literals;
using namespace pipewire_test;

// Everything the core would have received, by channel and start sample.
struct Pushed {
    std::mutex mutex;
    std::map<AudioChannel, std::map<std::uint64_t, std::vector<float>>> blocks;
    std::atomic<std::size_t> count{0};

    LiveAudioCapture::PushAudio push() {
        return [this](const std::string&, AudioChannel channel, std::uint64_t start,
                      const std::vector<float>& samples) {
            std::lock_guard lock(mutex);
            blocks[channel][start] = samples;
            ++count;
            return true;
        };
    }
    // The channel's samples pushed at or after `from`, in order.
    std::vector<float> samples(AudioChannel channel, std::uint64_t from = 0) {
        std::lock_guard lock(mutex);
        std::vector<float> all;
        for (const auto& [start, block] : blocks[channel]) {
            if (start >= from) all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }
    void clear() {
        std::lock_guard lock(mutex);
        blocks.clear();
    }
};

// Whether an event for which `test` holds arrives in time; the events before it are kept in `seen`.
template <class Test>
bool arrives(CaptureEventStream& events, std::vector<CaptureEvent>& seen, Test test,
             std::chrono::milliseconds timeout = 5s) {
    for (const auto& event : seen) {
        if (test(event)) return true;
    }
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        auto event = events.next(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (!event) return false;
        seen.push_back(*event);
        if (test(*event)) return true;
    }
    return false;
}

// The next event for which `test` holds.
template <class Test>
std::optional<CaptureEvent> nextWhere(CaptureEventStream& events, Test test,
                                      std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        auto event = events.next(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (!event) return std::nullopt;
        if (test(*event)) return event;
    }
    return std::nullopt;
}

bool isCapturing(const CaptureEvent& event, AudioChannel channel) {
    return event == CaptureEvent::capturing(channel);
}

const GraphNode* nodeOfPid(const GraphSnapshot& graph, pid_t pid, const std::string& mediaClass) {
    for (const auto& [id, node] : graph.nodes) {
        const GraphClient* client = graph.clientOf(node);
        if (client != nullptr && client->pid == pid && node.mediaClass == mediaClass) return &node;
    }
    return nullptr;
}

bool linked(const GraphSnapshot& graph, std::uint32_t from, std::uint32_t to) {
    for (const auto& [id, link] : graph.links) {
        if (link.outputNode == from && link.inputNode == to) return true;
    }
    return false;
}

class PipeWireCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_PIPEWIRE();
        graph = PipeWireGraph::shared();
        ASSERT_EQ(graph->error(), 0);
    }

    std::shared_ptr<PipeWireGraph> graph;
    TempDir dir;
};

TEST_F(PipeWireCapture, BothChannelsCaptureTheMicrophoneRisesAndOnlyTheMeetingAppIsOnTheSystemChannel) {
    writeTone(dir.path / "zoom.wav", 440, 0.25f, 20);
    writeTone(dir.path / "music.wav", 1000, 0.5f, 20);
    Process zoom(fakeApp(dir.path, "zoom"),
                 {"--playback", "--channels", "1", "-P", "{ application.name = Zoom }",
                  (dir.path / "zoom.wav").string()});
    Process mpv(fakeApp(dir.path, "mpv"),
                {"--playback", "--channels", "1", (dir.path / "music.wav").string()});
    ASSERT_TRUE(eventually([&] {
        auto snapshot = graph->snapshot();
        return nodeOfPid(*snapshot, zoom.pid(), "Stream/Output/Audio") &&
               nodeOfPid(*snapshot, mpv.pid(), "Stream/Output/Audio");
    }));

    Pushed pushed;
    LiveAudioCapture capture(&AudioCaptureClient::liveChannels);
    CaptureEventStream events = capture.start("MEETING", 0, pushed.push());
    std::vector<CaptureEvent> seen;
    EXPECT_TRUE(
        arrives(events, seen, [](const CaptureEvent& e) { return isCapturing(e, AudioChannel::Mic); }));
    EXPECT_TRUE(
        arrives(events, seen, [](const CaptureEvent& e) { return isCapturing(e, AudioChannel::System); }));
    EXPECT_TRUE(arrives(events, seen,
                        [](const CaptureEvent& e) {
                            const auto* level = std::get_if<CaptureEvent::MicLevel>(&e.value);
                            return level != nullptr && level->level > 0.5f;
                        }))
        << "the test tone of fake-usb-mic raises the microphone level; "
        << pushed.samples(AudioChannel::Mic).size() << " samples pushed";

    // Once the links are in, one second of the System channel against the tone played.
    ASSERT_TRUE(eventually([&] {
        auto snapshot = graph->snapshot();
        const GraphNode* ours = snapshot->nodeNamed("pelmoset-system");
        const GraphNode* app = nodeOfPid(*snapshot, zoom.pid(), "Stream/Output/Audio");
        return ours && app && linked(*snapshot, app->id, ours->id);
    }));
    {
        auto snapshot = graph->snapshot();
        const GraphNode* ours = snapshot->nodeNamed("pelmoset-system");
        const GraphNode* player = nodeOfPid(*snapshot, mpv.pid(), "Stream/Output/Audio");
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(linked(*snapshot, player->id, ours->id)) << "mpv is no meeting application";
    }
    std::this_thread::sleep_for(300ms);
    pushed.clear();
    ASSERT_TRUE(eventually([&] { return pushed.samples(AudioChannel::System).size() >= 48000; }));
    const double captured = rmsDb(pushed.samples(AudioChannel::System));

    // The same node recorded by pw-cat, in stereo, averaged.
    const auto reference = dir.path / "reference.wav";
    {
        auto snapshot = graph->snapshot();
        const GraphNode* app = nodeOfPid(*snapshot, zoom.pid(), "Stream/Output/Audio");
        ASSERT_NE(app, nullptr);
        Process record("/usr/bin/pw-cat",
                       {"--record", "--target", app->name.empty() ? std::to_string(app->id) : app->name,
                        "--channels", "2", "--format", "f32", reference.string()});
        std::this_thread::sleep_for(1500ms);
    }
    std::vector<float> recorded = readMono(reference);
    // Leave out the start, where the link comes up.
    if (recorded.size() > 9600) recorded.erase(recorded.begin(), recorded.begin() + 9600);
    ASSERT_GE(recorded.size(), 24000u);
    EXPECT_NEAR(captured, rmsDb(recorded), 0.5);

    capture.stop();
    const std::size_t afterStop = pushed.count.load();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(pushed.count.load(), afterStop) << "nothing is pushed after stop returned";
    EXPECT_TRUE(events.isFinished() ||
                nextWhere(
                    events, [](const CaptureEvent&) { return false; }, 200ms) == std::nullopt);
}

TEST_F(PipeWireCapture, ARecordingMeetingAppIsACallInputUntilItStops) {
    AudioDevicesClient devices = AudioDevicesClient::over(graph);
    StreamReader<std::vector<CallInput>> calls(devices.callInputs());
    auto first = calls.next();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty());

    auto zoom = std::make_unique<Process>(
        fakeApp(dir.path, "zoom"),
        std::vector<std::string>{"--record", "--channels", "1", (dir.path / "rec.wav").string()});
    auto inCall = calls.nextWhere([](const std::vector<CallInput>& list) { return !list.empty(); }, 8s);
    ASSERT_TRUE(inCall);
    ASSERT_EQ(inCall->size(), 1u);
    EXPECT_EQ(inCall->front().bundleID, "us.zoom.xos");
    EXPECT_EQ(inCall->front().pid, zoom->pid());
    auto withDevice = inCall->front().inputUIDs.empty()
                          ? calls.nextWhere([](const std::vector<CallInput>& list) {
                                return !list.empty() && !list.front().inputUIDs.empty();
                            })
                          : inCall;
    ASSERT_TRUE(withDevice);
    EXPECT_EQ(withDevice->front().inputUIDs, std::vector<std::string>{"fake-usb-mic"});

    zoom.reset();
    auto after = calls.nextWhere([](const std::vector<CallInput>& list) { return list.empty(); });
    EXPECT_TRUE(after) << "the call leaves when the application stops recording";
}

TEST_F(PipeWireCapture, SourcesComingAndGoingAndDefaultChangesReachInputsOnly) {
    AudioDevicesClient devices = AudioDevicesClient::over(graph);
    StreamReader<std::vector<AudioInputDevice>> inputs(devices.inputs());
    StreamReader<std::vector<CallInput>> calls(devices.callInputs());
    auto initial = inputs.next();
    ASSERT_TRUE(initial);
    EXPECT_NE(
        std::find(initial->begin(), initial->end(), AudioInputDevice{"fake-usb-mic", "Fake USB microphone"}),
        initial->end());
    EXPECT_EQ(devices.defaultInputUID(), std::optional<std::string>("fake-usb-mic"));
    ASSERT_TRUE(calls.next());

    ASSERT_EQ(
        run("pw-cli",
            {"create-node", "adapter",
             "{ factory.name = support.null-audio-sink node.name = extra-mic node.description = \"Extra "
             "microphone\" media.class = Audio/Source/Virtual audio.position = [ MONO ] object.linger = true "
             "}"}),
        0);
    auto added = inputs.nextWhere([](const std::vector<AudioInputDevice>& list) {
        return std::find_if(list.begin(), list.end(), [](const auto& d) { return d.id == "extra-mic"; }) !=
               list.end();
    });
    ASSERT_TRUE(added);

    // Another default: the same list again on inputs, nothing on callInputs. The session manager may
    // already have moved the default to the new source in the same change that brought it.
    const std::string other = devices.defaultInputUID() == std::optional<std::string>("extra-mic")
                                  ? "fake-usb-mic"
                                  : "extra-mic";
    ASSERT_EQ(run("pw-metadata", {"-n", "default", "0", "default.audio.source",
                                  "{\"name\":\"" + other + "\"}", "Spa:String:JSON"}),
              0);
    auto again = inputs.next();
    ASSERT_TRUE(again) << "no list after the default moved to " << other;
    EXPECT_EQ(*again, *added);
    EXPECT_TRUE(eventually([&] { return devices.defaultInputUID() == std::optional<std::string>(other); }));
    EXPECT_FALSE(calls.next(500ms)) << "callInputs does not emit an unchanged list";
    ASSERT_EQ(run("pw-metadata", {"-n", "default", "0", "default.audio.source", "{\"name\":\"fake-usb-mic\"}",
                                  "Spa:String:JSON"}),
              0);

    const GraphNode* extra = graph->snapshot()->nodeNamed("extra-mic");
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(run("pw-cli", {"destroy", std::to_string(extra->id)}), 0);
    auto removed = inputs.nextWhere([](const std::vector<AudioInputDevice>& list) {
        return std::find_if(list.begin(), list.end(), [](const auto& d) { return d.id == "extra-mic"; }) ==
               list.end();
    });
    EXPECT_TRUE(removed);
}

TEST_F(PipeWireCapture, PickingAnotherSourceRestartsOnIt) {
    // Made once and kept for the daemon's life: WirePlumber 0.4.13 crashes when a source that a stream
    // recorded from is destroyed.
    if (graph->snapshot()->nodeNamed("second-mic") == nullptr) {
        ASSERT_EQ(
            run("pw-cli", {"create-node", "adapter",
                           "{ factory.name = audiotestsrc node.name = second-mic node.description = \"Second "
                           "microphone\" media.class = Audio/Source audio.position = [ MONO ] live = true "
                           "node.driver = true object.linger = true }"}),
            0);
    }
    ASSERT_TRUE(eventually([&] { return graph->snapshot()->nodeNamed("second-mic") != nullptr; }));

    Pushed pushed;
    LiveAudioCapture capture(&AudioCaptureClient::liveChannels);
    CaptureEventStream events = capture.start("MEETING", 0, pushed.push());
    ASSERT_TRUE(nextWhere(events, [](const CaptureEvent& e) { return isCapturing(e, AudioChannel::Mic); }));
    auto micLinkedFrom = [&](const std::string& source) {
        auto snapshot = graph->snapshot();
        const GraphNode* from = snapshot->nodeNamed(source);
        const GraphNode* ours = snapshot->nodeNamed("pelmoset-mic");
        return from && ours && linked(*snapshot, from->id, ours->id);
    };
    EXPECT_TRUE(eventually([&] { return micLinkedFrom("fake-usb-mic"); }));

    capture.selectInput(std::string("second-mic"));
    EXPECT_TRUE(nextWhere(events, [](const CaptureEvent& e) { return isCapturing(e, AudioChannel::Mic); }))
        << "a restart reports capturing again";
    EXPECT_TRUE(eventually([&] { return micLinkedFrom("second-mic"); }));

    capture.stop();
}

TEST_F(PipeWireCapture, TheProbeAnswersZero) {
    EXPECT_EQ(runTask(SystemAudioProbe::live().run()), 0);
}

}  // namespace
