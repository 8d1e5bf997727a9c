// What both sides of the interface derive from the operation table: the kinds of values in C signatures,
// the descriptors of operations and their arguments, the checksums and the contract version. Header-only.
#pragma once

#include "core_export/client_core_abi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace client_core::core_export::abi {

inline constexpr std::uint32_t kContractVersion = CORE_CONTRACT_VERSION;

// How a value travels in a C signature (operations.def).
enum class Kind {
    none,
    boolean,
    i8,
    u8,
    i16,
    u16,
    i32,
    u32,
    i64,
    u64,
    f32,
    f64,
    text,
    buf,
    handle,
    listener
};

// 16-bit checksum of a signature's text: FNV-1a over its bytes, the two halves folded together.
constexpr std::uint16_t checksum(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}

// A string literal as a template argument: the name an argument reports when it fails to decode.
template <std::size_t N>
struct Name {
    char text[N]{};
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Kind K, typename T, Name N>
struct Arg {
    static constexpr Kind kind = K;
    using type = T;
    static constexpr std::string_view name = N.view();
};

template <typename... A>
struct ArgList {
    static constexpr std::size_t size = sizeof...(A);
};

// Built with a leading marker so that an entry's arguments can be listed with leading commas.
struct ArgsBegin {};
template <typename Begin, typename... A>
struct ArgsOf {
    using type = ArgList<A...>;
};

// A trailing parameter that lets generated parameter lists end with a comma.
struct End {};
// The first argument of a generated call that has no object handle.
struct NoSelf {};

}  // namespace client_core::core_export::abi

// ----- Walking an entry's arguments -----
// Inside C++ consumers CORE_ARG(name, kind, Type) becomes the tuple (name, kind, Type), so an entry's args
// are a run of tuples. A walk applies one step to each tuple and stops at the (~, stop, ~) that ends it:
//     CORE_ABI_WALK_A_<mode> args (~, stop, ~)
// Each mode defines CORE_ABI_WALK_A_<mode> and CORE_ABI_WALK_B_<mode> as
//     #define CORE_ABI_WALK_A_m(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_B_m, <output for n, k, T>)
// (and B with A), alternating so that the preprocessor expands every tuple in turn.
#define CORE_ABI_TUPLE_ARG(name, kind, Type) (name, kind, Type)

#define CORE_ABI_STEP(kind, next, ...) CORE_ABI_STEP_##kind(next, __VA_ARGS__)
#define CORE_ABI_KEEP(next, ...) __VA_ARGS__ next
#define CORE_ABI_STOP(next, ...)
#define CORE_ABI_STEP_stop CORE_ABI_STOP
#define CORE_ABI_STEP_none CORE_ABI_KEEP
#define CORE_ABI_STEP_bool CORE_ABI_KEEP
#define CORE_ABI_STEP_i8 CORE_ABI_KEEP
#define CORE_ABI_STEP_u8 CORE_ABI_KEEP
#define CORE_ABI_STEP_i16 CORE_ABI_KEEP
#define CORE_ABI_STEP_u16 CORE_ABI_KEEP
#define CORE_ABI_STEP_i32 CORE_ABI_KEEP
#define CORE_ABI_STEP_u32 CORE_ABI_KEEP
#define CORE_ABI_STEP_i64 CORE_ABI_KEEP
#define CORE_ABI_STEP_u64 CORE_ABI_KEEP
#define CORE_ABI_STEP_f32 CORE_ABI_KEEP
#define CORE_ABI_STEP_f64 CORE_ABI_KEEP
#define CORE_ABI_STEP_text CORE_ABI_KEEP
#define CORE_ABI_STEP_buf CORE_ABI_KEEP
#define CORE_ABI_STEP_handle CORE_ABI_KEEP
#define CORE_ABI_STEP_listener CORE_ABI_KEEP

