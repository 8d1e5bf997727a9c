#include "utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace protocol::utf8 {
namespace {

constexpr std::uint64_t kHigh = 0x8080808080808080ull;

struct Lead {
    std::size_t length = 0;  // 0: the byte leads no sequence
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // bounds of the second byte
};

// Unicode's table of well-formed byte sequences, by their first byte.
Lead lead(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    return {};
}

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// How the sequence at `rest` fails (it is known to be ill-formed or cut short).
std::size_t fault_length(std::string_view rest) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(rest[k]); };
    Lead l = lead(byte(0));
    if (l.length == 0) return 1;
    if (rest.size() < 2) return 0;
    if (byte(1) < l.low || byte(1) > l.high) return 1;
    for (std::size_t k = 2; k < l.length; ++k) {
        if (rest.size() <= k) return 0;
        if (!continuation(byte(k))) return k;
    }
    return 1;  // not reached for an ill-formed sequence
}

}  // namespace

std::size_t sequence_length(std::string_view rest) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(rest[k]); };
    Lead l = lead(byte(0));
    if (l.length == 0 || rest.size() < l.length) return 0;
    if (byte(1) < l.low || byte(1) > l.high) return 0;
    for (std::size_t k = 2; k < l.length; ++k) {
        if (!continuation(byte(k))) return 0;
    }
    return l.length;
}

std::size_t ascii_prefix(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= n) {
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
        i += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= n) {
            std::uint64_t a;
            std::memcpy(&a, p + i, 8);
            if (std::uint64_t high = a & kHigh)
                return i + static_cast<std::size_t>(std::countr_zero(high)) / 8;
            i += 8;
        }
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

std::optional<Fault> first_fault(std::string_view text) {
    std::size_t i = 0;
    for (;;) {
        i += ascii_prefix(text.substr(i));
        if (i == text.size()) return std::nullopt;
        std::string_view rest = text.substr(i);
        std::size_t length = sequence_length(rest);
        if (length == 0) return Fault{i, fault_length(rest)};
        i += length;
    }
}

}  // namespace protocol::utf8
