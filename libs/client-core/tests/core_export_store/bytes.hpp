// Builders of expected byte vectors: big-endian numbers, counted texts and concatenation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace core_export_store_test {

using Bytes = std::vector<std::uint8_t>;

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

}  // namespace core_export_store_test
