// The hashing of interface values: fields are fed in declaration order, texts by content, floats by their
// bits with both zeros alike, optionals as a presence marker and the value, sequences as their count and
// elements. Equal values therefore hash alike.
#pragma once

#include "core_export/codec.hpp"
#include "utils/time.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace client_core {

class RecordHasher {
  public:
    RecordHasher& feed(std::uint64_t v) {
        // 64-bit FNV-1a over the value's eight bytes, most significant first.
        for (int shift = 56; shift >= 0; shift -= 8) {
            state_ ^= (v >> shift) & 0xFF;
            state_ *= 0x100000001B3ull;
        }
        return *this;
    }
    template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>) RecordHasher& operator()(T v) {
        if constexpr (std::is_enum_v<T>)
            return feed(static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(v)));
        else
            return feed(static_cast<std::uint64_t>(v));
    }
    RecordHasher& operator()(double v) { return feed(v == 0 ? 0 : std::bit_cast<std::uint64_t>(v)); }
    RecordHasher& operator()(float v) { return (*this)(static_cast<double>(v)); }
    RecordHasher& operator()(std::string_view s) {
        feed(s.size());
        for (unsigned char c : s) {
            state_ ^= c;
            state_ *= 0x100000001B3ull;
        }
        return *this;
    }
    RecordHasher& operator()(const std::string& s) { return (*this)(std::string_view(s)); }
    template <typename T>
    RecordHasher& operator()(const std::optional<T>& v) {
        if (!v) return feed(0);
        feed(1);
        return (*this)(*v);
    }
    template <typename T>
    RecordHasher& operator()(const std::vector<T>& v) {
        feed(v.size());
        for (const T& e : v) (*this)(e);
        return *this;
    }
    // Instants and spans by their value.
    RecordHasher& operator()(const utils::Timestamp& t) {
        return feed(static_cast<std::uint64_t>(t.seconds)).feed(t.nanos);
    }
    RecordHasher& operator()(const utils::Duration& d) { return feed(d.seconds).feed(d.nanos); }
    // A nested record or an enumeration value with a hash of its own.
    template <typename T>
    requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>) && requires(const T& t) { std::hash<T>{}(t); }
    RecordHasher& operator()(const T& v) { return feed(std::hash<T>{}(v)); }

    std::size_t value() const { return static_cast<std::size_t>(state_); }

  private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

}  // namespace client_core

// std::hash<Type> feeding the listed fields in order. Use at global scope with a qualified type.
#define CLIENT_CORE_RECORD_HASH(Type, ...)            \
    template <>                                       \
    struct std::hash<Type> {                          \
        std::size_t operator()(const Type& v) const { \
            ::client_core::RecordHasher h;            \
            CLIENT_CORE_HASH_FIELDS(v, __VA_ARGS__)   \
            return h.value();                         \
        }                                             \
    };
#define CLIENT_CORE_HASH_FIELD(v, f) h(v.f);
#define CLIENT_CORE_HASH_FIELDS(v, ...) CORE_CODEC_FOR_EACH(CLIENT_CORE_HASH_FIELD, v, __VA_ARGS__)
