// One call helper per operation of the table, in client_core::calls: each lowers its arguments in order,
// calls the entry point with a fresh status through coreEntryPoints(), checks the status and lifts the
// result. Object handles are passed as given (the caller clones them); operations without a declared error
// stop the process on any failure, the others raise their error or CoreInterfaceError.
//     calls::meeting_sync_start_meeting(handle, id, started_at, team_id) -> RemoteStatus
//     calls::meeting_store_new(path) -> handle;  calls::new_id() -> std::string
#pragma once

#include "CoreInterface.hpp"
#include "core_export/abi.hpp"
#include "core_export/records_account.hpp"
#include "core_export/records_store.hpp"
#include "core_export/records_sync.hpp"

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace client_core::calls {

namespace detail {

using core_export::abi::Kind;

template <Kind K, typename T>
struct AppParam {
    using type = T;  // numbers
};
template <typename T>
struct AppParam<Kind::boolean, T> {
    using type = bool;
};
template <typename T>
struct AppParam<Kind::text, T> {
    using type = const std::string&;
};
template <typename T>
struct AppParam<Kind::buf, T> {
    using type = const T&;
};
template <typename T>
struct AppParam<Kind::handle, T> {
    using type = std::uint64_t;
};
template <typename T>
struct AppParam<Kind::listener, T> {
    using type = std::uint64_t;
};

template <Kind K, typename T>
struct AppResult {
    using type = T;
};
template <typename T>
struct AppResult<Kind::none, T> {
    using type = void;
};
template <typename T>
struct AppResult<Kind::boolean, T> {
    using type = bool;
};
template <typename T>
struct AppResult<Kind::handle, T> {
    using type = std::uint64_t;
};

template <typename A, typename V>
auto lower(const V& value) {
    if constexpr (A::kind == Kind::text) {
        return lowerText(value);
    } else if constexpr (A::kind == Kind::buf) {
        return lowerValue<typename A::type>(value);
    } else if constexpr (A::kind == Kind::boolean) {
        return static_cast<std::int8_t>(value ? 1 : 0);
    } else {
        return value;
    }
}

template <Kind K, typename R, typename Raw>
typename AppResult<K, R>::type lift(Raw raw) {
    if constexpr (K == Kind::boolean) {
        return raw != 0;
    } else if constexpr (K == Kind::text) {
        return liftText(raw);
    } else if constexpr (K == Kind::buf) {
        return liftValue<R>(raw);
    } else {
        return raw;
    }
}

template <Kind RK, typename R, typename E, typename Args>
struct Call;

template <Kind RK, typename R, typename E, typename... A>
struct Call<RK, R, E, core_export::abi::ArgList<A...>> {
    using Out = typename AppResult<RK, R>::type;

    // first: the object handle, or NoSelf; values: the arguments in declaration order.
    template <typename Entry, typename First, typename... V>
    static Out run(Entry entry, First first, const V&... values) {
        static_assert(sizeof...(V) == sizeof...(A), "one value per argument");
        if constexpr (std::is_void_v<E>) {
            try {
                return body(entry, first, values...);
            } catch (const CoreInterfaceError& e) {
                fatalError(e.description());
            }
        } else {
            return body(entry, first, values...);
        }
    }

  private:
    template <typename Entry, typename First, typename... V>
    static Out body(Entry entry, First first, const V&... values) {
        ensureClientCoreInitialized();
        // Lowered in declaration order (a braced list runs left to right).
        std::tuple<decltype(lower<A>(values))...> raw{lower<A>(values)...};
        CoreCallStatus status{0, {0, 0, nullptr}};
        auto invoke = [&](auto&... r) {
            if constexpr (std::is_same_v<First, core_export::abi::NoSelf>)
                return entry(r..., &status);
            else
                return entry(first, r..., &status);
        };
        if constexpr (RK == Kind::none) {
            std::apply(invoke, raw);
            checkCoreCallStatus<E>(status);
        } else {
            auto result = std::apply(invoke, raw);
            checkCoreCallStatus<E>(status);
            return lift<RK, R>(result);
        }
    }
};

}  // namespace detail

#define CORE_ARG CORE_ABI_TUPLE_ARG
#define CORE_ABI_WALK_A_aparams(n, k, T) \
    CORE_ABI_STEP(k, CORE_ABI_WALK_B_aparams, typename detail::AppParam<CORE_ABI_KIND(k), T>::type n, )
#define CORE_ABI_WALK_B_aparams(n, k, T) \
    CORE_ABI_STEP(k, CORE_ABI_WALK_A_aparams, typename detail::AppParam<CORE_ABI_KIND(k), T>::type n, )
#define CORE_APP_PARAMS(args) CORE_ABI_WALK_A_aparams args(~, stop, ~)

// Handle references: one more (the same handle comes back), one less.
#define CORE_OBJECT(owner, Class)                                                                       \
    inline std::uint64_t owner##_clone(std::uint64_t handle) {                                          \
        return coreCall([&](CoreCallStatus* s) { return coreEntryPoints().owner##_clone(handle, s); }); \
    }                                                                                                   \
    inline void owner##_free(std::uint64_t handle) {                                                    \
        coreCall([&](CoreCallStatus* s) { coreEntryPoints().owner##_free(handle, s); });                \
    }
#define CORE_LISTENER(lst, Interface)                                                                 \
    inline std::uint64_t lst##_clone(std::uint64_t handle) {                                          \
        return coreCall([&](CoreCallStatus* s) { return coreEntryPoints().lst##_clone(handle, s); }); \
    }                                                                                                 \
    inline void lst##_free(std::uint64_t handle) {                                                    \
        coreCall([&](CoreCallStatus* s) { coreEntryPoints().lst##_free(handle, s); });                \
    }
#define CORE_CONSTRUCTOR(owner, Class, Error, args)                                                \
    inline std::uint64_t owner##_new(CORE_APP_PARAMS(args) core_export::abi::End = {}) {           \
        return detail::Call<detail::Kind::handle, std::uint64_t, Error, CORE_ABI_ARGS(args)>::run( \
            [](auto... raw) { return coreEntryPoints().owner##_new(raw...); },                     \
            core_export::abi::NoSelf {} CORE_ABI_NAMES(args));                                     \
    }
#define CORE_METHOD(owner, name, result_kind, Result, Error, args)                                \
    inline typename detail::AppResult<CORE_ABI_KIND(result_kind), Result>::type owner##_##name(   \
        std::uint64_t self, CORE_APP_PARAMS(args) core_export::abi::End = {}) {                   \
        return detail::Call<CORE_ABI_KIND(result_kind), Result, Error, CORE_ABI_ARGS(args)>::run( \
            [](auto... raw) { return coreEntryPoints().owner##_##name(raw...); },                 \
            self CORE_ABI_NAMES(args));                                                           \
    }
#define CORE_FUNCTION(name, result_kind, Result, Error, args)                                     \
    inline typename detail::AppResult<CORE_ABI_KIND(result_kind), Result>::type name(             \
        CORE_APP_PARAMS(args) core_export::abi::End = {}) {                                       \
        return detail::Call<CORE_ABI_KIND(result_kind), Result, Error, CORE_ABI_ARGS(args)>::run( \
            [](auto... raw) { return coreEntryPoints().name(raw...); },                           \
            core_export::abi::NoSelf {} CORE_ABI_NAMES(args));                                    \
    }
// Calls of a listener the core holds (even handles); the application never holds one.
#define CORE_LISTENER_METHOD(lst, name, appName, args)                                                      \
    inline void lst##_##name(std::uint64_t self, CORE_APP_PARAMS(args) core_export::abi::End = {}) {        \
        detail::Call<detail::Kind::none, void, void, CORE_ABI_ARGS(args)>::run(                             \
            [](auto... raw) { return coreEntryPoints().lst##_##name(raw...); }, self CORE_ABI_NAMES(args)); \
    }
#include "core_export/operations.def"
#undef CORE_ARG
#undef CORE_APP_PARAMS

}  // namespace client_core::calls
