// The capture engine: the sample clock, the checked push's refusal reports, one session at a time, input
// requests and the order of stops, over scripted channels.
#include "Base/Log.hpp"
#include "Recording/CaptureClock.hpp"
#include "Recording/LiveAudioCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the scripted channels did, in order, as "name:operation" lines.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// A channel that pushes its script of blocks when started and reports level 0 when stopped.
class ScriptedChannel : public ChannelCapture {
  public:
    ScriptedChannel(std::string name, AudioChannel channel, CaptureSink sink, Journal& journal, int blocks,
                    std::chrono::milliseconds stopTime = 0ms)
        : name_(std::move(name)),
          channel_(channel),
          sink_(std::move(sink)),
          journal_(journal),
          blocks_(blocks),
          stopTime_(stopTime) {}

    void start() override {
        journal_.add(name_ + ":start");
        for (int i = 0; i < blocks_; ++i)
            sink_.push(channel_, sink_.clock.firstSample, std::vector<float>(480));
        sink_.emitEvent(CaptureEvent::capturing(channel_));
        started_.set_value();
    }
    void stop() override {
        std::this_thread::sleep_for(stopTime_);
        journal_.add(name_ + ":stop");
        if (channel_ == AudioChannel::Mic) sink_.emitEvent(CaptureEvent::micLevel(0));
    }
    void selectInput(const std::optional<std::string>& uid) override {
        journal_.add(name_ + ":select " + uid.value_or("default"));
    }

    std::future<void> started() { return started_.get_future(); }

  private:
    std::string name_;
    AudioChannel channel_;
    CaptureSink sink_;
    Journal& journal_;
    int blocks_;
    std::chrono::milliseconds stopTime_;
    std::promise<void> started_;
};

struct Rig {
    Journal journal;
    std::vector<std::shared_ptr<ScriptedChannel>> made;
    int micBlocks = 0;
    int systemBlocks = 0;
    std::chrono::milliseconds stopTime = 0ms;

    LiveAudioCapture::MakeCaptures factory() {
        return [this](const CaptureSink& sink) {
            made = {std::make_shared<ScriptedChannel>("mic", AudioChannel::Mic, sink, journal, micBlocks,
                                                      stopTime),
                    std::make_shared<ScriptedChannel>("system", AudioChannel::System, sink, journal,
                                                      systemBlocks, stopTime)};
            return LiveAudioCapture::Channels(made.begin(), made.end());
        };
    }
    void waitStarted() {
        for (auto& channel : made) ASSERT_EQ(channel->started().wait_for(5s), std::future_status::ready);
    }
};

// The core's answers, one per block in order; the last repeats.
LiveAudioCapture::PushAudio scriptedCore(std::vector<bool> answers, std::atomic<int>& calls) {
    auto queue = std::make_shared<std::deque<bool>>(answers.begin(), answers.end());
    auto mutex = std::make_shared<std::mutex>();
    return
        [queue, mutex, &calls](const std::string&, AudioChannel, std::uint64_t, const std::vector<float>&) {
            std::lock_guard lock(*mutex);
            ++calls;
            const bool answer = queue->front();
            if (queue->size() > 1) queue->pop_front();
            return answer;
        };
}

std::vector<CaptureEvent> drain(CaptureEventStream& events) {
    std::vector<CaptureEvent> all;
    while (auto event = events.next(5000ms)) all.push_back(*event);
    return all;
}

long countOf(const std::vector<CaptureEvent>& events, const CaptureEvent& wanted) {
    return std::count(events.begin(), events.end(), wanted);
}

}  // namespace

