// Records read and written on the application's side of the shared byte layouts.
#pragma once

#include "core_export/codec.hpp"
#include "support/abi_bytes.hpp"

namespace client_core::test {

template <typename T>
T lift(const abi_bytes::Bytes& b) {
    return core_export::codec::read_whole<T>(b.data(), b.size(), core_export::codec::Side::App);
}
template <typename T>
abi_bytes::Bytes lower(const T& v) {
    return core_export::codec::write_whole(v, core_export::codec::Side::App);
}
// How reading the bytes as a whole T fails; a failed test when they read.
template <typename T>
core_export::codec::DecodeError::Kind lift_failure(const abi_bytes::Bytes& b) {
    return abi_bytes::decode_failure<T>(b, core_export::codec::Side::App).kind;
}

}  // namespace client_core::test
