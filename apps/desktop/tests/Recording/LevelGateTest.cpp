// Which level readings the capture engine sends on to the recording, and what the automatic stop makes of
// them next to every reading.
#include "Recording/AutoStop.hpp"
#include "Recording/LevelGate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = LevelGate::Clock;

const Clock::time_point t0 = Clock::time_point{} + 1'000s;

struct Given {
    std::chrono::milliseconds at;
    CaptureEvent event;
};

std::vector<CaptureEvent> passed(const std::vector<Given>& given) {
    LevelGate gate;
    std::vector<CaptureEvent> out;
    for (const Given& g : given)
        gate.pass(g.event, t0 + g.at, [&out](const CaptureEvent& e) { out.push_back(e); });
    return out;
}

const auto mic = CaptureEvent::micLevel;
const auto sys = CaptureEvent::systemLevel;

}  // namespace

TEST(LevelGate, SendsWhatCanChangeTheRecording) {
    const float nan = std::nanf("");
    struct Row {
        std::string name;
        std::vector<Given> given;
        std::vector<CaptureEvent> sent;
    };
    const std::vector<Row> rows = {
        {"every changed microphone level",
         {{0ms, mic(0.3f)}, {100ms, mic(0.4f)}, {200ms, mic(0.3f)}},
         {mic(0.3f), mic(0.4f), mic(0.3f)}},
        {"a silent microphone's repeated level once",
         {{0ms, mic(0)}, {100ms, mic(0)}, {200ms, mic(0)}},
         {mic(0)}},
        {"a repeated quiet level once", {{0ms, mic(0.05f)}, {100ms, mic(0.05f)}}, {mic(0.05f)}},
        {"a repeated sound level each time (it moves the last sound)",
         {{0ms, mic(1)}, {100ms, mic(1)}},
         {mic(1), mic(1)}},
        {"the stop's level 0 after sound", {{0ms, mic(0.6f)}, {100ms, mic(0)}}, {mic(0.6f), mic(0)}},
        {"no quiet system level", {{0ms, sys(0)}, {100ms, sys(0.1f)}, {200ms, sys(nan)}}, {}},
        {"system sound once a second",
         {{0ms, sys(0.5f)},
          {100ms, sys(0.6f)},
          {900ms, sys(0.7f)},
          {1000ms, sys(0.8f)},
          {1500ms, sys(0.4f)},
          {2000ms, sys(0.3f)}},
         {sys(0.5f), sys(0.8f), sys(0.3f)}},
        {"the sound held back goes before the quiet level after it",
         {{0ms, sys(0.5f)}, {100ms, sys(0.6f)}, {200ms, sys(0.05f)}, {300ms, sys(0.05f)}},
         {sys(0.5f), sys(0.6f)}},
        {"and before the channel's next state",
         {{0ms, sys(0.5f)}, {100ms, sys(0.6f)}, {200ms, CaptureEvent::interrupted(AudioChannel::System)}},
         {sys(0.5f), sys(0.6f), CaptureEvent::interrupted(AudioChannel::System)}},
        {"not before the other channel's",
         {{0ms, sys(0.5f)},
          {100ms, sys(0.6f)},
          {200ms, CaptureEvent::capturing(AudioChannel::Mic)},
          {250ms, mic(0.2f)},
          {300ms, CaptureEvent::storageFailed()}},
         {sys(0.5f), CaptureEvent::capturing(AudioChannel::Mic), mic(0.2f), CaptureEvent::storageFailed()}},
        {"a second from the held sound that went",
         {{0ms, sys(0.5f)}, {100ms, sys(0.6f)}, {200ms, sys(0)}, {900ms, sys(0.7f)}, {1200ms, sys(0.8f)}},
         {sys(0.5f), sys(0.6f), sys(0.8f)}},
        {"the channels apart",
         {{0ms, sys(0.5f)}, {0ms, mic(0.5f)}, {100ms, sys(0.6f)}, {100ms, mic(0.5f)}},
         {sys(0.5f), mic(0.5f), mic(0.5f)}},
    };
    for (const Row& row : rows) EXPECT_EQ(passed(row.given), row.sent) << row.name;
}

// The automatic stop fed what the gate sends, when it sends it, next to one fed every reading: while sound
// goes on its last sound is less than a second behind; once a quiet reading or the channel's state follows,
// it is no earlier.
TEST(LevelGate, TheAutomaticStopKnowsTheLastSoundWithinASecond) {
    const AutoStop::Date d0 = AutoStop::Date{} + 1'000'000s;
    AutoStop every(d0), gated(d0);
    LevelGate gate;
    // 40 s of speech on the system channel, in bursts of 0.3 s to 4 s with quiet gaps, then the stream
    // interrupted; a reading every 100 ms.
    unsigned seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
    std::chrono::milliseconds at{0};
    for (int burst = 0; at < 40s; ++burst) {
        const int sound = 3 + int(next() % 38), quiet = burst % 3 == 0 ? 0 : 1 + int(next() % 5);
        for (int i = 0; i < sound + quiet; ++i, at += 100ms) {
            const float level = i < sound ? 0.2f + float(next()) / 2000 : 0.02f;
            const AutoStop::Date when = d0 + at;
            every.heardSystem(level, when);
            gate.pass(CaptureEvent::systemLevel(level), t0 + at, [&](const CaptureEvent& e) {
                gated.heardSystem(std::get<CaptureEvent::SystemLevel>(e.value).level, when);
            });
            ASSERT_TRUE(every.lastSystemSound && gated.lastSystemSound) << at.count();
            EXPECT_LT(*every.lastSystemSound - *gated.lastSystemSound, 1s) << at.count();
            EXPECT_LT(every.lastSound - gated.lastSound, 1s) << at.count();
            if (i >= sound) {
                EXPECT_GE(*gated.lastSystemSound, *every.lastSystemSound) << at.count();
            }
        }
    }
    gate.pass(CaptureEvent::interrupted(AudioChannel::System), t0 + at, [&](const CaptureEvent& e) {
        if (const auto* level = std::get_if<CaptureEvent::SystemLevel>(&e.value))
            gated.heardSystem(level->level, d0 + at);
    });
    EXPECT_GE(*gated.lastSystemSound, *every.lastSystemSound);
    EXPECT_GE(gated.lastSound, every.lastSound);
}
