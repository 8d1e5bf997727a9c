// The PKCE pair: RFC 7636's example, the form of generated pairs, and the registry's values.
#include "Account/PKCE.hpp"
#include "Base/IssueReporting.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
#include <vector>

namespace {

bool isBase64URL(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

}  // namespace

// RFC 7636, Appendix B: the 32 octets, their verifier and its S256 challenge.
TEST(PKCEGenerate, MatchesTheExampleOfRfc7636) {
    const std::vector<unsigned char> octets = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                               125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                               191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    std::size_t asked = 0;
    const PKCE pair = PKCE::generate([&](std::size_t count) {
        asked = count;
        return octets;
    });
    EXPECT_EQ(asked, 32u);
    EXPECT_EQ(pair.verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(pair.challenge, "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(PKCEGenerate, PairsAreFreshUnpaddedBase64URLAndTheChallengeIsS256OfTheVerifier) {
    const PKCE first = PKCE::generate();
    const PKCE second = PKCE::generate();
    EXPECT_NE(first.verifier, second.verifier);
    for (const PKCE& pair : {first, second}) {
        EXPECT_EQ(pair.verifier.size(), 43u);
        EXPECT_EQ(pair.challenge.size(), 43u);
        EXPECT_TRUE(isBase64URL(pair.verifier)) << pair.verifier;
        EXPECT_TRUE(isBase64URL(pair.challenge)) << pair.challenge;
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(pair.verifier.data()), pair.verifier.size(), digest);
        EXPECT_EQ(pair.challenge, PKCE::base64URL(digest));
    }
}

TEST(PKCEBase64URL, EncodesEveryTailLengthWithoutPadding) {
    const unsigned char bytes[] = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(PKCE::base64URL(std::span(bytes, 0)), "");
    EXPECT_EQ(PKCE::base64URL(std::span(bytes, 1)), "-w");
    EXPECT_EQ(PKCE::base64URL(std::span(bytes, 2)), "-_8");
    EXPECT_EQ(PKCE::base64URL(std::span(bytes, 3)), "-_-_");
}

TEST(PKCEKeyValues, TheLiveValueMakesPairsAndTheTestValueReportsPkce) {
    EXPECT_EQ(PKCEKey::liveValue()().verifier.size(), 43u);

    IssueReporting::Capture issues;
    const PKCE pair = PKCEKey::testValue()();
    EXPECT_EQ(pair, PKCE{});
    EXPECT_EQ(issues.issues(), std::vector<std::string>{"Unimplemented: pkce"});
}
