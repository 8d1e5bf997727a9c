// Visiting a variant so that a new case does not compile until it is handled: a visitor made of lambdas, one
// per case (std::visit(feature::Overloaded{[](const A&) {}, ...}, value)), or an `if constexpr` chain ended
// by `else static_assert(feature::always_false<T>);`.
#pragma once

#include <utility>
#include <variant>

namespace feature {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// False for every type, so that a static_assert on it fails only in the branch that is instantiated.
template <class>
inline constexpr bool always_false = false;

// The case T of a variant of two cases whose other case the caller has ruled out (a result or its error).
// A third case does not compile here, so the reasoning by elimination is looked at again.
template <class T, class... C>
const T& getOfTwo(const std::variant<C...>& value) {
    static_assert(sizeof...(C) == 2, "more than two cases: visit the variant");
    return std::get<T>(value);
}
template <class T, class... C>
T& getOfTwo(std::variant<C...>& value) {
    static_assert(sizeof...(C) == 2, "more than two cases: visit the variant");
    return std::get<T>(value);
}
template <class T, class... C>
T&& getOfTwo(std::variant<C...>&& value) {
    static_assert(sizeof...(C) == 2, "more than two cases: visit the variant");
    return std::get<T>(std::move(value));
}

}  // namespace feature
