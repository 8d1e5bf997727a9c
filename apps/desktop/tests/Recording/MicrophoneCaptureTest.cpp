// The microphone channel over a scripted engine: access, set-up with its fallback to the default, restarts
// on changes of the choice and of the sources, blocks and levels, and nothing pushed after stop.
#include "Base/Log.hpp"
#include "Recording/MicrophoneCapture.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

class FakeEngine : public MicrophoneEngine {
  public:
    std::optional<InputDeviceError> prepare(const std::optional<std::string>& uid) override {
        std::lock_guard lock(mutex);
        calls.push_back("prepare:" + uid.value_or("default"));
        running = false;
        if (uid && !devices.contains(*uid)) return InputDeviceError::notFound;
        if (!uid && defaultBroken) return InputDeviceError::failed;
        return std::nullopt;
    }
    bool start(Tap newTap) override {
        std::lock_guard lock(mutex);
        calls.push_back("start");
        if (refuseStart) return false;
        tap = std::move(newTap);
        running = true;
        return true;
    }
    void stop() override {
        std::lock_guard lock(mutex);
        calls.push_back("stop");
        running = false;
        tap = nullptr;
    }
    bool isRunning() const override {
        std::lock_guard lock(mutex);
        return running;
    }
    void observeConfigurationChange(std::function<void()> h) override {
        std::lock_guard lock(mutex);
        handler = std::move(h);
    }
    void removeObservation() override {
        std::lock_guard lock(mutex);
        handler = nullptr;
    }
    std::optional<std::string> defaultInputUID() const override {
        std::lock_guard lock(mutex);
        return defaultUID;
    }

    // The engine's side: a block from the stream, a change of the sources.
    void deliver(std::uint64_t hostTime, std::vector<float> samples) {
        Tap current;
        {
            std::lock_guard lock(mutex);
            current = tap;
        }
        if (current) current(hostTime, samples);
    }
    void change() {
        std::function<void()> current;
        {
            std::lock_guard lock(mutex);
            current = handler;
        }
        if (current) current();
    }
    std::vector<std::string> takeCalls() {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }

    mutable std::mutex mutex;
    std::set<std::string> devices{"headset", "webcam"};
    std::optional<std::string> defaultUID = "headset";
    bool defaultBroken = false;
    bool refuseStart = false;
    bool running = false;
    Tap tap;
    std::function<void()> handler;
    std::vector<std::string> calls;
};

struct Recorder {
    std::mutex mutex;
    std::vector<CaptureEvent> events;
    std::vector<std::pair<std::uint64_t, std::size_t>> pushes;

    CaptureSink sink() {
        CaptureSink sink;
        sink.clock = CaptureClock{1'000'000'000, {1, 1}, 0};
        sink.push = [this](AudioChannel, std::uint64_t start, const std::vector<float>& samples) {
            std::lock_guard lock(mutex);
            pushes.emplace_back(start, samples.size());
        };
        sink.emitEvent = [this](const CaptureEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        };
        return sink;
    }
    std::vector<CaptureEvent> takeEvents() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

using Access = MicrophoneCapture::Access;

struct Fixture {
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    Recorder recorder;
    MicrophoneCapture capture{recorder.sink(), engine, [] { return Access::granted; }};

    void started() {
        capture.start();
        capture.flush();
        engine->takeCalls();
        recorder.takeEvents();
    }
};

const std::vector<CaptureEvent> kCapturing = {CaptureEvent::capturing(AudioChannel::Mic)};

TEST(MicrophoneCapture, AccessDeniedOrPipeWireMissing) {
    struct Case {
        Access access;
        CaptureEvent first;
        const char* log;
    };
    for (const Case& c :
         {Case{Access::denied, CaptureEvent::denied(AudioChannel::Mic), "microphone access denied"},
          Case{Access::unavailable, CaptureEvent::failed(AudioChannel::Mic),
               "the microphone was not set up: pipewire unavailable"}}) {
        Log::Capture logs;
        auto engine = std::make_shared<FakeEngine>();
        Recorder recorder;
        MicrophoneCapture capture(recorder.sink(), engine, [&] { return c.access; });
        capture.start();
        capture.flush();
        EXPECT_EQ(recorder.takeEvents(), (std::vector<CaptureEvent>{c.first, CaptureEvent::micLevel(0)}));
        EXPECT_TRUE(engine->takeCalls().empty()) << "no stream is made";
        EXPECT_TRUE(logs.contains("mic", c.log));
    }
}

TEST(MicrophoneCapture, StartsOnTheDefaultOrOnTheRequestedDevice) {
    struct Case {
        std::optional<std::optional<std::string>> request;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"stop", "prepare:default", "start"}},
        {std::optional<std::string>(), {"stop", "prepare:default", "start"}},
        {std::optional<std::string>("webcam"), {"stop", "prepare:webcam", "start"}},
        {std::optional<std::string>("headset"), {"stop", "prepare:default", "start"}},  // the default itself
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.request) f.capture.selectInput(*c.request);
        f.capture.start();
        f.capture.flush();
        EXPECT_EQ(f.engine->takeCalls(), c.calls);
        EXPECT_EQ(f.recorder.takeEvents(), kCapturing);
    }
}

