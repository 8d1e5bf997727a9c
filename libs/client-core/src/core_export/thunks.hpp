// Turns the entries of an operation table into the core's exported functions: include it, then one
// operations_<area>.def, in a translation unit of the shared library (operations.def shows the layout).
// Every thunk runs the frame of frame.hpp and calls client_core::core_export::<owner>_<name>.
#pragma once

#include "core_export/abi.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/frame.hpp"
#include "core_export/listeners.hpp"

#include <cstdint>
#include <utility>

namespace client_core::core_export::objects {}
namespace client_core::core_export::interfaces {}

#define CORE_ARG CORE_ABI_TUPLE_ARG

// ArgList<Arg<...>...> of a first argument followed by an entry's args.
#define CORE_THUNK_ARGS_WITH(first, args)                                                                 \
    typename ::client_core::core_export::abi::ArgsOf<::client_core::core_export::abi::ArgsBegin,          \
                                                     CORE_THUNK_UNPAREN first CORE_ABI_WALK_A_descs args( \
                                                         ~, stop, ~)>::type
#define CORE_THUNK_UNPAREN(...) __VA_ARGS__

#define CORE_OBJECT(owner, Class)                                                                  \
    namespace client_core::core_export::objects {                                                  \
    using owner = Class;                                                                           \
    }                                                                                              \
    extern "C" CORE_ABI_EXPORT uint64_t core_export_##owner##_clone(uint64_t handle,               \
                                                                    CoreCallStatus* call_status) { \
        namespace frame = ::client_core::core_export::frame;                                       \
        return frame::guarded<uint64_t>(call_status, [&] {                                         \
            frame::clone_handle<Class>(handle);                                                    \
            return handle;                                                                         \
        });                                                                                        \
    }                                                                                              \
    extern "C" CORE_ABI_EXPORT void core_export_##owner##_free(uint64_t handle,                    \
                                                               CoreCallStatus* call_status) {      \
        namespace frame = ::client_core::core_export::frame;                                       \
        frame::guarded<void>(call_status, [&] { frame::free_handle<Class>(handle); });             \
    }

#define CORE_CONSTRUCTOR(owner, Class, Error, args)                                                        \
    extern "C" CORE_ABI_EXPORT uint64_t core_export_##owner##_new(CORE_ABI_PARAMS(args)                    \
                                                                      CoreCallStatus* call_status) {       \
        return ::client_core::core_export::frame::                                                         \
            Thunk<::client_core::core_export::abi::Kind::handle, Class, Error, CORE_ABI_ARGS(args)>::call( \
                call_status, [](auto&... v) {                                                              \
                    return ::client_core::core_export::owner##_new(std::move(v)...);                       \
                } CORE_ABI_NAMES(args));                                                                   \
    }                                                                                                      \
    extern "C" CORE_ABI_EXPORT uint16_t core_export_checksum_##owner##_new(void) {                         \
        return ::client_core::core_export::checksums::owner##_new;                                         \
    }

#define CORE_METHOD(owner, name, result_kind, Result, Error, args)                                          \
    extern "C" CORE_ABI_EXPORT CORE_CTYPE(result_kind)                                                      \
        core_export_##owner##_##name(uint64_t self, CORE_ABI_PARAMS(args) CoreCallStatus* call_status) {    \
        return ::client_core::core_export::frame::Thunk<                                                    \
            CORE_ABI_KIND(result_kind), Result, Error,                                                      \
            CORE_THUNK_ARGS_WITH(                                                                           \
                (::client_core::core_export::abi::Arg<::client_core::core_export::abi::Kind::handle,        \
                                                      ::client_core::core_export::objects::owner, "self">), \
                args)>::                                                                                    \
            call(                                                                                           \
                call_status,                                                                                \
                [](auto& object, auto&... v) {                                                              \
                    return ::client_core::core_export::owner##_##name(*object, std::move(v)...);            \
                },                                                                                          \
                self CORE_ABI_NAMES(args));                                                                 \
    }                                                                                                       \
    extern "C" CORE_ABI_EXPORT uint16_t core_export_checksum_##owner##_##name(void) {                       \
        return ::client_core::core_export::checksums::owner##_##name;                                       \
    }

