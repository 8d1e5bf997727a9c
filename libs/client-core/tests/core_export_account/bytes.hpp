// Byte vectors written in hexadecimal, values encoded and decoded as whole buffers, and calls of the C
// entry points as the application makes them (argument buffers made by the core, a fresh status per call,
// results and error buffers copied out and released).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"

namespace client_core::core_export_account_tests {

// "00 0A,ff" → {0x00, 0x0A, 0xFF}: pairs of hex digits; blanks and commas are ignored.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    std::vector<std::uint8_t> out;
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

template <typename T>
std::vector<std::uint8_t> encode(const T& value) {
    core_export::codec::Writer w;
    core_export::codec::put(w, value);
    return w.take();
}

// The value that fills the whole buffer.
template <typename T>
T decode(const std::vector<std::uint8_t>& bytes, core_export::codec::Side side) {
    core_export::codec::Reader r(bytes.data(), bytes.size(), side);
    T value = core_export::codec::get<T>(r);
    r.finish();
    return value;
}

// The failure of reading the buffer as a whole T; a failed test when it reads.
template <typename T>
core_export::codec::DecodeError decode_failure(const std::vector<std::uint8_t>& bytes,
                                               core_export::codec::Side side) {
    try {
        (void)decode<T>(bytes, side);
    } catch (const core_export::codec::DecodeError& e) {
        return e;
    }
    ADD_FAILURE() << "the bytes read as a value";
    return {};
}

// A core buffer holding a copy of the bytes.
inline CoreBuffer buffer(const std::vector<std::uint8_t>& bytes) {
    CoreCallStatus status{};
    CoreBuffer b = core_export_buffer_from_bytes(
        CoreForeignBytes{static_cast<std::int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data()},
        &status);
    EXPECT_EQ(status.code, 0);
    return b;
}
// A text argument: its bare bytes.
inline CoreBuffer text_arg(std::string_view s) {
    return buffer(std::vector<std::uint8_t>(s.begin(), s.end()));
}
// An encoded argument.
template <typename T>
CoreBuffer value_arg(const T& value) {
    return buffer(encode(value));
}

// The buffer's bytes; the buffer is released.
inline std::vector<std::uint8_t> take(CoreBuffer b) {
    std::vector<std::uint8_t> out(b.data, b.data + b.len);
    CoreCallStatus status{};
    core_export_buffer_free(b, &status);
    EXPECT_EQ(status.code, 0);
    return out;
}

// How a call ended: its status code, the error buffer's bytes for codes 1 and 2, and a buffer result's bytes.
struct Ended {
    int code = 0;
    std::vector<std::uint8_t> error;
    std::vector<std::uint8_t> result;
    std::string message() const { return std::string(error.begin(), error.end()); }
};

// Runs one entry point with a fresh status: f(CoreCallStatus*) returns nothing or a CoreBuffer.
template <typename F>
Ended call(F&& f) {
    CoreCallStatus status{};
    Ended ended;
    if constexpr (std::is_void_v<decltype(f(&status))>) {
        f(&status);
    } else {
        ended.result = take(f(&status));
    }
    ended.code = status.code;
    if (status.code != 0) ended.error = take(status.error_buf);
    return ended;
}

}  // namespace client_core::core_export_account_tests
