// The shared UTF-8 checker: well-formed sequences pass, the first ill-formed one is found with its
// length, wherever it stands after a run of ASCII (inside a word, at its edge, in the byte tail).
#include <gtest/gtest.h>

#include <string>

#include "utf8.hpp"

namespace {

using protocol::utf8::Fault;
using protocol::utf8::first_fault;

TEST(Utf8, WellFormedTextsPass) {
    for (std::string text :
         {std::string(), std::string("plain ascii"), std::string(100, 'a'),
          std::string("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), std::string("\x7f\x00", 2),
          std::string("\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\xe0\xa0\x80\xf0\x90\x80\x80")}) {
        EXPECT_FALSE(first_fault(text).has_value()) << text;
    }
}

TEST(Utf8, TheFirstFaultIsFoundWithItsLength) {
    struct Case {
        std::string name;
        std::string bad;
        std::size_t length;  // 0: cut short
    };
    const std::vector<Case> cases{
        {"a lone continuation byte", "\x80", 1},
        {"a byte that leads nothing", "\xff", 1},
        {"an overlong two-byte form", "\xc0\xaf", 1},
        {"an overlong three-byte form", "\xe0\x80\xaf", 1},
        {"a surrogate", "\xed\xa0\x80", 1},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", 1},
        {"a three-byte form broken at its third byte", "\xe2\x82(", 2},
        {"a four-byte form broken at its fourth byte", "\xf0\x9f\x98(", 3},
        {"a two-byte form cut short", "\xc3", 0},
        {"a four-byte form cut short", "\xf0\x9f\x98", 0},
    };
    // Where it stands: first, after an ASCII run inside the 16-byte step, after whole words, after a
    // character of more than one byte.
    for (const std::string& before : {std::string(), std::string(5, 'a'), std::string(16, 'b'),
                                      std::string(37, 'c'), std::string("\xc3\xa9") + std::string(20, 'd')}) {
        for (const Case& c : cases) {
            std::string text = before + c.bad + (c.length == 0 ? "" : std::string(20, 'z'));
            auto fault = first_fault(text);
            ASSERT_TRUE(fault.has_value()) << c.name << " after " << before.size();
            EXPECT_EQ(fault->index, before.size()) << c.name;
            EXPECT_EQ(fault->length, c.length) << c.name;
        }
    }
}

}  // namespace
