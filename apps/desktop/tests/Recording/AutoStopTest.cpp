// The automatic stop rules.
#include "Recording/AutoStop.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using Date = AutoStop::Date;

const Date t0 = Date{} + 1'000'000s;

Date at(std::chrono::seconds offset) {
    return t0 + offset;
}

const std::vector<CallInput> inCall{CallInput{10, "us.zoom.xos", "Zoom", {"usb-mic"}}};

}  // namespace

TEST(AutoStop, NoCallStopsOnlyForSilence) {
    AutoStop stop(t0);
    stop.observeCalls({}, at(1s));
    EXPECT_EQ(stop, AutoStop(t0));
    EXPECT_EQ(stop.decide(at(899s)), std::nullopt);
    EXPECT_EQ(stop.decide(at(900s)), StopReason::silence);
    stop.heardMic(0.5f, at(600s));
    EXPECT_EQ(stop.decide(at(1499s)), std::nullopt);
    EXPECT_EQ(stop.decide(at(1500s)), StopReason::silence);
}

TEST(AutoStop, CallEndsThirtySecondsAfterTheLaterOfItsEndAndItsSound) {
    AutoStop stop(t0);
    stop.observeCalls(inCall, at(10s));
    EXPECT_EQ(stop.decide(at(500s)), std::nullopt);
    stop.observeCalls({}, at(100s));
    EXPECT_EQ(stop.callGoneAt, at(100s));
    stop.heardSystem(0.5f, at(110s));
    EXPECT_EQ(stop.decide(at(139s)), std::nullopt);
    EXPECT_EQ(stop.decide(at(140s)), StopReason::callEnded);
    // The user's own voice does not prolong the call.
    stop.heardMic(0.9f, at(135s));
    EXPECT_EQ(stop.decide(at(140s)), StopReason::callEnded);
}

TEST(AutoStop, CallComingBackClearsTheEnd) {
    AutoStop stop(t0);
    stop.observeCalls(inCall, at(0s));
    stop.observeCalls({}, at(100s));
    stop.observeCalls(inCall, at(120s));
    EXPECT_EQ(stop.callGoneAt, std::nullopt);
    EXPECT_EQ(stop.decide(at(200s)), std::nullopt);
    stop.observeCalls({}, at(300s));
    stop.observeCalls({}, at(310s));  // a second empty list keeps the first end
    EXPECT_EQ(stop.callGoneAt, at(300s));
    EXPECT_EQ(stop.decide(at(329s)), std::nullopt);
    EXPECT_EQ(stop.decide(at(330s)), StopReason::callEnded);
}

TEST(AutoStop, DecisionOrder) {
    struct Case {
        std::chrono::seconds callGoneAgo;
        std::optional<StopReason> answer;
    };
    // No sound for 1,000 s in both cases.
    const Case cases[] = {{10s, StopReason::silence}, {40s, StopReason::callEnded}};
    for (const Case& c : cases) {
        const Date now = at(1000s);
        AutoStop stop(t0);
        stop.observeCalls(inCall, at(0s));
        stop.observeCalls({}, now - c.callGoneAgo);
        EXPECT_EQ(stop.decide(now), c.answer);
    }
}

TEST(AutoStop, SoundThresholdIsStrict) {
    AutoStop stop(t0);
    for (int s = 0; s <= 900; s += 100) {
        stop.heardMic(0.1f, at(std::chrono::seconds(s)));
        stop.heardSystem(0.1f, at(std::chrono::seconds(s)));
    }
    stop.heardSystem(std::nanf(""), at(500s));
    EXPECT_EQ(stop.lastSystemSound, std::nullopt);
    EXPECT_EQ(stop.decide(at(900s)), StopReason::silence);
}

TEST(AutoStop, EarlierSystemReadingMovesNothingBack) {
    AutoStop stop(t0);
    stop.heardSystem(0.5f, at(200s));
    stop.heardSystem(0.5f, at(100s));
    EXPECT_EQ(stop.lastSound, at(200s));
    EXPECT_EQ(stop.lastSystemSound, at(200s));
}

TEST(AutoStop, ResumedValueForgetsTheEarlierCall) {
    AutoStop before(t0);
    before.observeCalls(inCall, at(0s));
    AutoStop resumed(at(500s));
    resumed.observeCalls({}, at(510s));
    EXPECT_FALSE(resumed.hadCall);
    EXPECT_EQ(resumed.callGoneAt, std::nullopt);
    EXPECT_EQ(resumed.decide(at(1399s)), std::nullopt);
    EXPECT_EQ(resumed.decide(at(1400s)), StopReason::silence);
}

TEST(AutoStop, ClockSetBackNeverStops) {
    AutoStop stop(at(1000s));
    stop.observeCalls(inCall, at(1000s));
    stop.observeCalls({}, at(1000s));
    EXPECT_EQ(stop.decide(at(0s)), std::nullopt);
}
