// The names of an enumeration's cases, declared once beside the enumeration, in its namespace (after the
// class, for an enumeration declared in one):
//
//     enum class Kind { idle, loading, ready };
//     FEATURE_NAMES(Kind, idle, loading, ready)
//
// gives feature::name(Kind::ready) == "ready", the case's name as written, and `show` prints it. A value
// outside the list has no name (""). The names are literals: `data()` is a C string. Plain C++, no other
// header of the library: the core uses it too.
//
// A name spelled otherwise than written ("sessionEnded" for SessionEnded, "GET" for Get) is spelled from the
// same list at compile time: feature::name<feature::Spelling::lowerFirst>(RemoteStatus::SessionEnded).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#define FEATURE_NAMES_PARENS ()
#define FEATURE_NAMES_EXPAND(...) \
    FEATURE_NAMES_EXPAND4(FEATURE_NAMES_EXPAND4(FEATURE_NAMES_EXPAND4(FEATURE_NAMES_EXPAND4(__VA_ARGS__))))
#define FEATURE_NAMES_EXPAND4(...) \
    FEATURE_NAMES_EXPAND3(FEATURE_NAMES_EXPAND3(FEATURE_NAMES_EXPAND3(FEATURE_NAMES_EXPAND3(__VA_ARGS__))))
#define FEATURE_NAMES_EXPAND3(...) \
    FEATURE_NAMES_EXPAND2(FEATURE_NAMES_EXPAND2(FEATURE_NAMES_EXPAND2(FEATURE_NAMES_EXPAND2(__VA_ARGS__))))
#define FEATURE_NAMES_EXPAND2(...) \
    FEATURE_NAMES_EXPAND1(FEATURE_NAMES_EXPAND1(FEATURE_NAMES_EXPAND1(FEATURE_NAMES_EXPAND1(__VA_ARGS__))))
#define FEATURE_NAMES_EXPAND1(...) __VA_ARGS__
#define FEATURE_NAMES_EACH(E, c1, ...)          \
    std::pair<E, std::string_view>{E::c1, #c1}, \
        __VA_OPT__(FEATURE_NAMES_AGAIN FEATURE_NAMES_PARENS(E, __VA_ARGS__))
#define FEATURE_NAMES_AGAIN() FEATURE_NAMES_EACH

// Found by argument-dependent lookup through the pointer's type, so it may sit in any namespace the
// enumeration belongs to.
#define FEATURE_NAMES(E, ...)                                                        \
    [[maybe_unused]] constexpr auto featureNames(E*) {                               \
        return std::array{FEATURE_NAMES_EXPAND(FEATURE_NAMES_EACH(E, __VA_ARGS__))}; \
    }

namespace feature {

template <class E>
concept Named = std::is_enum_v<E> && requires(E* e) {
    featureNames(e);
};

template <Named E>
constexpr std::string_view name(E value) {
    for (const auto& [named, text] : featureNames(static_cast<E*>(nullptr))) {
        if (named == value) return text;
    }
    return "";
}

enum class Spelling { lowerFirst, upper };

namespace detail {

constexpr char spelled(Spelling spelling, char c, std::size_t at) {
    const bool lowers = spelling == Spelling::lowerFirst && at == 0;
    if (lowers && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (spelling == Spelling::upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

// Every name of E spelled, one after the other, each ended by a NUL.
template <class E, Spelling S>
struct SpelledNames {
    static constexpr auto names = featureNames(static_cast<E*>(nullptr));
    static constexpr std::size_t size = [] {
        std::size_t n = 0;
        for (const auto& named : names) n += named.second.size() + 1;
        return n;
    }();
    static constexpr auto chars = [] {
        std::array<char, size> out{};
        std::size_t at = 0;
        for (const auto& named : names) {
            for (std::size_t i = 0; i < named.second.size(); ++i)
                out[at + i] = spelled(S, named.second[i], i);
            at += named.second.size() + 1;
        }
        return out;
    }();
};

}  // namespace detail

template <Spelling S, Named E>
constexpr std::string_view name(E value) {
    using Spelled = detail::SpelledNames<E, S>;
    std::size_t at = 0;
    for (const auto& [named, text] : Spelled::names) {
        if (named == value) return {Spelled::chars.data() + at, text.size()};
        at += text.size() + 1;
    }
    return "";
}

}  // namespace feature
