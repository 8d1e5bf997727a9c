#include "reminders/rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rules = client_core::reminders::rules;

TEST(DraftRules, DueDates) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2024-02-29", true},   // divisible by 4, not by 100
        {"2000-02-29", true},   // divisible by 400
        {"1900-02-29", false},  // divisible by 100, not by 400
        {"2023-02-29", false},  // not divisible by 4
        {"2023-02-28", true},     {"0000-01-01", true},  {"9999-12-31", true},      {"2024-04-30", true},
        {"2024-04-31", false},    {"2024-01-31", true},  {"2024-13-01", false},     {"2024-00-10", false},
        {"2024-01-00", false},    {"2024-1-05", false},  {"2024-01-5", false},      {"24-01-05", false},
        {"2024-01-05-01", false}, {"+024-01-05", false}, {"2024-01-05 ", false},    {" 2024-01-05", false},
        {"2024/01/05", false},    {"", false},           {"２０２４-01-05", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::is_due_date(c.text), c.ok) << c.text;
}

TEST(DraftRules, DueTimes) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"00:00", true}, {"23:59", true},   {"12:30", true},     {"24:00", false}, {"23:60", false},
        {"7:05", false}, {"07:5", false},   {"07:05:00", false}, {"0705", false},  {"07-05", false},
        {"", false},     {" 07:05", false}, {"-1:05", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::is_due_time(c.text), c.ok) << c.text;
}

TEST(DraftRules, UrgenciesAndColours) {
    EXPECT_TRUE(rules::is_urgency("low"));
    EXPECT_TRUE(rules::is_urgency("medium"));
    EXPECT_TRUE(rules::is_urgency("high"));
    for (const char* bad : {"High", "HIGH", "", " low", "urgent"})
        EXPECT_FALSE(rules::is_urgency(bad)) << bad;

    for (const char* good : {"jacinto", "verde", "ouro", "barro", "grafite"})
        EXPECT_TRUE(rules::is_list_color(good));
    for (const char* bad : {"Verde", " verde", "verde ", "azul", ""})
        EXPECT_FALSE(rules::is_list_color(bad)) << bad;
}

TEST(DraftRules, TrimsUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(rules::trim_white_space("  a b  "), "a b");
    EXPECT_EQ(rules::trim_white_space("\t\n\r a\n"), "a");
    // no-break space, em space, ideographic space, line separator
    EXPECT_EQ(rules::trim_white_space("\u00a0\u2003x\u3000\u2028"), "x");
    EXPECT_EQ(rules::trim_white_space("\u00a0 \u2003"), "");
    EXPECT_EQ(rules::trim_white_space(""), "");
    // zero-width space is not White_Space and stays
    EXPECT_EQ(rules::trim_white_space("\u200bx"), "\u200bx");
}

TEST(DraftRules, CountsScalarValuesAtTheLimits) {
    const std::string e_acute = "\u00e9";    // 2 bytes
    const std::string emoji = "\U0001F600";  // 4 bytes
    std::string at_limit;
    for (int i = 0; i < 199; ++i) at_limit += e_acute;
    at_limit += emoji;
    EXPECT_EQ(rules::scalar_count(at_limit), 200u);
    EXPECT_TRUE(rules::trimmed_within("  " + at_limit + "  ", 1, 200));
    EXPECT_FALSE(rules::trimmed_within(at_limit + "x", 1, 200));
    EXPECT_EQ(*rules::trimmed_within(" \u3000Ana ", 1, 200), "Ana");
    EXPECT_FALSE(rules::trimmed_within("   ", 1, 200));
    EXPECT_EQ(*rules::trimmed_within("   ", 0, 2000), "");
    // ill-formed UTF-8 is refused rather than stored
    EXPECT_FALSE(rules::trimmed_within("ab\xff", 0, 200));
    EXPECT_FALSE(rules::trimmed_within("\xc3", 0, 200));
}

TEST(DraftRules, Version7Identifiers) {
    EXPECT_EQ(*rules::canonical_v7("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(*rules::canonical_v7("{0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b}"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(*rules::canonical_v7("URN:uuid:0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(*rules::canonical_v7("0190a1b2c3d47e5f8a9b0c1d2e3f4a5b"),
              "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_FALSE(rules::canonical_v7("67e55044-10b1-426f-9247-bb680e5fe0c8"));  // version 4
    EXPECT_FALSE(rules::canonical_v7("not a uuid"));
    EXPECT_EQ(*client_core::reminders::canonical_id("67E55044-10B1-426F-9247-BB680E5FE0C8"),
              "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_EQ(client_core::reminders::canonical_id("67e55044-10b1-426f-9247").error().kind,
              client_core::reminders::ReminderError::Kind::InvalidId);
}

TEST(ListNameKey, FoldsCaseAccentsAndSpacing) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"Work", "work"},
        {"WÖRK", "work"},
        {"wörk", "work"},
        {"  Home  \t office ", "home office"},
        {"Home\u00a0\u2003office", "home office"},
        {"Café", "cafe"},
        {"ÀÁÂÃÄÅ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ Ý ÿ", "aaaaaa c eeee iiii n ooooo uuuu y y"},
        {"Straße", "straße"},
        {"Æble Ørsted þorn ð ÷", "æble ørsted þorn ð ÷"},
        {"Łódź", "łodź"},  // ó folds; ł and ź lie outside the folded block
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::list_name_key(c.name), c.key) << c.name;
    EXPECT_NE(rules::list_name_key("Straße"), rules::list_name_key("strasse"));
    EXPECT_EQ(rules::list_name_key("Trabalho"), rules::list_name_key(" TRABALHO "));
}
