// PipeWire going away and coming back, through the control script of scripts/test-services: the watches of
// a graph made while the daemon is away wait for it, and a recording across a restart gets both channels
// back, the gap shown as missing channels and bounded by the restart.
#include "PipeWireHarness.hpp"

#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Audio/PipeWireGraph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

using namespace std::chrono_literals;
using namespace pipewire_test;

// Runs the services' control script ("start", "stop", "restart"); false when there is none or it failed.
bool control(const char* what) {
    const char* script = std::getenv("PELMOSET_PIPEWIRE_CONTROL");
    return script != nullptr && run(script, {what}) == 0;
}

#define SKIP_WITHOUT_CONTROL()                               \
    SKIP_WITHOUT_PIPEWIRE();                                 \
    if (std::getenv("PELMOSET_PIPEWIRE_CONTROL") == nullptr) \
    GTEST_SKIP() << "no PipeWire control script (scripts/test-services makes one)"

bool hasTestMic(const std::vector<AudioInputDevice>& devices) {
    return std::find_if(devices.begin(), devices.end(),
                        [](const auto& d) { return d.id == "fake-usb-mic"; }) != devices.end();
}

// The pushed blocks of each channel by start sample, and the events, as they came.
struct Recorded {
    std::mutex mutex;
    std::map<AudioChannel, std::map<std::uint64_t, std::size_t>> blocks;

    LiveAudioCapture::PushAudio push() {
        return [this](const std::string&, AudioChannel channel, std::uint64_t start,
                      const std::vector<float>& samples) {
            std::lock_guard lock(mutex);
            blocks[channel][start] = samples.size();
            return true;
        };
    }
    std::uint64_t end(AudioChannel channel) {
        std::lock_guard lock(mutex);
        auto& all = blocks[channel];
        return all.empty() ? 0 : all.rbegin()->first + all.rbegin()->second;
    }
    // The longest stretch of the timeline with no audio of the channel, in samples.
    std::uint64_t longestHole(AudioChannel channel) {
        std::lock_guard lock(mutex);
        std::uint64_t longest = 0;
        std::optional<std::uint64_t> previousEnd;
        for (const auto& [start, length] : blocks[channel]) {
            if (previousEnd && start > *previousEnd) longest = std::max(longest, start - *previousEnd);
            previousEnd = std::max(previousEnd.value_or(0), start + length);
        }
        return longest;
    }
};

bool waitFor(CaptureEventStream& events, const CaptureEvent& wanted, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        auto event = events.next(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (!event) return false;
        if (*event == wanted) return true;
    }
    return false;
}

TEST(PipeWireComesAndGoes, WatchesOfAGraphMadeWithoutTheDaemonWaitAndThenFollowIt) {
    SKIP_WITHOUT_CONTROL();
    ASSERT_TRUE(control("stop"));
    auto graph = PipeWireGraph::connect();
    EXPECT_NE(graph->error(), 0);
    AudioDevicesClient devices = AudioDevicesClient::over(graph);
    StreamReader<std::vector<AudioInputDevice>> inputs(devices.inputs());
    StreamReader<std::vector<CallInput>> calls(devices.callInputs());
    EXPECT_FALSE(inputs.next(1500ms)) << "a graph without the daemon emits nothing";
    EXPECT_FALSE(calls.next(100ms));

    ASSERT_TRUE(control("start"));
    EXPECT_TRUE(inputs.nextWhere(hasTestMic, 10s)) << "the device list never came once the daemon ran";
    EXPECT_TRUE(calls.next(5s)) << "the call watch never answered once the daemon ran";
    EXPECT_EQ(graph->error(), 0);

    // And again after a restart.
    ASSERT_TRUE(control("restart"));
    EXPECT_TRUE(inputs.nextWhere(hasTestMic, 10s)) << "the device list did not come back after a restart";
}

TEST(PipeWireComesAndGoes, ARecordingGetsBothChannelsBackAfterARestart) {
    SKIP_WITHOUT_CONTROL();
    TempDir dir;
    writeTone(dir.path / "zoom.wav", 440, 0.25f, 30);
    const auto zoomApp = fakeApp(dir.path, "zoom");
    auto play = [&] {
        return std::make_unique<Process>(zoomApp, std::vector<std::string>{"--playback", "--channels", "1",
                                                                           (dir.path / "zoom.wav").string()});
    };
    auto zoom = play();
    Recorded recorded;
    LiveAudioCapture capture(&AudioCaptureClient::liveChannels);
    CaptureEventStream events = capture.start("MEETING", 0, recorded.push());
    ASSERT_TRUE(eventually([&] { return recorded.end(AudioChannel::System) > 48000; }, 10s))
        << "no System audio before the restart";
    ASSERT_TRUE(eventually([&] { return recorded.end(AudioChannel::Mic) > 48000; }, 10s))
        << "no microphone audio before the restart";

    const std::uint64_t systemBefore = recorded.end(AudioChannel::System);
    const std::uint64_t micBefore = recorded.end(AudioChannel::Mic);
    const auto restartBegan = std::chrono::steady_clock::now();
    ASSERT_TRUE(control("restart"));
    const auto restartTook = std::chrono::steady_clock::now() - restartBegan;
    zoom = play();  // pw-cat ends with the daemon it played to
    EXPECT_TRUE(waitFor(events, CaptureEvent::interrupted(AudioChannel::System), 1s))
        << "the System channel was not shown missing";
    EXPECT_TRUE(waitFor(events, CaptureEvent::capturing(AudioChannel::System), 5s));
    // Both channels flow again within 5 s of the daemon's return, one second of each after the gap.
    EXPECT_TRUE(eventually([&] { return recorded.end(AudioChannel::System) > systemBefore + 96000; }, 5s))
        << "the System channel did not come back";
    EXPECT_TRUE(eventually([&] { return recorded.end(AudioChannel::Mic) > micBefore + 96000; }, 5s))
        << "the microphone did not come back";
    capture.stop();

    const double restartMs = std::chrono::duration<double, std::milli>(restartTook).count();
    const double systemGapMs = static_cast<double>(recorded.longestHole(AudioChannel::System)) / 48.0;
    const double micGapMs = static_cast<double>(recorded.longestHole(AudioChannel::Mic)) / 48.0;
    std::cout << "restart took " << restartMs << " ms; gap: System " << systemGapMs << " ms, Mic " << micGapMs
              << " ms\n";
    RecordProperty("restartMs", std::to_string(restartMs));
    RecordProperty("systemGapMs", std::to_string(systemGapMs));
    RecordProperty("micGapMs", std::to_string(micGapMs));
    EXPECT_LT(systemGapMs, restartMs + 5000);
    EXPECT_LT(micGapMs, restartMs + 5000);
}

}  // namespace
