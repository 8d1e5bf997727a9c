// Bytes across the core's C interface: expected byte vectors (hexadecimal, big-endian numbers, counted
// texts, concatenation), whole-buffer decoding failures, and core buffers made and released as the
// application makes them, with a fresh call status each.
#pragma once

#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::abi_bytes {

using Bytes = std::vector<std::uint8_t>;

// "00 0A,ff" → {0x00, 0x0A, 0xFF}: pairs of hex digits; blanks and commas are ignored.
inline Bytes hex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    Bytes out;
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ',') continue;
        if (high < 0) {
            high = digit(c);
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + digit(c)));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

inline Bytes be(std::uint64_t v, int width) {
    Bytes out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}
inline Bytes be32(std::int64_t v) {
    return be(static_cast<std::uint64_t>(v), 4);
}
inline Bytes be64(std::int64_t v) {
    return be(static_cast<std::uint64_t>(v), 8);
}
inline Bytes be64u(std::uint64_t v) {
    return be(v, 8);
}

// A text's bare bytes.
inline Bytes raw(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A text inside a value: its byte count, then its bytes.
inline Bytes text(std::string_view s) {
    Bytes out = be32(static_cast<std::int64_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The failure of reading the bytes as one whole T; a failed test when they read.
template <typename T>
core_export::codec::DecodeError decode_failure(const Bytes& bytes, core_export::codec::Side side) {
    try {
        (void)core_export::codec::read_whole<T>(bytes.data(), bytes.size(), side);
    } catch (const core_export::codec::DecodeError& e) {
        return e;
    }
    ADD_FAILURE() << "the bytes read as a value";
    return {};
}

// A core buffer holding a copy of the bytes.
inline CoreBuffer buffer(const Bytes& bytes) {
    CoreCallStatus status{};
    CoreBuffer b = core_export_buffer_from_bytes(
        CoreForeignBytes{static_cast<std::int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data()},
        &status);
    EXPECT_EQ(status.code, 0);
    return b;
}
// A text argument: its bare bytes.
inline CoreBuffer text_arg(std::string_view s) {
    return buffer(raw(s));
}

// The buffer's bytes; the buffer is released.
inline Bytes take(CoreBuffer b) {
    Bytes out(b.data, b.data + b.len);
    CoreCallStatus status{};
    core_export_buffer_free(b, &status);
    EXPECT_EQ(status.code, 0);
    return out;
}
inline std::string take_text(CoreBuffer b) {
    const Bytes bytes = take(b);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace client_core::abi_bytes
