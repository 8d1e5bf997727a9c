// Case paths for actions and states that are std::variants of one struct per case: embed a case into its
// variant, extract it back, and name it for logs and test failures. A case that wraps a child's action
// holds it in a member `action` (a child's state case, in `state`); `find<T>` looks through such wrappers.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace feature {

namespace detail {
template <class... Ts>
std::variant<Ts...> variantBase(const std::variant<Ts...>*);  // never defined: only its type is used
}  // namespace detail

// A std::variant, or a struct derived from one (FEATURE_CASES).
template <class T>
concept VariantType = requires { detail::variantBase(static_cast<const std::remove_cvref_t<T>*>(nullptr)); };
template <class T>
inline constexpr bool isVariant = VariantType<T>;
// The std::variant a variant type is, or derives from.
template <VariantType T>
using VariantOf = decltype(detail::variantBase(static_cast<const std::remove_cvref_t<T>*>(nullptr)));

template <class T, class V>
struct IsAlternativeOf : std::false_type {};
template <class T, class... Ts>
struct IsAlternativeOf<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
template <class T, class V>
struct IsAlternative : std::false_type {};
template <class T, VariantType V>
struct IsAlternative<T, V> : IsAlternativeOf<T, VariantOf<V>> {};

template <class T>
concept WrapsAction = requires(const T& t) {
    t.action;
};
template <class T>
concept WrapsState = requires(const T& t) {
    t.state;
};

namespace detail {

template <class T>
constexpr std::string_view rawTypeName() {
#if defined(__clang__)
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr auto start = f.find(key) + key.size();
    constexpr auto end = f.find_last_of(']');
#else
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr auto start = f.find(key) + key.size();
    constexpr auto end = f.find_first_of(";]", start);
#endif
    return f.substr(start, end - start);
}

std::string tidyTypeName(std::string_view raw);
// The tidied name and the case name of a raw type name, made once per name and kept for the process.
const std::string& typeNameOf(std::string_view raw);
const std::string& caseNameOfType(std::string_view raw);

}  // namespace detail

// The type's name without anonymous namespaces, "AppFeature::Path" style.
template <class T>
const std::string& typeName() {
    constexpr std::string_view raw = detail::rawTypeName<T>();
    return detail::typeNameOf(raw);
}

// The type's last name component: a case's name ("Increment" for "Counter::Increment").
template <class T>
const std::string& caseName() {
    constexpr std::string_view raw = detail::rawTypeName<T>();
    return detail::caseNameOfType(raw);
}

// The name of the case a value holds, through wrappers: "Sheet.Loaded" for a parent action carrying its
// sheet's Loaded.
template <class T>
std::string caseNameOf(const T& value) {
    if constexpr (isVariant<T>) {
        return std::visit([](const auto& alt) { return caseNameOf(alt); }, value);
    } else if constexpr (WrapsAction<T>) {
        if constexpr (isVariant<decltype(value.action)> || WrapsAction<decltype(value.action)>) {
            return caseName<T>() + "." + caseNameOf(value.action);
        } else {
            return caseName<T>();
        }
    } else {
        return caseName<T>();
    }
}

// The case path of alternative `Case` of variant `Root`.
template <class Root, class Case>
requires IsAlternative<Case, Root>::value struct CasePath {
    // Made as the first case and then given `Case`: constructing a later case in place compiles one
    // constructor per case before it.
    static Root embed(Case value) {
        if constexpr (std::is_default_constructible_v<Root>) {
            Root root;
            root.template emplace<Case>(std::move(value));
            return root;
        } else {
            return Root(std::in_place_type<Case>, std::move(value));
        }
    }
    static const Case* extract(const Root& root) { return std::get_if<Case>(&root); }
    static Case* extract(Root& root) { return std::get_if<Case>(&root); }
    static const std::string& name() { return caseName<Case>(); }
};

namespace detail {

// Whether a value of type V can hold a `T`, through variants and `action` members.
template <class T, class V>
constexpr bool mayHold() {
    if constexpr (std::is_same_v<T, V>) {
        return true;
    } else if constexpr (isVariant<V>) {
        return []<class... Ts>(std::type_identity<std::variant<Ts...>>) {
            return (mayHold<T, Ts>() || ...);
        }(std::type_identity<VariantOf<V>>{});
    } else if constexpr (WrapsAction<V>) {
        return mayHold<T, std::remove_cvref_t<decltype(std::declval<const V&>().action)>>();
    } else {
        return false;
    }
}

}  // namespace detail

namespace detail {

// The indices of the alternatives of V that can hold a `T`, in order.
template <class T, class V>
constexpr auto holdingIndices() {
    return []<class... Ts>(std::type_identity<std::variant<Ts...>>) {
        constexpr bool may[] = {mayHold<T, Ts>()...};
        constexpr std::size_t count = (std::size_t{0} + ... + (mayHold<T, Ts>() ? 1 : 0));
        std::array<std::size_t, count> out{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (may[i]) out[n++] = i;
        return out;
    }(std::type_identity<VariantOf<V>>{});
}

}  // namespace detail

// The first `T` found in `value`, through variants and `action` members; null when it holds none. Only the
// alternatives that can hold a `T` are looked into.
template <class T, class V>
const T* find(const V& value) {
    if constexpr (std::is_same_v<T, V>) {
        return &value;
    } else if constexpr (!detail::mayHold<T, V>()) {
        return nullptr;
    } else if constexpr (isVariant<V>) {
        static constexpr auto holding = detail::holdingIndices<T, V>();
        const auto& cases = static_cast<const VariantOf<V>&>(value);
        return [&]<std::size_t... K>(std::index_sequence<K...>) -> const T* {
            const T* found = nullptr;
            ((cases.index() == holding[K] ? (found = find<T>(*std::get_if<holding[K]>(&cases)), true) : false) ||
             ...);
            return found;
        }(std::make_index_sequence<holding.size()>{});
    } else {
        return find<T>(value.action);
    }
}

template <class T, class V>
bool holds(const V& value) {
    return find<T>(value) != nullptr;
}

}  // namespace feature
