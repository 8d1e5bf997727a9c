// Under AddressSanitizer, a read past a node list into the next list of its chunk, before it, or of a list
// freed while its chunk lives is reported, as the sanitizer reports it for a list of its own heap.
#include "tessaline/inline_parser.hpp"
#include "tessaline/node_arena.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace tessaline {
namespace {

[[gnu::noinline]] char peek(const void* p) {
    return *static_cast<const volatile char*>(p);
}

TEST(ParseArenaGuardsDeathTest, ReadsOutsideAListHeldInAChunkAreReported) {
    if (!node_arena::poisons()) GTEST_SKIP() << "the arena poisons under AddressSanitizer alone";
    const ExtensionRegistry& registry = ExtensionRegistry::empty();
    // Two lists cut one after the other from one chunk, with a third between them freed.
    const node_arena::Scope arena;
    const InlineNodes before = InlineParser::parse(u"*one* and **two** `three`", registry);
    InlineNodes freed = InlineParser::parse(u"[four](five) *six*", registry);
    const InlineNodes after = InlineParser::parse(u"_seven_ eight", registry);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(freed.empty());
    ASSERT_FALSE(after.empty());
    const auto* end = reinterpret_cast<const char*>(before.data() + before.capacity());
    const auto* start = reinterpret_cast<const char*>(after.data());
    const auto* gone = reinterpret_cast<const char*>(freed.data());
    InlineNodes().swap(freed);
    // The lists are adjacent in the chunk (nothing a sanitizer knows of lies between them).
    ASSERT_LT(end, start);
    ASSERT_LT(start - end, std::ptrdiff_t(16 * 1024));

    struct Case {
        const char* what;
        const char* at;
    };
    const Case cases[] = {
        {"the first byte of the item past the first list", end},
        {"the last byte of the item past the first list", end + sizeof(InlineNode) - 1},
        {"the byte before the last list", start - 1},
        {"the item before the last list", start - sizeof(InlineNode)},
        {"the first item of the freed list", gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(peek(c.at), "AddressSanitizer: use-after-poison");
    }
    // The lists' own bytes read as ever, to the last.
    peek(end - 1);
    peek(start);
    EXPECT_EQ(after.front().kind, InlineNode::Kind::Emphasis);
}

}  // namespace
}  // namespace tessaline
