#include "Account/PKCE.hpp"

#include <feature/dependencies.hpp>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kVerifierBytes = 32;

}  // namespace

std::vector<unsigned char> PKCE::randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count, 0);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        std::fputs("pelmoset: the system's random source failed; no sign-in secret can be made\n", stderr);
        std::abort();
    }
    return bytes;
}

std::string PKCE::base64URL(std::span<const unsigned char> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(value >> 18) & 63]);
        out.push_back(kAlphabet[(value >> 12) & 63]);
        out.push_back(kAlphabet[(value >> 6) & 63]);
        out.push_back(kAlphabet[value & 63]);
    }
    const std::size_t left = bytes.size() - i;
    if (left == 1) {
        const unsigned value = bytes[i] << 16;
        out.push_back(kAlphabet[(value >> 18) & 63]);
        out.push_back(kAlphabet[(value >> 12) & 63]);
    } else if (left == 2) {
        const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out.push_back(kAlphabet[(value >> 18) & 63]);
        out.push_back(kAlphabet[(value >> 12) & 63]);
        out.push_back(kAlphabet[(value >> 6) & 63]);
    }
    return out;
}

PKCE PKCE::generate(const ByteSource& bytes) {
    const std::vector<unsigned char> random = bytes(kVerifierBytes);
    if (random.size() != kVerifierBytes) {
        std::fputs("pelmoset: the random source gave too few bytes for a sign-in secret\n", stderr);
        std::abort();
    }
    std::string verifier = base64URL(random);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    std::string challenge = base64URL(digest);
    return PKCE{std::move(verifier), std::move(challenge)};
}

PKCE PKCE::generate() {
    return generate(&PKCE::randomBytes);
}

PKCEKey::Value PKCEKey::liveValue() {
    return [] { return PKCE::generate(); };
}

PKCEKey::Value PKCEKey::testValue() {
    return feature::unimplemented<PKCE()>("pkce");
}
