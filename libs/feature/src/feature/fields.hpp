// Observable states. A state declares its fields once, inside the struct:
//
//     struct State {
//         int count = 0;
//         std::string title;
//         FEATURE_FIELDS(State, count, title)
//     };
//
// and gets field-by-field equality in declaration order, a per-field diff for test failures, and change
// sets: which fields one batch of actions changed, by each field's change test (value equality; identity for
// presented children and stack ids; a child state changed when one of its own fields did).
#pragma once

#include <bitset>
#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "feature/case_path.hpp"
#include "feature/identified_array.hpp"
#include "feature/names.hpp"
#include "feature/navigation.hpp"

namespace feature {

namespace detail {

template <class S, class T>
struct Field {
    const char* name;
    T S::*member;
};
template <class S, class T>
constexpr Field<S, T> field(const char* name, T S::*member) {
    return Field<S, T>{name, member};
}
struct FieldsBegin {};
template <class... Fs>
constexpr auto makeFields(FieldsBegin, Fs... fs) {
    return std::make_tuple(fs...);
}

}  // namespace detail

#define FEATURE_PARENS ()
#define FEATURE_EXPAND(...) FEATURE_EXPAND4(FEATURE_EXPAND4(FEATURE_EXPAND4(FEATURE_EXPAND4(__VA_ARGS__))))
#define FEATURE_EXPAND4(...) FEATURE_EXPAND3(FEATURE_EXPAND3(FEATURE_EXPAND3(FEATURE_EXPAND3(__VA_ARGS__))))
#define FEATURE_EXPAND3(...) FEATURE_EXPAND2(FEATURE_EXPAND2(FEATURE_EXPAND2(FEATURE_EXPAND2(__VA_ARGS__))))
#define FEATURE_EXPAND2(...) FEATURE_EXPAND1(FEATURE_EXPAND1(FEATURE_EXPAND1(FEATURE_EXPAND1(__VA_ARGS__))))
#define FEATURE_EXPAND1(...) __VA_ARGS__
#define FEATURE_FOR_EACH(macro, S, ...) \
    __VA_OPT__(FEATURE_EXPAND(FEATURE_FOR_EACH_HELPER(macro, S, __VA_ARGS__)))
#define FEATURE_FOR_EACH_HELPER(macro, S, a1, ...) \
    macro(S, a1) __VA_OPT__(FEATURE_FOR_EACH_AGAIN FEATURE_PARENS(macro, S, __VA_ARGS__))
#define FEATURE_FOR_EACH_AGAIN() FEATURE_FOR_EACH_HELPER
#define FEATURE_FIELD_ENTRY(S, f) , ::feature::detail::field(#f, &S::f)
#define FEATURE_FIELD_EQUAL(S, f) &&f == featureOther.f

// The field list is a generic lambda that hands the fields to its argument, so that the list is built only
// where it is walked (diffs, change sets, printing), not in every file that sees the state; the equality
// compares the members directly.
#define FEATURE_FIELDS_LIST(Self, ...)                                                         \
    using FeatureObservable = Self;                                                            \
    static constexpr auto featureFields() {                                                    \
        return [](auto&& featureVisit) {                                                       \
            return featureVisit(::feature::detail::FieldsBegin()                               \
                                    FEATURE_FOR_EACH(FEATURE_FIELD_ENTRY, Self, __VA_ARGS__)); \
        };                                                                                     \
    }

#define FEATURE_FIELDS(Self, ...)                                             \
    FEATURE_FIELDS_LIST(Self, __VA_ARGS__)                                    \
    bool operator==(const Self& featureOther) const {                         \
        return true FEATURE_FOR_EACH(FEATURE_FIELD_EQUAL, Self, __VA_ARGS__); \
    }

// For a large state: the equality is only declared, and defined once, in one source file, by
// FEATURE_FIELDS_EQUALITY(Self), so that the files that include the state do not compile the comparisons
// of all its members.
#define FEATURE_FIELDS_OUTLINED(Self, ...) \
    FEATURE_FIELDS_LIST(Self, __VA_ARGS__) \
    bool operator==(const Self& other) const;
#define FEATURE_FIELDS_EQUALITY(Self)                \
    bool Self::operator==(const Self& other) const { \
        return ::feature::fieldsEqual(*this, other); \
    }

template <class T>
concept Observable = requires {
    typename T::FeatureObservable;
};

namespace detail {
template <Observable S>
constexpr auto fieldTuple() {
    return S::featureFields()([](auto... fs) { return makeFields(fs...); });
}
}  // namespace detail

template <Observable S>
constexpr std::size_t fieldCount() {
    return std::tuple_size_v<decltype(detail::fieldTuple<S>())>;
}

// Calls fn(name, index, member pointer) for each field in declaration order.
template <Observable S, class Fn>
void forEachField(Fn&& fn) {
    std::apply(
        [&](auto... f) {
            std::size_t i = 0;
            ((fn(f.name, i++, f.member)), ...);
        },
        detail::fieldTuple<S>());
}

template <Observable S>
bool fieldsEqual(const S& a, const S& b) {
    return std::apply([&](auto... f) { return ((a.*(f.member) == b.*(f.member)) && ...); },
                      detail::fieldTuple<S>());
}

// The index of a field in its state's declaration, or fieldCount when `member` is not a declared field.
template <Observable S, class T>
std::size_t fieldIndex(T S::*member) {
    std::size_t found = fieldCount<S>();
    forEachField<S>([&](const char*, std::size_t i, auto m) {
        if constexpr (std::is_same_v<decltype(m), T S::*>) {
            if (m == member) found = i;
        }
    });
    return found;
}

// MARK: printing values for diffs and logs

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};
template <class T>
concept HasDescribe = requires(const T& v) {
    { describe(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept Range = requires(const T& v) {
    v.begin();
    v.end();
};

template <class T>
std::string show(const T& value);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPresented : std::false_type {};
template <class T>
struct IsPresented<Presented<T>> : std::true_type {};
template <class T>
struct IsStack : std::false_type {};
template <class T>
struct IsStack<StackState<T>> : std::true_type {};
template <class T>
struct IsIdentified : std::false_type {};
template <class T, class Id, class IdOf>
struct IsIdentified<IdentifiedArray<T, Id, IdOf>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

inline std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}
}  // namespace detail

// A value as text: strings quoted, optionals as nil or the value, states as {field: value, …}, variants by
// case, containers as [a, b], an enumeration with FEATURE_NAMES by its case's name; a type with a `describe`
// overload or an `operator<<` prints itself.
template <class T>
std::string show(const T& value) {
    if constexpr (HasDescribe<T>) {
        return describe(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(value));
        return buf;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else if constexpr (Named<T>) {
        const std::string_view text = name(value);
        return text.empty()
                   ? caseName<T>() + "(" + std::to_string(static_cast<std::underlying_type_t<T>>(value)) + ")"
                   : std::string(text);
    } else if constexpr (std::is_enum_v<T>) {
        return caseName<T>() + "(" + std::to_string(static_cast<std::underlying_type_t<T>>(value)) + ")";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return detail::quote(std::string_view(value));
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? show(*value) : std::string("nil");
    } else if constexpr (detail::IsPresented<T>::value) {
        return value ? show(*value) : std::string("nil");
    } else if constexpr (Observable<T>) {
        std::string out = "{";
        forEachField<T>([&](const char* name, std::size_t i, auto m) {
            out += (i ? ", " : "") + std::string(name) + ": " + show(value.*m);
        });
        return out + "}";
    } else if constexpr (isVariant<T>) {
        return std::visit([](const auto& alt) { return show(alt); }, value);
    } else if constexpr (WrapsAction<T>) {
        return caseName<T>() + "(" + show(value.action) + ")";
    } else if constexpr (WrapsState<T>) {
        return caseName<T>() + "(" + show(value.state) + ")";
    } else if constexpr (detail::IsPair<T>::value) {
        return "(" + show(value.first) + ", " + show(value.second) + ")";
    } else if constexpr (detail::IsStack<T>::value) {
        std::string out = "[";
        bool first = true;
        for (const auto& e : value) {
            out += (first ? "" : ", ") + describe(e.id) + ": " + show(e.state);
            first = false;
        }
        return out + "]";
    } else if constexpr (Range<T>) {
        std::string out = "[";
        bool first = true;
        for (const auto& e : value) {
            out += (first ? "" : ", ") + show(e);
            first = false;
        }
        return out + "]";
    } else if constexpr (Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return caseName<T>();
    }
}

// MARK: diffs

namespace detail {
template <class T>
void diffInto(std::string& out, const std::string& path, const T& expected, const T& actual) {
    if (expected == actual) return;
    if constexpr (Observable<T>) {
        forEachField<T>([&](const char* name, std::size_t, auto m) {
            diffInto(out, path.empty() ? std::string(name) : path + "." + name, expected.*m, actual.*m);
        });
    } else if constexpr (IsPresented<T>::value) {
        if (expected && actual) {
            diffInto(out, path, *expected, *actual);
        } else {
            out += "  " + path + ":\n    - " + show(expected) + "\n    + " + show(actual) + "\n";
        }
    } else {
        out += "  " + path + ":\n    - " + show(expected) + "\n    + " + show(actual) + "\n";
    }
}
}  // namespace detail

// The fields in which `actual` differs from `expected`, one per entry ("- expected", "+ actual"), nested
// states by their field paths. Empty when they are equal.
template <class T>
std::string diff(const T& expected, const T& actual) {
    std::string out;
    detail::diffInto(out, "", expected, actual);
    if (!out.empty() && !Observable<T>) out = "  value:" + out.substr(out.find(':') + 1);
    return out;
}

// MARK: change sets

using FieldSet = std::bitset<128>;

// Whether a field changed, by the change test of its type.
template <class T>
bool changed(const T& before, const T& after) {
    if constexpr (detail::IsPresented<T>::value) {
        return before.identity() != after.identity();
    } else if constexpr (detail::IsStack<T>::value) {
        return before.ids() != after.ids();
    } else if constexpr (detail::IsIdentified<T>::value) {
        return !before.sharesStorage(after) && !(before == after);
    } else if constexpr (Observable<T>) {
        bool any = false;
        forEachField<T>([&](const char*, std::size_t, auto m) { any = any || changed(before.*m, after.*m); });
        return any;
    } else {
        return !(before == after);
    }
}

// The fields that changed between two values of a state.
template <Observable S>
FieldSet changes(const S& before, const S& after) {
    static_assert(fieldCount<S>() <= FieldSet().size(), "a state holds at most 128 fields");
    FieldSet set;
    forEachField<S>([&](const char*, std::size_t i, auto m) {
        if (changed(before.*m, after.*m)) set.set(i);
    });
    return set;
}

}  // namespace feature
