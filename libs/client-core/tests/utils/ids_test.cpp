#include "utils/ids.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ids = client_core::utils::ids;

TEST(NewId, IsLowerCaseHyphenatedVersion7) {
    const std::string id = ids::new_id();
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '7');
    EXPECT_TRUE(id[19] == '8' || id[19] == '9' || id[19] == 'a' || id[19] == 'b') << id;
    for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-') << id;
    auto parsed = ids::parse_uuid(id);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ids::uuid_version(*parsed), 7);
    EXPECT_EQ(ids::format_uuid(*parsed), id);
}

TEST(NewId, StrictlyIncreasesWithinOneMillisecond) {
    std::string previous = ids::new_id();
    for (int i = 0; i < 100000; ++i) {
        std::string next = ids::new_id();
        ASSERT_LT(previous, next);
        previous = std::move(next);
    }
}

TEST(ParseUuid, AcceptedAndRefusedForms) {
    const std::string canonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"67e55044-10b1-426f-9247-bb680e5fe0c8", true},
        {"67E55044-10B1-426F-9247-BB680E5FE0C8", true},
        {"67e5504410b1426f9247bb680e5fe0c8", true},
        {"{67e55044-10b1-426f-9247-bb680e5fe0c8}", true},
        {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8", true},
        {"67e55044-10b1-426f-9247-bb680e5fe0c", false},
        {"67e55044-10b1-426f-9247-bb680e5fe0cg", false},
        {"67e55044_10b1-426f-9247-bb680e5fe0c8", false},
        {"{67e55044-10b1-426f-9247-bb680e5fe0c8", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto parsed = ids::parse_uuid(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        if (parsed) {
            EXPECT_EQ(ids::format_uuid(*parsed), canonical) << c.text;
        }
    }
}

TEST(Spellings, GivenLowerUpperWithFullCaseMapping) {
    EXPECT_EQ(ids::spellings("AbC-d"), (std::array<std::string, 3>{"AbC-d", "abc-d", "ABC-D"}));
    EXPECT_EQ(ids::spellings("abc"), (std::array<std::string, 3>{"abc", "abc", "ABC"}));
    // Full mappings, not ASCII only: ß upper-cases to SS, Σ lower-cases to σ/ς.
    EXPECT_EQ(ids::spellings("straße")[2], "STRASSE");
    EXPECT_EQ(ids::spellings("ÉCOLE")[1], "école");
}
