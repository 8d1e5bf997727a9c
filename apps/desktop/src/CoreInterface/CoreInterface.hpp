// The application's side of the core interface: the one-time check of the core's contract version and
// checksums, the call protocol (status, errors, fatal stops), the lifting and lowering of values through
// core buffers, the free functions and the UUID source built on newId(). Every call reaches the core
// through a table of entry points that tests may substitute.
#pragma once

#include "core_export/abi.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace client_core {

// ----- Failures of the interface itself -----

class CoreInterfaceError : public std::exception {
  public:
    enum class Kind {
        corePanic,
        bufferOverflow,
        incompleteData,
        unexpectedOptionalTag,
        unexpectedEnumCase,
        unexpectedNullPointer,
        unexpectedCoreCallStatusCode,
        unexpectedCoreCallError,
        unexpectedStaleHandle
    };

    static CoreInterfaceError corePanic(std::string message) { return {Kind::corePanic, std::move(message)}; }
    static CoreInterfaceError of(Kind kind) { return {kind, {}}; }
    // The failure of an application-side read.
    static CoreInterfaceError of(const core_export::codec::DecodeError& error);

    Kind kind() const { return kind_; }
    // The panic's text (corePanic only).
    const std::string& message() const { return message_; }
    // The error's description: the panic text itself, or the fixed sentence of the case.
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const CoreInterfaceError& other) const {
        return kind_ == other.kind_ && message_ == other.message_;
    }

  private:
    CoreInterfaceError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
    std::string description_;
};

inline const std::string& errorDescription(const CoreInterfaceError& e) {
    return e.description();
}

// The text of a code-2 status whose buffer is empty.
inline constexpr std::string_view kDefaultPanicText = "The core panicked without a message";

// Prints "Fatal error: <text>" to standard error and stops the process.
[[noreturn]] void fatalError(std::string_view text);

// ----- Entry points -----

