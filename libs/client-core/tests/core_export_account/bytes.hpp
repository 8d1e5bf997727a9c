// Values encoded and decoded as whole buffers, and calls of the C entry points as the application makes
// them (a fresh status per call, results and error buffers copied out and released).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"
#include "support/abi_bytes.hpp"

namespace client_core::core_export_account_tests {

using abi_bytes::buffer;
using abi_bytes::decode_failure;
using abi_bytes::hex;
using abi_bytes::take;
using abi_bytes::text_arg;

template <typename T>
std::vector<std::uint8_t> encode(const T& value) {
    core_export::codec::Writer w;
    core_export::codec::put(w, value);
    return w.take();
}

// The value that fills the whole buffer.
template <typename T>
T decode(const std::vector<std::uint8_t>& bytes, core_export::codec::Side side) {
    return core_export::codec::read_whole<T>(bytes.data(), bytes.size(), side);
}

// An encoded argument.
template <typename T>
CoreBuffer value_arg(const T& value) {
    return buffer(encode(value));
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
