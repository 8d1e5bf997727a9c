// The core side's call frame: core-allocated buffers, counted object handles, the decoding of arguments in
// declaration order and the status a call leaves (declared error, unexpected failure, their texts).
#pragma once

#include "core_export/abi.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/codec.hpp"
#include "utils/result.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace client_core::core_export::frame {

// ----- Buffers -----

// A new buffer holding a copy of the bytes; an empty one for none. Out of memory stops the process.
CoreBuffer make_buffer(const std::uint8_t* data, std::size_t len);
inline CoreBuffer make_buffer(std::string_view text) {
    return make_buffer(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
inline CoreBuffer make_buffer(const std::vector<std::uint8_t>& bytes) {
    return make_buffer(bytes.data(), bytes.size());
}
// Releases a buffer the core made; throws std::invalid_argument for one that breaks the buffer rules.
void release_buffer(const CoreBuffer& buffer);
// The broken rule of a buffer, or none.
const char* buffer_fault(const CoreBuffer& buffer);
// A buffer of `len` bytes not yet written.
CoreBuffer unwritten_buffer(std::size_t len);
// A value encoded straight into a buffer of its exact size: counted first, then written once.
template <typename T>
CoreBuffer encoded_buffer(const T& value) {
    CoreBuffer b = unwritten_buffer(codec::encoded_size(value, codec::Side::Core));
    try {
        codec::Writer w =
            codec::Writer::into(b.data, static_cast<std::size_t>(b.capacity), codec::Side::Core);
        codec::put(w, value);
        b.len = w.size();
    } catch (...) {
        release_buffer(b);
        throw;
    }
    return b;
}

// A result already in its encoding: the call hands its buffer over as it is, with no second copy.
class Encoded {
  public:
    explicit Encoded(CoreBuffer b) : buffer_(b) {}
    Encoded(Encoded&& other) noexcept : buffer_(std::exchange(other.buffer_, CoreBuffer{0, 0, nullptr})) {}
    Encoded& operator=(Encoded&&) = delete;
    ~Encoded() { release_buffer(buffer_); }
    CoreBuffer release() { return std::exchange(buffer_, CoreBuffer{0, 0, nullptr}); }

  private:
    CoreBuffer buffer_;
};

// A core buffer written at its end, grown as it goes (by half again and more, so each byte moves a few
// times at most); released unless finished.
class GrowingBuffer {
  public:
    GrowingBuffer() = default;
    GrowingBuffer(const GrowingBuffer&) = delete;
    GrowingBuffer& operator=(const GrowingBuffer&) = delete;
    ~GrowingBuffer();
    // `n` more bytes at the end, not yet written; the pointer holds until the next extend.
    std::uint8_t* extend(std::size_t n);
    std::uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    Encoded finish();

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

inline std::span<const std::uint8_t> bytes_of(const CoreBuffer& b) {
    return {b.data, static_cast<std::size_t>(b.len)};
}

// A buffer argument the core took over: released when it goes.
class OwnedBuffer {
  public:
    explicit OwnedBuffer(CoreBuffer b) : buffer_(b) {}
    OwnedBuffer(const OwnedBuffer&) = delete;
    OwnedBuffer& operator=(const OwnedBuffer&) = delete;
    ~OwnedBuffer();
    const CoreBuffer& get() const { return buffer_; }

  private:
    CoreBuffer buffer_;
};

// ----- Failures -----

// An argument that failed to decode: its declared name and the decoder's text.
struct ArgError {
    std::string name;
    std::string text;
};

// An unexpected failure with a text (also what a broken listener call raises).
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes code 2 with the text; leaves error_buf as it was when even that cannot be made.
void fail(CoreCallStatus* status, std::string_view text) noexcept;
// Prints the text and stops the process.
[[noreturn]] void fatal(std::string_view text) noexcept;

// Runs body, turning everything that escapes it into code 2: "Failed to convert arg '<name>':\n<text>",
// the failure's text, or "Unknown panic!" for one without text. Running out of memory stops the process.
template <typename Zero, typename Body>
Zero guarded(CoreCallStatus* status, Body&& body) noexcept {
    try {
        return body();
    } catch (const ArgError& e) {
        try {
            fail(status, "Failed to convert arg '" + e.name + "':\n" + e.text);
        } catch (...) {
            fail(status, "Unknown panic!");
        }
    } catch (const std::bad_alloc&) {
        fatal("memory allocation failed");
    } catch (const std::exception& e) {
        const char* what = e.what();
        fail(status, what && *what ? what : "Unknown panic!");
    } catch (...) {
        fail(status, "Unknown panic!");
    }
    if constexpr (!std::is_void_v<Zero>) return Zero{};
}

// ----- Object handles -----
// A handle is a number the core mints for a box holding a count of handle references and the shared object.
// Live handles are kept in one registry: even, never 0 and never reused, so a freed, twice-freed or
// made-up handle is refused with a failure instead of being followed.

struct BoxBase {
    std::uint64_t count = 1;  // guarded by the registry's lock
    virtual ~BoxBase() = default;
};

template <typename T>
struct Box final : BoxBase {
    explicit Box(std::shared_ptr<T> o) : object(std::move(o)) {}
    std::shared_ptr<T> object;
};

inline constexpr std::uint64_t kMaxReferences = std::uint64_t{1} << 62;

namespace detail {
// The registry's lock; the functions below that take no lock expect it held.
std::mutex& handles_lock();
// The box of a live handle; a failure for 0, an odd value or a handle that names no live object.
BoxBase& live_box(std::uint64_t handle);
// One reference less; the box, when that was its last reference, taken out of the registry.
std::unique_ptr<BoxBase> drop_reference(std::uint64_t handle);
}  // namespace detail

// Registers the box and returns its new handle.
std::uint64_t register_box(std::unique_ptr<BoxBase> box);

template <typename T>
std::uint64_t new_handle(std::shared_ptr<T> object) {
    if (!object) throw Failure("no object to hand out");
    return register_box(std::make_unique<Box<T>>(std::move(object)));
}

template <typename T>
Box<T>& box_as(BoxBase& box) {
    auto* typed = dynamic_cast<Box<T>*>(&box);
    if (!typed) throw Failure("handle names an object of another type");
    return *typed;
}

// One more reference to a live handle of T; a count that would overflow stops the process.
template <typename T>
void clone_handle(std::uint64_t handle) {
    std::lock_guard lock(detail::handles_lock());
    BoxBase& box = box_as<T>(detail::live_box(handle));
    if (box.count >= kMaxReferences) fatal("object handle reference count overflow");
    ++box.count;
}

// One reference less to a live handle (of T, unless void); the box (and its share of the object) goes with
// the last, outside the registry's lock.
template <typename T = void>
void free_handle(std::uint64_t handle) {
    std::unique_ptr<BoxBase> gone;
    {
        std::lock_guard lock(detail::handles_lock());
        BoxBase& box = detail::live_box(handle);
        if constexpr (!std::is_void_v<T>) (void)box_as<T>(box);
        gone = detail::drop_reference(handle);
    }
}

// The object behind a handle whose reference the call consumes: the reference goes even when the handle
// names an object of another type.
template <typename T>
std::shared_ptr<T> take_object(std::uint64_t handle) {
    std::unique_ptr<BoxBase> gone;
    std::shared_ptr<T> object;
    {
        std::lock_guard lock(detail::handles_lock());
        BoxBase& box = detail::live_box(handle);
        if (auto* typed = dynamic_cast<Box<T>*>(&box)) object = typed->object;
        gone = detail::drop_reference(handle);
    }
    if (!object) throw Failure("handle names an object of another type");
    return object;
}

// ----- Listener handles (specialised per interface in listeners.hpp) -----
// take(handle): the listener for a handle whose reference the call consumes (odd: a proxy of the
// application's object; even: a listener the core holds). release(handle): drops that reference unread.
template <typename I>
struct ListenerHandles;

// ----- Arguments -----

template <typename A, abi::Kind = A::kind>
class Pending;

// Numbers pass as themselves.
template <typename A, abi::Kind K>
class Pending {
  public:
    using Raw = typename A::type;
    explicit Pending(Raw raw) : raw_(raw) {}
    Raw decode() { return raw_; }

  private:
    Raw raw_;
};

template <typename A>
class Pending<A, abi::Kind::boolean> {
  public:
    explicit Pending(std::int8_t raw) : raw_(raw) {}
    bool decode() {
        if (raw_ != 0 && raw_ != 1) throw ArgError{std::string(A::name), "unexpected byte for Boolean"};
        return raw_ == 1;
    }

  private:
    std::int8_t raw_;
};

// The bytes of a buffer argument, after the buffer's own rules are checked.
template <typename A>
std::span<const std::uint8_t> argument_bytes(const CoreBuffer& buffer) {
    if (const char* fault = buffer_fault(buffer)) throw ArgError{std::string(A::name), fault};
    return bytes_of(buffer);
}

// A text must be valid UTF-8.
template <typename A>
class Pending<A, abi::Kind::text> {
  public:
    explicit Pending(CoreBuffer raw) : raw_(raw) {}
    std::string decode() {
        const auto bytes = argument_bytes<A>(raw_.get());
        if (auto error = codec::utf8_error(bytes.data(), bytes.size()))
            throw ArgError{std::string(A::name), std::move(*error)};
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

  private:
    OwnedBuffer raw_;
};

template <typename A>
class Pending<A, abi::Kind::buf> {
  public:
    explicit Pending(CoreBuffer raw) : raw_(raw) {}
    typename A::type decode() {
        const auto bytes = argument_bytes<A>(raw_.get());
        try {
            return codec::read_whole<typename A::type>(bytes.data(), bytes.size(), codec::Side::Core);
        } catch (const codec::DecodeError& e) {
            throw ArgError{std::string(A::name), e.message};
        }
    }

  private:
    OwnedBuffer raw_;
};

template <typename A>
class Pending<A, abi::Kind::handle> {
  public:
    explicit Pending(std::uint64_t raw) : raw_(raw) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        if (raw_ == 0 || raw_ % 2 != 0) return;
        try {
            free_handle(raw_);
        } catch (...) {
        }
    }
    std::shared_ptr<typename A::type> decode() {
        const std::uint64_t raw = std::exchange(raw_, 0);
        try {
            return take_object<typename A::type>(raw);
        } catch (const Failure& e) {
            throw ArgError{std::string(A::name), e.what()};
        }
    }

  private:
    std::uint64_t raw_;
};

template <typename A>
class Pending<A, abi::Kind::listener> {
  public:
    using Handles = ListenerHandles<typename A::type>;
    explicit Pending(std::uint64_t raw) : raw_(raw) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        if (!taken_) Handles::release(raw_);
    }
    std::shared_ptr<typename A::type> decode() {
        taken_ = true;
        try {
            return Handles::take(raw_);
        } catch (const Failure& e) {
            throw ArgError{std::string(A::name), e.what()};
        }
    }

  private:
    std::uint64_t raw_;
    bool taken_ = false;
};

// ----- Results -----

template <abi::Kind K>
struct CType;
template <>
struct CType<abi::Kind::none> {
    using type = void;
};
template <>
struct CType<abi::Kind::boolean> {
    using type = std::int8_t;
};
template <>
struct CType<abi::Kind::i8> {
    using type = std::int8_t;
};
template <>
struct CType<abi::Kind::u8> {
    using type = std::uint8_t;
};
template <>
struct CType<abi::Kind::i16> {
    using type = std::int16_t;
};
template <>
struct CType<abi::Kind::u16> {
    using type = std::uint16_t;
};
template <>
struct CType<abi::Kind::i32> {
    using type = std::int32_t;
};
template <>
struct CType<abi::Kind::u32> {
    using type = std::uint32_t;
};
template <>
struct CType<abi::Kind::i64> {
    using type = std::int64_t;
};
template <>
struct CType<abi::Kind::u64> {
    using type = std::uint64_t;
};
template <>
struct CType<abi::Kind::f32> {
    using type = float;
};
template <>
struct CType<abi::Kind::f64> {
    using type = double;
};
template <>
struct CType<abi::Kind::text> {
    using type = CoreBuffer;
};
template <>
struct CType<abi::Kind::buf> {
    using type = CoreBuffer;
};
template <>
struct CType<abi::Kind::handle> {
    using type = std::uint64_t;
};
template <>
struct CType<abi::Kind::listener> {
    using type = std::uint64_t;
};
template <abi::Kind K>
using CType_t = typename CType<K>::type;

template <abi::Kind K, typename R, typename V>
CType_t<K> encode_result(V&& value) {
    if constexpr (K == abi::Kind::boolean) {
        return value ? 1 : 0;
    } else if constexpr (K == abi::Kind::text) {
        return make_buffer(std::string_view(value));
    } else if constexpr (K == abi::Kind::buf) {
        if constexpr (std::is_same_v<std::decay_t<V>, Encoded>)
            return value.release();
        else
            return encoded_buffer<R>(value);
    } else if constexpr (K == abi::Kind::handle) {
        return new_handle<R>(std::forward<V>(value));
    } else {
        return static_cast<CType_t<K>>(value);
    }
}

template <typename T>
struct IsResult : std::false_type {};
template <typename T, typename E>
struct IsResult<utils::Result<T, E>> : std::true_type {};

// One exported call: takes over every raw argument, decodes them in order (the first failure stops it and
// releases the rest), runs op with the decoded values and encodes its result or its declared error.
template <abi::Kind RK, typename R, typename E, typename Args>
struct Thunk;

template <abi::Kind RK, typename R, typename E, typename... A>
struct Thunk<RK, R, E, abi::ArgList<A...>> {
    template <typename Op, typename... Raw>
    static CType_t<RK> call(CoreCallStatus* status, Op&& op, Raw... raw) noexcept {
        static_assert(sizeof...(Raw) == sizeof...(A), "one raw value per argument");
        return guarded<CType_t<RK>>(status, [&]() -> CType_t<RK> {
            std::tuple<Pending<A>...> pending{raw...};
            auto decoded = std::apply(
                [](auto&... p) { return std::tuple<decltype(p.decode())...>{p.decode()...}; }, pending);
            return finish(status, std::apply(std::forward<Op>(op), decoded));
        });
    }

    // Without a value (a void operation returns nothing to finish).
    template <typename Op, typename... Raw>
    requires(RK == abi::Kind::none && std::is_void_v<E>) static void call(CoreCallStatus* status, Op&& op,
                                                                          Raw... raw) noexcept {
        guarded<void>(status, [&]() {
            std::tuple<Pending<A>...> pending{raw...};
            auto decoded = std::apply(
                [](auto&... p) { return std::tuple<decltype(p.decode())...>{p.decode()...}; }, pending);
            std::apply(std::forward<Op>(op), decoded);
        });
    }

  private:
    template <typename V>
    static CType_t<RK> finish(CoreCallStatus* status, V&& value) {
        if constexpr (std::is_void_v<E>) {
            return encode_result<RK, R>(std::forward<V>(value));
        } else {
            static_assert(IsResult<std::decay_t<V>>::value,
                          "an operation with a declared error returns a Result");
            if (!value.ok()) {
                // Without a status there is nowhere to write the error; the call still returns zero.
                if (status) {
                    status->error_buf = make_buffer(codec::write_whole<E>(value.error(), codec::Side::Core));
                    status->code = CORE_CALL_ERROR;
                }
                if constexpr (RK != abi::Kind::none)
                    return CType_t<RK>{};
                else
                    return;
            }
            if constexpr (RK != abi::Kind::none) return encode_result<RK, R>(std::move(value).value());
        }
    }
};

}  // namespace client_core::core_export::frame