#define CORE_FUNCTION(name, result_kind, Result, Error, args)                                          \
    extern "C" CORE_ABI_EXPORT CORE_CTYPE(result_kind)                                                 \
        core_export_##name(CORE_ABI_PARAMS(args) CoreCallStatus* call_status) {                        \
        return ::client_core::core_export::frame::Thunk<CORE_ABI_KIND(result_kind), Result, Error,     \
                                                        CORE_ABI_ARGS(                                 \
                                                            args)>::call(call_status, [](auto&... v) { \
            return ::client_core::core_export::name(std::move(v)...);                                  \
        } CORE_ABI_NAMES(args));                                                                       \
    }                                                                                                  \
    extern "C" CORE_ABI_EXPORT uint16_t core_export_checksum_##name(void) {                            \
        return ::client_core::core_export::checksums::name;                                            \
    }

// A listener interface: its table's registration, and clone and free of listeners the core holds (odd
// handles are the application's and go to its table).
#define CORE_LISTENER(lst, Interface)                                                                        \
    namespace client_core::core_export::interfaces {                                                         \
    using lst = Interface;                                                                                   \
    }                                                                                                        \
    extern "C" CORE_ABI_EXPORT void core_export_##lst##_init_callbacks(const CORE_LISTENER_TABLE(lst) *      \
                                                                       table) {                              \
        ::client_core::core_export::listeners::Registry<CORE_LISTENER_TABLE(lst)>::set(table);               \
    }                                                                                                        \
    extern "C" CORE_ABI_EXPORT uint64_t core_export_##lst##_clone(uint64_t handle,                           \
                                                                  CoreCallStatus* call_status) {             \
        namespace frame = ::client_core::core_export::frame;                                                 \
        return frame::guarded<uint64_t>(call_status, [&]() -> uint64_t {                                     \
            if (handle % 2 == 1) {                                                                           \
                const auto& table =                                                                          \
                    ::client_core::core_export::listeners::Registry<CORE_LISTENER_TABLE(lst)>::get();        \
                if (!table.clone) throw frame::Failure("the listener callback table has no clone");          \
                return table.clone(handle);                                                                  \
            }                                                                                                \
            frame::clone_handle<Interface>(handle);                                                          \
            return handle;                                                                                   \
        });                                                                                                  \
    }                                                                                                        \
    extern "C" CORE_ABI_EXPORT void core_export_##lst##_free(uint64_t handle, CoreCallStatus* call_status) { \
        namespace frame = ::client_core::core_export::frame;                                                 \
        frame::guarded<void>(call_status, [&] {                                                              \
            if (handle % 2 == 1) {                                                                           \
                ::client_core::core_export::listeners::Registry<CORE_LISTENER_TABLE(lst)>::get();            \
                return ::client_core::core_export::listeners::release_foreign<CORE_LISTENER_TABLE(lst)>(     \
                    handle);                                                                                 \
            }                                                                                                \
            frame::free_handle<Interface>(handle);                                                           \
        });                                                                                                  \
    }

// A listener method called on a listener the caller names by handle.
#define CORE_LISTENER_METHOD(lst, name, appName, args)                                                       \
    extern "C" CORE_ABI_EXPORT void core_export_##lst##_##name(                                              \
        uint64_t self, CORE_ABI_PARAMS(args) CoreCallStatus* call_status) {                                  \
        ::client_core::core_export::frame::Thunk<                                                            \
            ::client_core::core_export::abi::Kind::none, void, void,                                         \
            CORE_THUNK_ARGS_WITH(                                                                            \
                (::client_core::core_export::abi::Arg<::client_core::core_export::abi::Kind::listener,       \
                                                      ::client_core::core_export::interfaces::lst, "self">), \
                args)>::                                                                                     \
            call(                                                                                            \
                call_status, [](auto& object, auto&... v) { object->name(std::move(v)...); },                \
                self CORE_ABI_NAMES(args));                                                                  \
    }                                                                                                        \
    extern "C" CORE_ABI_EXPORT uint16_t core_export_checksum_##lst##_##name(void) {                          \
        return ::client_core::core_export::checksums::lst##_##name;                                          \
    }