TEST(MicrophoneCapture, MissingDeviceFallsBackToTheDefaultAndIsTriedAgainOnAChange) {
    Log::Capture logs;
    Fixture f;
    f.capture.selectInput(std::string("usb-mic"));
    f.capture.start();
    f.capture.flush();
    EXPECT_EQ(f.engine->takeCalls(),
              (std::vector<std::string>{"stop", "prepare:usb-mic", "prepare:default", "start"}));
    EXPECT_EQ(logs.messages("mic"),
              (std::vector<std::string>{"the microphone was not set up: notFound",
                                        "microphone set up on the system default",
                                        "microphone capturing at 48000 Hz, 1 channels"}));
    EXPECT_EQ(f.recorder.takeEvents(), kCapturing);

    // The device comes: a change restarts and takes it.
    f.engine->devices.insert("usb-mic");
    f.engine->change();
    f.capture.flush();
    EXPECT_EQ(f.engine->takeCalls(), (std::vector<std::string>{"stop", "prepare:usb-mic", "start"}));
    EXPECT_EQ(f.recorder.takeEvents(), kCapturing);
}

TEST(MicrophoneCapture, NeitherDeviceNorDefaultSetsUpNothing) {
    Fixture f;
    f.engine->defaultBroken = true;
    f.capture.selectInput(std::string("usb-mic"));
    f.capture.start();
    f.capture.flush();
    EXPECT_EQ(f.engine->takeCalls(),
              (std::vector<std::string>{"stop", "prepare:usb-mic", "prepare:default"}));
    EXPECT_EQ(f.recorder.takeEvents(), (std::vector<CaptureEvent>{CaptureEvent::failed(AudioChannel::Mic),
                                                                  CaptureEvent::micLevel(0)}));
}

TEST(MicrophoneCapture, SelectionsAndChangesRestartOnlyWhenTheSetUpDiffers) {
    Fixture f;
    f.started();

    f.capture.selectInput(std::string("headset"));  // the default, already applied
    f.capture.flush();
    EXPECT_TRUE(f.engine->takeCalls().empty());

    f.engine->change();  // still running on what it was set up for
    f.capture.flush();
    EXPECT_TRUE(f.engine->takeCalls().empty());

    f.capture.selectInput(std::string("webcam"));
    f.capture.flush();
    EXPECT_EQ(f.engine->takeCalls(), (std::vector<std::string>{"stop", "prepare:webcam", "start"}));
    EXPECT_EQ(f.recorder.takeEvents(), kCapturing);

    f.engine->running = false;  // the webcam went away under the stream
    f.engine->devices.erase("webcam");
    f.engine->change();
    f.capture.flush();
    EXPECT_EQ(f.engine->takeCalls(),
              (std::vector<std::string>{"stop", "prepare:webcam", "prepare:default", "start"}));

    f.capture.selectInput(std::nullopt);  // the default, which runs already
    f.capture.flush();
    EXPECT_TRUE(f.engine->takeCalls().empty());
}

