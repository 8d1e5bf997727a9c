// The sign-in link reader: which addresses are sign-in links, which code and state they carry.
#include "Account/SignInLink.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LinkCase {
    const char* name;
    const char* link;
    std::optional<std::string> code;
};

const LinkCase kLinkCases[] = {
    {"canonical", "pelmoset://sign-in?code=abc", "abc"},
    {"path, other items and fragment are not examined", "pelmoset://sign-in/extra/path?state=1&code=abc#frag",
     "abc"},
    {"port and user are not examined", "pelmoset://someone@sign-in:8080?code=abc", "abc"},
    {"wrong host", "pelmoset://invite?code=abc", std::nullopt},
    {"other scheme", "https://sign-in?code=abc", std::nullopt},
    {"scheme in upper case", "PELMOSET://sign-in?code=abc", std::nullopt},
    {"scheme in mixed case", "Pelmoset://sign-in?code=abc", std::nullopt},
    {"host in upper case", "pelmoset://SIGN-IN?code=abc", std::nullopt},
    {"percent-encoded host is not decoded", "pelmoset://%73ign-in?code=abc", std::nullopt},
    {"no query", "pelmoset://sign-in", std::nullopt},
    {"empty query", "pelmoset://sign-in?", std::nullopt},
    {"no code item", "pelmoset://sign-in?other=1", std::nullopt},
    {"without the two slashes there is no host", "pelmoset:sign-in?code=abc", std::nullopt},
    {"first code empty, a later one ignored", "pelmoset://sign-in?code=&code=abc", std::nullopt},
    {"first code without value, a later one ignored", "pelmoset://sign-in?code&code=abc", std::nullopt},
    {"item name compared exactly", "pelmoset://sign-in?Code=abc", std::nullopt},
    {"first of two codes", "pelmoset://sign-in?code=one&code=two", "one"},
    {"percent-encoded plus", "pelmoset://sign-in?code=a%2Bb", "a+b"},
    {"plus stays a plus", "pelmoset://sign-in?code=a+b", "a+b"},
    {"space and a letter outside ASCII", "pelmoset://sign-in?code=a%20b%C3%A9", "a b\xC3\xA9"},
    {"encoded equals sign in a value", "pelmoset://sign-in?code=a%3Db", "a=b"},
    {"equals sign inside a value", "pelmoset://sign-in?code=a=b", "a=b"},
    {"a code in the fragment does not count", "pelmoset://sign-in#?code=abc", std::nullopt},
    {"broken percent sequence", "pelmoset://sign-in?code=a%2", std::nullopt},
    {"percent sequence that is not UTF-8", "pelmoset://sign-in?code=%FF", std::nullopt},
    {"a space is no address", "pelmoset://sign-in?code=a b", std::nullopt},
    {"a percent-encoded NUL", "pelmoset://sign-in?code=abc%00evil", std::nullopt},
    {"a NUL in another item", "pelmoset://sign-in?code=abc&x=%00", std::nullopt},
    {"empty text", "", std::nullopt},
    {"no scheme", "//sign-in?code=abc", std::nullopt},
};

}  // namespace

TEST(SignInLinkCode, ReadsTheFirstCodeOfExactSignInLinksOnly) {
    for (const LinkCase& c : kLinkCases) {
        EXPECT_EQ(SignInLink::code(std::string(c.link)), c.code) << c.name << ": " << c.link;
    }
}

TEST(SignInLinkState, ReadsTheStateOfASignInLinkTheSameWay) {
    EXPECT_EQ(SignInLink::state("pelmoset://sign-in?code=abc&state=s-1_x"), "s-1_x");
    EXPECT_EQ(SignInLink::state("pelmoset://sign-in?state=first&state=second&code=abc"), "first");
    EXPECT_EQ(SignInLink::state("pelmoset://sign-in?code=abc"), std::nullopt);
    EXPECT_EQ(SignInLink::state("pelmoset://sign-in?code=abc&state="), std::nullopt);
    EXPECT_EQ(SignInLink::state("pelmoset://invite?token=t&state=s"), std::nullopt);
    EXPECT_EQ(SignInLink::state("PELMOSET://sign-in?code=abc&state=s"), std::nullopt);
}
