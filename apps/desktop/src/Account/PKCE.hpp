// The sign-in's PKCE pair (RFC 7636, S256): a random verifier that stays here until the code is redeemed,
// and the challenge derived from it that travels to the website. The registry entry `pkce` makes pairs.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct PKCE {
    std::string verifier;   // 43 characters of unpadded base64url over 32 random bytes
    std::string challenge;  // 43 characters: base64url of SHA-256 over the verifier's ASCII bytes

    bool operator==(const PKCE&) const = default;

    // Gives exactly the number of bytes asked for.
    using ByteSource = std::function<std::vector<unsigned char>(std::size_t count)>;

    // A new pair from the system's secure random source.
    static PKCE generate();
    // A pair from the given bytes (RFC 7636's example takes fixed ones).
    static PKCE generate(const ByteSource& bytes);
    // Bytes from OpenSSL's RAND_bytes. A random source that fails stops the process: no secret is ever made
    // from bytes it did not fill.
    static std::vector<unsigned char> randomBytes(std::size_t count);
    // RFC 4648 section 5 without padding: no "+", "/" or "=".
    static std::string base64URL(std::span<const unsigned char> bytes);
};

// The `pkce` entry: an operation that makes a new pair at every call.
struct PKCEKey {
    static constexpr const char* kKey = "pkce";
    using Value = std::function<PKCE()>;

    // PKCE::generate.
    static Value liveValue();
    // Reports "pkce" and answers an empty pair.
    static Value testValue();
};
