// The microphone input resolution.
#include "Recording/InputResolution.hpp"

#include <gtest/gtest.h>

TEST(InputResolution, Rule) {
    const AudioInputDevice a{"A", "Desk"}, b{"B", "Headset"};
    const CallInput usingB{1, "us.zoom.xos", "Zoom", {"B"}};
    const CallInput usingGone{2, "com.hnc.Discord", "Discord", {"X"}};
    struct Case {
        const char* name;
        InputChoice choice;
        std::vector<AudioInputDevice> inputs;
        std::vector<CallInput> calls;
        std::optional<std::string> defaultUID;
        std::optional<AudioInputDevice> answer;
    };
    const Case cases[] = {
        {"chosen present", InputChoice::device("A"), {a, b}, {usingB}, "B", a},
        {"automatic follows the call", InputChoice::automatic(), {a, b}, {usingB}, "A", b},
        {"chosen gone, default", InputChoice::device("C"), {a, b}, {}, "A", a},
        {"absent call input skipped", InputChoice::automatic(), {a, b}, {usingGone, usingB}, "A", b},
        {"no inputs", InputChoice::device("A"), {}, {usingB}, "A", std::nullopt},
        {"default absent", InputChoice::automatic(), {a, b}, {}, "Z", std::nullopt},
        {"no default", InputChoice::automatic(), {a, b}, {}, std::nullopt, std::nullopt},
        {"empty uid is a uid",
         InputChoice::device(""),
         {AudioInputDevice{"", "Blank"}, a},
         {},
         "A",
         AudioInputDevice{"", "Blank"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveInput(c.choice, c.inputs, c.calls, c.defaultUID), c.answer) << c.name;
}

TEST(InputResolution, ChoiceEquality) {
    EXPECT_EQ(InputChoice::device("A"), InputChoice::device("A"));
    EXPECT_NE(InputChoice::device("A"), InputChoice::device("B"));
    EXPECT_NE(InputChoice::device(""), InputChoice::automatic());
    EXPECT_EQ(InputChoice{}, InputChoice::automatic());
}