// The Kind of a kind token.
#define CORE_ABI_KIND_none ::client_core::core_export::abi::Kind::none
#define CORE_ABI_KIND_bool ::client_core::core_export::abi::Kind::boolean
#define CORE_ABI_KIND_i8 ::client_core::core_export::abi::Kind::i8
#define CORE_ABI_KIND_u8 ::client_core::core_export::abi::Kind::u8
#define CORE_ABI_KIND_i16 ::client_core::core_export::abi::Kind::i16
#define CORE_ABI_KIND_u16 ::client_core::core_export::abi::Kind::u16
#define CORE_ABI_KIND_i32 ::client_core::core_export::abi::Kind::i32
#define CORE_ABI_KIND_u32 ::client_core::core_export::abi::Kind::u32
#define CORE_ABI_KIND_i64 ::client_core::core_export::abi::Kind::i64
#define CORE_ABI_KIND_u64 ::client_core::core_export::abi::Kind::u64
#define CORE_ABI_KIND_f32 ::client_core::core_export::abi::Kind::f32
#define CORE_ABI_KIND_f64 ::client_core::core_export::abi::Kind::f64
#define CORE_ABI_KIND_text ::client_core::core_export::abi::Kind::text
#define CORE_ABI_KIND_buf ::client_core::core_export::abi::Kind::buf
#define CORE_ABI_KIND_handle ::client_core::core_export::abi::Kind::handle
#define CORE_ABI_KIND_listener ::client_core::core_export::abi::Kind::listener
#define CORE_ABI_KIND(kind) CORE_ABI_KIND_##kind

// Mode "params": the C parameters, each followed by a comma.
#define CORE_ABI_WALK_A_params(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_B_params, CORE_CTYPE(k) n, )
#define CORE_ABI_WALK_B_params(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_A_params, CORE_CTYPE(k) n, )
#define CORE_ABI_PARAMS(args) CORE_ABI_WALK_A_params args(~, stop, ~)

// Mode "names": the parameter names, each after a comma.
#define CORE_ABI_WALK_A_names(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_B_names, , n)
#define CORE_ABI_WALK_B_names(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_A_names, , n)
#define CORE_ABI_NAMES(args) CORE_ABI_WALK_A_names args(~, stop, ~)

// Mode "descs": the argument descriptors, each after a comma.
#define CORE_ABI_WALK_A_descs(n, k, T) \
    CORE_ABI_STEP(k, CORE_ABI_WALK_B_descs, , ::client_core::core_export::abi::Arg<CORE_ABI_KIND(k), T, #n>)
#define CORE_ABI_WALK_B_descs(n, k, T) \
    CORE_ABI_STEP(k, CORE_ABI_WALK_A_descs, , ::client_core::core_export::abi::Arg<CORE_ABI_KIND(k), T, #n>)
// ArgList<Arg<...>...> of an entry's args.
#define CORE_ABI_ARGS(args)                           \
    typename ::client_core::core_export::abi::ArgsOf< \
        ::client_core::core_export::abi::ArgsBegin CORE_ABI_WALK_A_descs args(~, stop, ~)>::type

// The checksum constants, the same on both sides: checksums::<owner>_<operation>, checksums::<function>.
namespace client_core::core_export::checksums {
// Each hashes the entry as the table spells it (stringised here, before any expansion of its args).
#define CORE_CONSTRUCTOR(owner, Class, Error, args) \
    inline constexpr std::uint16_t owner##_new =    \
        abi::checksum(#owner "_new(" #args ") -> " #Class " ! " #Error);
#define CORE_METHOD(owner, name, result_kind, Result, Error, args) \
    inline constexpr std::uint16_t owner##_##name =                \
        abi::checksum(#owner "." #name "(" #args ") -> " #result_kind " " #Result " ! " #Error);
#define CORE_FUNCTION(name, result_kind, Result, Error, args) \
    inline constexpr std::uint16_t name =                     \
        abi::checksum(#name "(" #args ") -> " #result_kind " " #Result " ! " #Error);
#define CORE_LISTENER_METHOD(listener, name, appName, args) \
    inline constexpr std::uint16_t listener##_##name =      \
        abi::checksum(#listener "." #name "/" #appName "(" #args ")");
#include "core_export/operations.def"
}  // namespace client_core::core_export::checksums