#define CORE_ARG(name, kind, Type)
// Every exported entry point of the core the application calls, as function pointers; the default value
// is the library's own.
struct CoreEntryPoints {
    decltype(&core_export_contract_version) contract_version = &core_export_contract_version;
    decltype(&core_export_buffer_from_bytes) buffer_from_bytes = &core_export_buffer_from_bytes;
    decltype(&core_export_buffer_free) buffer_free = &core_export_buffer_free;
#define CORE_OBJECT(owner, Class)                                                        \
    decltype(&core_export_##owner##_clone) owner##_clone = &core_export_##owner##_clone; \
    decltype(&core_export_##owner##_free) owner##_free = &core_export_##owner##_free;
#define CORE_LISTENER(lst, Interface)                                              \
    decltype(&core_export_##lst##_init_callbacks) lst##_init_callbacks =           \
        &core_export_##lst##_init_callbacks;                                       \
    decltype(&core_export_##lst##_clone) lst##_clone = &core_export_##lst##_clone; \
    decltype(&core_export_##lst##_free) lst##_free = &core_export_##lst##_free;
#define CORE_CONSTRUCTOR(owner, Class, Error, args)                                \
    decltype(&core_export_##owner##_new) owner##_new = &core_export_##owner##_new; \
    decltype(&core_export_checksum_##owner##_new) checksum_##owner##_new =         \
        &core_export_checksum_##owner##_new;
#define CORE_METHOD(owner, name, result_kind, Result, Error, args)                          \
    decltype(&core_export_##owner##_##name) owner##_##name = &core_export_##owner##_##name; \
    decltype(&core_export_checksum_##owner##_##name) checksum_##owner##_##name =            \
        &core_export_checksum_##owner##_##name;
#define CORE_FUNCTION(name, result_kind, Result, Error, args) \
    decltype(&core_export_##name) name = &core_export_##name; \
    decltype(&core_export_checksum_##name) checksum_##name = &core_export_checksum_##name;
#define CORE_LISTENER_METHOD(lst, name, appName, args)                                \
    decltype(&core_export_##lst##_##name) lst##_##name = &core_export_##lst##_##name; \
    decltype(&core_export_checksum_##lst##_##name) checksum_##lst##_##name =          \
        &core_export_checksum_##lst##_##name;
#include "core_export/operations.def"
};
#undef CORE_ARG

// The table calls go through. Substituting it is for tests, before the first call of the process.
const CoreEntryPoints& coreEntryPoints();
void setCoreEntryPoints(const CoreEntryPoints& entries);

// ----- The check -----

enum class CoreCheckResult { ok, contractMismatch, checksumMismatch };

// Contract version 31, then the 101 checksums in their fixed order; on success registers the three listener
// tables. Runs its comparisons again on every call; ensureClientCoreInitialized() runs it once.
CoreCheckResult checkCoreInterface();
// The first time in the process, runs the check (other callers wait); stops the process unless it passed.
void ensureClientCoreInitialized();

// ----- Statuses -----

namespace interface_detail {

void freeBuffer(CoreBuffer buffer);

inline CoreInterfaceError readFailure(const core_export::codec::DecodeError& e) {
    return CoreInterfaceError::of(e);
}

// A whole buffer the core returned, read leniently and freed (also when the read fails).
template <typename T>
T liftBuffer(CoreBuffer buffer) {
    struct Release {
        CoreBuffer b;
        ~Release() { freeBuffer(b); }
    } release{buffer};
    try {
        return core_export::codec::read_whole<T>(buffer.data, static_cast<std::size_t>(buffer.len),
                                                 core_export::codec::Side::App);
    } catch (const core_export::codec::DecodeError& e) {
        throw readFailure(e);
    }
}

}  // namespace interface_detail

// A text that travelled alone: its bytes as UTF-8 with repair (no data gives the empty text); the buffer
// is freed.
std::string liftText(CoreBuffer buffer);

// A new core buffer holding the bytes (the ensure step first). A failure stops the process.
CoreBuffer lowerBytes(const std::uint8_t* data, std::size_t len);
inline CoreBuffer lowerText(std::string_view text) {
    return lowerBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
// A value in the encoding, in a new core buffer. A value that cannot be encoded stops the process.
template <typename T>
CoreBuffer lowerValue(const T& value) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = core_export::codec::write_whole(value, core_export::codec::Side::App);
    } catch (const core_export::codec::EncodeError& e) {
        fatalError(e.what());
    }
    return lowerBytes(bytes.data(), bytes.size());
}
template <typename T>
T liftValue(CoreBuffer buffer) {
    return interface_detail::liftBuffer<T>(buffer);
}

// Interprets a status after a call. Error is the declared error enumeration, or void for none. Raises
// Error, or CoreInterfaceError; code 3 stops the process.
template <typename Error>
void checkCoreCallStatus(CoreCallStatus& status) {
    switch (status.code) {
        case CORE_CALL_SUCCESS:
            return;
        case CORE_CALL_ERROR:
            if constexpr (!std::is_void_v<Error>) {
                throw liftValue<Error>(status.error_buf);
            } else {
                interface_detail::freeBuffer(status.error_buf);
                throw CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedCoreCallError);
            }
        case CORE_CALL_UNEXPECTED_ERROR: {
            if (status.error_buf.len == 0) {
                interface_detail::freeBuffer(status.error_buf);
                throw CoreInterfaceError::corePanic(std::string(kDefaultPanicText));
            }
            throw CoreInterfaceError::corePanic(liftText(status.error_buf));
        }
        case CORE_CALL_CANCELLED:
            fatalError("Cancellation not supported yet");
        default:
            throw CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedCoreCallStatusCode);
    }
}

// One entry point without a declared error: any failure stops the process with its description.
template <typename Body>
auto coreCall(Body&& body) {
    ensureClientCoreInitialized();
    CoreCallStatus status{0, {0, 0, nullptr}};
    try {
        if constexpr (std::is_void_v<decltype(body(&status))>) {
            body(&status);
            checkCoreCallStatus<void>(status);
        } else {
            auto result = body(&status);
            checkCoreCallStatus<void>(status);
            return result;
        }
    } catch (const CoreInterfaceError& e) {
        fatalError(e.description());
    }
}

// ----- Free functions and the UUID source -----

// The core's new_id: a lower-case, hyphenated version-7 UUID.
std::string newId();
// The core's version text.
std::string coreVersion();
// Waits until no thread of the core runs, at most `timeout`; true when none does.
bool waitForCoreThreads(std::chrono::milliseconds timeout);
// Ends every call of the core to the server under way, and fails every later one at once: for the quit.
void endEveryCall();

using Uuid = std::array<std::uint8_t, 16>;
// A UUID from hyphenated text in either case; false when the text is no UUID.
bool parseUuid(std::string_view text, Uuid& out);
// The UUID of newId()'s text; a text that does not parse stops the process.
Uuid newUuid();
// The application's UUID source: newUuid on every call.
std::function<Uuid()> uuidGenerator();

}  // namespace client_core