// A restart ends the old stream: the audio it captured that waits for a full block is pushed first, so a
// switch of the microphone or a lost device loses none of it.
TEST(MicrophoneCapture, ARestartPushesWhatWaitsBeforeTheOldStreamStops) {
    struct Case {
        const char* name;
        std::function<void(FakeEngine&, MicrophoneCapture&)> restart;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"another device chosen",
         [](FakeEngine&, MicrophoneCapture& capture) { capture.selectInput(std::string("webcam")); },
         {"stop", "prepare:webcam", "start"}},
        {"the default source went away",
         [](FakeEngine& engine, MicrophoneCapture&) {
             {
                 std::lock_guard lock(engine.mutex);
                 engine.running = false;
                 engine.defaultUID = "webcam";
             }
             engine.change();
         },
         {"stop", "prepare:default", "start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_shared<FakeEngine>();
        // Pushes are noted among the engine's calls, so their order against the stop shows.
        CaptureSink sink;
        sink.clock = CaptureClock{1'000'000'000, {1, 1}, 0};
        sink.push = [engine](AudioChannel, std::uint64_t start, const std::vector<float>& samples) {
            std::lock_guard lock(engine->mutex);
            engine->calls.push_back("push:" + std::to_string(start) + "+" + std::to_string(samples.size()));
        };
        sink.emitEvent = [](const CaptureEvent&) {};
        MicrophoneCapture capture(sink, engine, [] { return Access::granted; });
        capture.start();
        capture.flush();
        engine->takeCalls();

        engine->deliver(2'000'000'000ULL, std::vector<float>(1024, 0.1f));  // less than a block: it waits
        c.restart(*engine, capture);
        capture.flush();
        std::vector<std::string> expected = {"push:48000+1024"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(engine->takeCalls(), expected);

        // The new stream's blocks start a window of their own.
        engine->deliver(3'000'000'000ULL, std::vector<float>(4800, 0.1f));
        capture.stop();
        capture.flush();
        const auto after = engine->takeCalls();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front(), "push:96000+4800");
    }
}

TEST(MicrophoneCapture, BlocksAreJoinedToAWindowAndStampedByTheirFirstFrame) {
    Fixture f;
    f.started();
    // 1 s after the origin, five contiguous 1,024-frame cycles of amplitude 0.1, then a gap.
    for (int i = 0; i < 5; ++i) {
        f.engine->deliver(2'000'000'000ULL + static_cast<std::uint64_t>(i) * 1024 * 1'000'000'000ULL / 48000,
                          std::vector<float>(1024, 0.1f));
    }
    f.engine->deliver(3'000'000'000ULL, std::vector<float>(1024, 0.1f));
    {
        std::lock_guard lock(f.recorder.mutex);
        EXPECT_EQ(f.recorder.pushes, (std::vector<std::pair<std::uint64_t, std::size_t>>{{48000, 5120}}));
    }
    const auto events = f.recorder.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(std::get<CaptureEvent::MicLevel>(events[0].value).level, 1 - 20.0 / 60, 1e-3);

    // stop pushes what waits, reports level 0, and nothing comes after it.
    f.capture.stop();
    f.engine->deliver(3'100'000'000ULL, std::vector<float>(4800, 0.1f));
    f.capture.flush();
    std::lock_guard lock(f.recorder.mutex);
    EXPECT_EQ(f.recorder.pushes,
              (std::vector<std::pair<std::uint64_t, std::size_t>>{{48000, 5120}, {96000, 1024}}));
    EXPECT_EQ(f.recorder.events.back(), CaptureEvent::micLevel(0));
}

TEST(MicrophoneCapture, StopDuringAuthorisationSetsNothingUp) {
    auto engine = std::make_shared<FakeEngine>();
    Recorder recorder;
    std::promise<Access> answer;
    auto pending = answer.get_future().share();
    MicrophoneCapture capture(recorder.sink(), engine, [pending] { return pending.get(); });
    std::thread starting([&] { capture.start(); });
    capture.stop();
    answer.set_value(Access::granted);
    starting.join();
    capture.flush();
    EXPECT_TRUE(engine->takeCalls().empty());
    EXPECT_EQ(recorder.takeEvents(), std::vector<CaptureEvent>{CaptureEvent::micLevel(0)});
}

}  // namespace

namespace {

// A started microphone that delivers nothing for 3 s is missing until it delivers again; one that keeps
// delivering never is.
TEST(MicrophoneCapture, SilenceOfThreeSecondsIsAMissingChannelUntilItDeliversAgain) {
    Log::Capture logs;
    Fixture f;
    f.started();
    const std::vector<float> block(480, 0.0f);
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(250ms);
        f.engine->deliver(1'000'000'000 + static_cast<std::uint64_t>(i) * 10'000'000, block);
    }
    for (const CaptureEvent& event : f.recorder.takeEvents())
        EXPECT_FALSE(std::holds_alternative<CaptureEvent::Interrupted>(event.value)) << "it kept delivering";

    std::this_thread::sleep_for(3300ms);
    EXPECT_EQ(f.recorder.takeEvents(),
              std::vector<CaptureEvent>{CaptureEvent::interrupted(AudioChannel::Mic)});
    EXPECT_TRUE(logs.contains("mic", "the microphone delivered nothing for 3 s"));
    f.engine->deliver(2'000'000'000, block);
    EXPECT_EQ(f.recorder.takeEvents(), kCapturing);
    f.capture.stop();
}

}  // namespace
