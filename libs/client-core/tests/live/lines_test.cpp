#include "live/lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace client_core::live;

namespace {

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();

LiveEvent partial(std::string text, double start = 0, double end = 0) {
    return {LiveEvent::Partial{std::move(text), start, end}};
}

LiveEvent final_result(std::string text, double start = 0, double end = 0,
                       std::optional<std::string> language = std::nullopt,
                       std::optional<float> confidence = std::nullopt) {
    return {LiveEvent::Final{std::move(text), std::move(language), confidence, start, end}};
}

}  // namespace

TEST(Timeline, MapsStreamPositionsThroughMarks) {
    Timeline t(96000);
    EXPECT_EQ(t.to_meeting(0), 96000u);
    EXPECT_EQ(t.to_meeting(48000), 144000u);

    t.mark(48000, 200000);
    EXPECT_EQ(t.to_meeting(48000), 200000u);
    EXPECT_EQ(t.to_meeting(47999), 143999u);
    EXPECT_EQ(t.to_meeting(48010), 200010u);

    t.mark(48000, 300000);  // same position: replaced
    EXPECT_EQ(t.marks().size(), 2u);
    EXPECT_EQ(t.to_meeting(48000), 300000u);

    t.mark(96000, 500000);
    EXPECT_EQ(t.to_meeting(95999), 347999u);
    EXPECT_EQ(t.to_meeting(96001), 500001u);
}

TEST(Timeline, PositionBeforeEveryMarkAndSaturation) {
    Timeline t(10);
    t.mark(0, 50);  // replaces the first mark
    EXPECT_EQ(t.to_meeting(0), 50u);

    Timeline late(max64 - 5);
    EXPECT_EQ(late.to_meeting(5), max64);
    EXPECT_EQ(late.to_meeting(max64), max64);
}

TEST(SecondsToPosition, RoundsHalvesAwayAndClamps) {
    struct Case {
        double seconds;
        std::uint64_t position;
    };
    const Case cases[] = {
        {0.0, 0},           {-0.2, 0},
        {std::nan(""), 0},  {-std::numeric_limits<double>::infinity(), 0},
        {1.0, 48000},       {1.00001, 48000},  // 48,000.48
        {1.0000125, 48001},                    // 48,000.6
        {0.5 / 48000, 1},                      // exactly half a sample
        {1e30, max64},      {std::numeric_limits<double>::infinity(), max64},
    };
    for (const Case& c : cases) EXPECT_EQ(seconds_to_position(c.seconds), c.position) << c.seconds;
}

TEST(LineState, PartialsAndTheirFinalShareANumber) {
    const Timeline timeline(96000);
    LineState state{7, Channel::System, false};

    auto a = state.line(timeline, partial(" hello ", 1.0, 1.5));
    auto b = state.line(timeline, partial("hello there", 1.0, 2.0));
    auto c = state.line(timeline, final_result("  hello there. ", -0.2, 2.0, "en", 0.9f));
    auto d = state.line(timeline, partial("next", 2.0, 2.5));
    ASSERT_TRUE(a && b && c && d);

    EXPECT_EQ(*a, (LiveLine{"hello", std::nullopt, std::nullopt, 7, 144000, 168000, false}));
    EXPECT_EQ(*b, (LiveLine{"hello there", std::nullopt, std::nullopt, 7, 144000, 192000, false}));
    EXPECT_EQ(*c, (LiveLine{"hello there.", "en", 0.9f, 7, 96000, 192000, true}));
    EXPECT_EQ(d->line_seq, 8u);
    EXPECT_FALSE(d->committed);
    EXPECT_TRUE(state.pending);
    EXPECT_EQ(state.next, 8u);
}

TEST(LineState, EmptyResults) {
    const Timeline timeline(0);
    LineState state{3, Channel::Mic, false};

    // An empty partial with nothing showing gives no line.
    EXPECT_FALSE(state.line(timeline, partial("   ")));

    ASSERT_TRUE(state.line(timeline, partial("um", 0.5, 0.6)));
    auto cleared = state.line(timeline, partial(" \t", 0.5, 0.9));
    ASSERT_TRUE(cleared);
    EXPECT_EQ(*cleared, (LiveLine{"", std::nullopt, std::nullopt, 3, 0, 0, false}));
    EXPECT_FALSE(state.pending);
    EXPECT_FALSE(state.line(timeline, partial("")));
    EXPECT_EQ(state.next, 3u);

    // An empty final still uses up a number.
    auto empty_final = state.line(timeline, final_result(" ", 1.0, 2.0, "de", 0.2f));
    ASSERT_TRUE(empty_final);
    EXPECT_EQ(*empty_final, (LiveLine{"", "de", 0.2f, 3, 48000, 96000, true}));
    auto next = state.line(timeline, final_result("ok", 2.0, 2.5));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->line_seq, 4u);
    EXPECT_EQ(state.next, 5u);
}

TEST(LineState, MapsTimesAcrossAGap) {
    Timeline timeline(0);
    timeline.mark(48000, 480000);  // audio after the first second resumed ten seconds later
    LineState state{0, Channel::Mic, false};
    auto line = state.line(timeline, final_result("across", 0.5, 1.5));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->start_sample, 24000u);
    EXPECT_EQ(line->end_sample, 504000u);
}

TEST(SuspectFlags, MajorityRule) {
    const StoredTranscriptLine noise{Channel::Mic, 0, 0, 0, "ciao", std::nullopt, "it"};
    const StoredTranscriptLine fine{Channel::System, 1, 0, 0, "hello", 0.9f, "en"};
    struct Case {
        const char* name;
        std::vector<StoredTranscriptLine> lines;
        std::vector<bool> flags;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"two of three cleared", {noise, fine, noise}, {false, false, false}},
        {"one of three kept", {fine, noise, fine}, {false, true, false}},
        {"two of four kept", {noise, fine, fine, noise}, {true, false, false, true}},
        {"one of one cleared", {noise}, {false}},
        {"one of two kept", {fine, noise}, {false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(suspect_flags(c.lines), c.flags) << c.name;
}
