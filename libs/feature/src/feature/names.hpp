// The names of an enumeration's cases, declared once beside the enumeration, in its namespace (after the
// class, for an enumeration declared in one):
//
//     enum class Kind { idle, loading, ready };
//     FEATURE_NAMES(Kind, idle, loading, ready)
//
// gives feature::name(Kind::ready) == "ready", the case's name as written, and `show` prints it. A value
// outside the list has no name (""). The names are literals: `data()` is a C string. Plain C++, no other
// header of the library: the core uses it too.
#pragma once

#include <array>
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

}  // namespace feature