TEST(CaptureEngine, ClockStampsPositionsFromTheOrigin) {
    struct Case {
        CaptureClock clock;
        std::uint64_t hostTime;
        std::uint64_t sample;
    };
    const Case cases[] = {
        {{1'000, {1, 1}, 0}, 999, 0},                               // before the origin
        {{1'000, {1, 1}, 7}, 1'000, 7},                             // at the origin
        {{0, {125, 3}, 0}, 24'000'000, 48'000},                     // 1/24 µs ticks: one second
        {{5'000, {1, 1}, 96'000}, 5'000 + 1'000'000'000, 144'000},  // a resumption's start sample
        {{0, {1, 1}, 0}, 31'250, 2},                                // 1.5 samples round away from zero
        {{0, {1, 1}, 0}, 20'000, 1},                                // 0.96 samples
        {{UINT64_MAX - 10, {1, 1}, 42}, 3, 42},                     // unsigned comparison
    };
    for (const Case& c : cases) EXPECT_EQ(c.clock.sample(c.hostTime), c.sample) << c.hostTime;
}

// A run of refusals is reported once, and its end (the core takes audio again) once.
TEST(CaptureEngine, RefusalsAreReportedOncePerRun) {
    struct Case {
        std::vector<bool> answers;
        int blocks;
        long reports;
        long recoveries;
    };
    const Case cases[] = {
        {{false, false, true, false}, 4, 2, 1},
        {{false}, 3, 1, 0},
        {{true}, 3, 0, 0},
        {{true, false, true, false, true}, 5, 2, 2},
    };
    for (const Case& c : cases) {
        Log::Capture log;
        Rig rig;
        rig.micBlocks = c.blocks;
        LiveAudioCapture engine(rig.factory());
        std::atomic<int> calls = 0;
        CaptureEventStream events = engine.start("MEETING-1", 0, scriptedCore(c.answers, calls));
        rig.waitStarted();
        engine.stop();
        const auto all = drain(events);
        EXPECT_EQ(calls, c.blocks);
        EXPECT_EQ(countOf(all, CaptureEvent::storageFailed()), c.reports);
        EXPECT_EQ(countOf(all, CaptureEvent::storageRecovered()), c.recoveries);
        const auto records = log.records();
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const Log::Record& r) {
                                    return r.message ==
                                           "the mic audio of meeting MEETING-1 was refused at sample 0";
                                }),
                  c.reports);
    }
}

TEST(CaptureEngine, RefusalRunSpansBothChannels) {
    Rig rig;
    rig.micBlocks = 1;
    rig.systemBlocks = 1;
    LiveAudioCapture engine(rig.factory());
    std::atomic<int> calls = 0;
    CaptureEventStream events = engine.start("M", 0, scriptedCore({false}, calls));
    rig.waitStarted();
    engine.stop();
    EXPECT_EQ(countOf(drain(events), CaptureEvent::storageFailed()), 1);
}

TEST(CaptureEngine, SecondStartEndsAtOnceAndLeavesTheFirst) {
    Log::Capture log;
    Rig rig;
    LiveAudioCapture engine(rig.factory());
    std::atomic<int> calls = 0;
    CaptureEventStream first = engine.start("FIRST", 0, scriptedCore({true}, calls));
    rig.waitStarted();
    const auto firstChannels = rig.made;
    CaptureEventStream second = engine.start("SECOND", 0, scriptedCore({true}, calls));
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(log.contains("capture", "capture of meeting SECOND not started: another capture is running"));
    EXPECT_EQ(rig.made, firstChannels);
    EXPECT_FALSE(first.isFinished());
    engine.stop();
    const auto events = drain(first);
    EXPECT_EQ(countOf(events, CaptureEvent::capturing(AudioChannel::Mic)), 1);
    EXPECT_TRUE(first.isFinished());
}

TEST(CaptureEngine, StopStopsLastFirstAndEndsTheStreamAfterTheirEvents) {
    Log::Capture log;
    Rig rig;
    LiveAudioCapture engine(rig.factory());
    std::atomic<int> calls = 0;
    CaptureEventStream events = engine.start("M", 0, scriptedCore({true}, calls));
    rig.waitStarted();
    EXPECT_TRUE(log.contains("capture", "capture of meeting M started on 2 channels at sample 0"));
    engine.stop();
    // When stop returns the stream has ended; the stopping microphone's level 0 came before the end.
    std::vector<CaptureEvent> buffered;
    while (auto event = events.poll()) buffered.push_back(*event);
    EXPECT_TRUE(events.isFinished());
    ASSERT_FALSE(buffered.empty());
    EXPECT_EQ(buffered.back(), CaptureEvent::micLevel(0));
    const auto lines = rig.journal.all();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "system:stop");
    EXPECT_EQ(lines[3], "mic:stop");
    EXPECT_TRUE(log.contains("capture", "capture stopping"));
}

TEST(CaptureEngine, StopWithoutCaptureAndConcurrentStops) {
    {
        Log::Capture log;
        Rig rig;
        LiveAudioCapture engine(rig.factory());
        engine.stop();
        EXPECT_TRUE(log.records().empty());
    }
    Rig rig;
    rig.stopTime = 100ms;
    LiveAudioCapture engine(rig.factory());
    std::atomic<int> calls = 0;
    CaptureEventStream events = engine.start("M", 0, scriptedCore({true}, calls));
    rig.waitStarted();
    std::atomic<int> stopsSeenWhenReturned[2] = {0, 0};
    auto stopper = [&](int i) {
        engine.stop();
        const auto lines = rig.journal.all();
        stopsSeenWhenReturned[i] = static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(":stop"); }));
    };
    std::thread a(stopper, 0);
    std::this_thread::sleep_for(20ms);
    std::thread b(stopper, 1);
    a.join();
    b.join();
    EXPECT_EQ(stopsSeenWhenReturned[0], 2);
    EXPECT_EQ(stopsSeenWhenReturned[1], 2);
    while (events.poll()) {
    }
    EXPECT_TRUE(events.isFinished());
}

TEST(CaptureEngine, InputRequestWhileIdleReachesTheNextChannelsOnly) {
    Rig rig;
    LiveAudioCapture engine(rig.factory());
    std::atomic<int> calls = 0;
    engine.selectInput(std::string("usb-mic"));
    CaptureEventStream events = engine.start("M", 0, scriptedCore({true}, calls));
    rig.waitStarted();
    engine.stop();
    auto lines = rig.journal.all();
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    ASSERT_LT(at("mic:select usb-mic"), static_cast<long>(lines.size()));
    EXPECT_LT(at("mic:select usb-mic"), at("mic:start"));
    EXPECT_LT(at("system:select usb-mic"), at("system:start"));

    rig.journal.lines.clear();
    events = engine.start("M", 0, scriptedCore({true}, calls));
    rig.waitStarted();
    engine.selectInput(std::nullopt);
    engine.stop();
    lines = rig.journal.all();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(":select") != std::string::npos; }),
              2);  // only the running request, passed on to both channels
    EXPECT_NE(std::find(lines.begin(), lines.end(), "mic:select default"), lines.end());
}

TEST(CaptureEngine, EventEquality) {
    EXPECT_EQ(CaptureEvent::micLevel(0.5f), CaptureEvent::micLevel(0.5f));
    EXPECT_NE(CaptureEvent::micLevel(0.5f), CaptureEvent::systemLevel(0.5f));
    EXPECT_NE(CaptureEvent::capturing(AudioChannel::Mic), CaptureEvent::capturing(AudioChannel::System));
    EXPECT_NE(CaptureEvent::capturing(AudioChannel::Mic), CaptureEvent::failed(AudioChannel::Mic));
}
