// The byte encoding of values that cross the core interface in buffers: big-endian numbers, counted texts
// and sequences, tagged optionals, numbered enumeration cases and records as their fields in order.
// Header-only; the core and the application share it. The core reads strictly (booleans 0 or 1, valid UTF-8,
// exact failure texts); the application reads leniently (any non-zero boolean is true, ill-formed UTF-8 is
// repaired with U+FFFD) and passes its timestamps and durations through 64-bit floats.
#pragma once

#include "utils/time.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace client_core::core_export::codec {

enum class Side { Core, App };  // Core reads strictly, App leniently

// A read that stopped. `message` is the core side's text of the failure.
struct DecodeError {
    enum class Kind {
        BufferOverflow,
        IncompleteData,
        UnexpectedOptionalTag,
        UnexpectedEnumCase,
        UnexpectedBoolean,
        InvalidUtf8,
        NegativeCount,
        OutOfRange
    };
    Kind kind;
    std::string message;
};

// A value that cannot be encoded (a text or sequence longer than a signed 32-bit count, a time out of the
// encoding's range, a negative duration). The core reports it as an unexpected failure; the application
// stops the process with its text.
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t kNanosPerSecond = 1'000'000'000u;
inline constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// ----- UTF-8 -----

namespace detail {

// The well-formed sequence at p[0..n): its length, or (valid false) the length of the maximal ill-formed
// subpart to replace (at least 1); `truncated` when the input ends inside an otherwise valid sequence.
struct Utf8Step {
    std::size_t len;
    bool valid;
    bool truncated;
};

inline Utf8Step utf8_step(const std::uint8_t* p, std::size_t n) {
    const std::uint8_t b = p[0];
    if (b < 0x80) return {1, true, false};
    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b == 0xE0) {
        need = 2, lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
        need = 2;
    } else if (b == 0xED) {
        need = 2, hi = 0x9F;
    } else if (b == 0xF0) {
        need = 3, lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
        need = 3;
    } else if (b == 0xF4) {
        need = 3, hi = 0x8F;
    } else {
        return {1, false, false};
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= n) return {i, false, true};
        const std::uint8_t c = p[i];
        const std::uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (c < l || c > h) return {i, false, false};
    }
    return {need + 1, true, false};
}

// The length of the run of ASCII bytes at p[0..n), 32 bytes at a time, then eight.
inline std::size_t ascii_run(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) break;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

// The unsigned integer of a number's width, and a value of it turned to (or from) big-endian order.
template <std::size_t N>
using Bits = std::conditional_t<
    N == 1, std::uint8_t,
    std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>>;

template <typename U>
constexpr U big_endian(U v) {
    if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) {
        return v;
    } else if constexpr (sizeof(U) == 2) {
        return __builtin_bswap16(v);
    } else if constexpr (sizeof(U) == 4) {
        return __builtin_bswap32(v);
    } else {
        return __builtin_bswap64(v);
    }
}

// Numbers whose sequences travel as one block of big-endian values: integers and floats, not booleans.
template <typename T>
inline constexpr bool block_number = (std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
                                     std::is_same_v<T, float> || std::is_same_v<T, double>;

}  // namespace detail

// None when the bytes are valid UTF-8, else the decoding failure's text.
inline std::optional<std::string> utf8_error(const std::uint8_t* data, std::size_t len) {
    std::size_t i = 0;
    while (i < len) {
        i += detail::ascii_run(data + i, len - i);
        if (i == len) break;
        const detail::Utf8Step step = detail::utf8_step(data + i, len - i);
        if (!step.valid) {
            if (step.truncated) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
            return "invalid utf-8 sequence of " + std::to_string(step.len) + " bytes from index " +
                   std::to_string(i);
        }
        i += step.len;
    }
    return std::nullopt;
}

// The bytes as UTF-8, each maximal ill-formed subpart replaced by U+FFFD.
inline std::string repair_utf8(const std::uint8_t* data, std::size_t len) {
    std::size_t i = detail::ascii_run(data, len);
    if (i == len) return std::string(reinterpret_cast<const char*>(data), len);
    if (!utf8_error(data + i, len - i)) return std::string(reinterpret_cast<const char*>(data), len);
    std::string out;
    out.reserve(len);
    std::size_t clean = 0;
    while (i < len) {
        const detail::Utf8Step step = detail::utf8_step(data + i, len - i);
        if (step.valid) {
            i += step.len;
            continue;
        }
        out.append(reinterpret_cast<const char*>(data + clean), i - clean);
        out.append("\xEF\xBF\xBD");
        i += step.len;
        clean = i;
    }
    out.append(reinterpret_cast<const char*>(data + clean), len - clean);
    return out;
}

inline std::string repair_utf8(std::string_view text) {
    return repair_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// ----- Writer -----

class Writer {
  public:
    explicit Writer(Side side = Side::Core) : side_(side) {}
    // A writer that only counts the bytes it would write.
    static Writer counting(Side side) {
        Writer w(side);
        w.mode_ = Mode::counting;
        return w;
    }
    // A writer into the `capacity` bytes at `out`; a value that needs more is an EncodeError.
    static Writer into(std::uint8_t* out, std::size_t capacity, Side side) {
        Writer w(side);
        w.mode_ = Mode::fixed;
        w.out_ = out;
        w.capacity_ = capacity;
        return w;
    }

    void u8(std::uint8_t v) { append(&v, 1); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v) { be(v); }
    void i16(std::int16_t v) { be(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) { be(v); }
    void i32(std::int32_t v) { be(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v) { be(v); }
    void i64(std::int64_t v) { be(static_cast<std::uint64_t>(v)); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void text(std::string_view v) {
        count(v.size());
        append(reinterpret_cast<const std::uint8_t*>(v.data()), v.size());
    }
    void count(std::size_t n) {
        if (n > static_cast<std::size_t>(kMaxCount))
            throw EncodeError("count of " + std::to_string(n) + " does not fit the interface's 32-bit count");
        i32(static_cast<std::int32_t>(n));
    }
    void case_number(std::int32_t n) { i32(n); }
    void raw(const std::uint8_t* data, std::size_t len) { append(data, len); }
    void reserve(std::size_t n) { bytes_.reserve(n); }
    // Room for `n` more bytes, so that a value written next grows the bytes once.
    void room(std::size_t n) {
        if (mode_ == Mode::growing) bytes_.reserve(bytes_.size() + n);
    }
    // The numbers one after another, each big-endian, written as one block.
    template <typename T>
    void numbers(const T* values, std::size_t n) {
        using U = detail::Bits<sizeof(T)>;
        const std::size_t size = n * sizeof(T);
        std::uint8_t* out = nullptr;
        switch (mode_) {
            case Mode::growing: {
                const std::size_t at = bytes_.size();
                bytes_.resize(at + size);
                out = bytes_.data() + at;
                break;
            }
            case Mode::counting:
                written_ += size;
                return;
            case Mode::fixed:
                if (size > capacity_ - written_)
                    throw EncodeError("the value outgrew the bytes counted for it");
                out = out_ + written_;
                written_ += size;
                break;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const U v = detail::big_endian(std::bit_cast<U>(values[i]));
            std::memcpy(out + i * sizeof(U), &v, sizeof(U));
        }
    }

    Side side() const { return side_; }
    // The bytes written (or counted) so far.
    std::size_t size() const { return mode_ == Mode::growing ? bytes_.size() : written_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    template <typename U>
    void be(U v) {
        const U big = detail::big_endian(v);
        append(reinterpret_cast<const std::uint8_t*>(&big), sizeof(U));
    }
    void append(const std::uint8_t* p, std::size_t n) {
        switch (mode_) {
            case Mode::growing:
                bytes_.insert(bytes_.end(), p, p + n);
                return;
            case Mode::counting:
                written_ += n;
                return;
            case Mode::fixed:
                if (n > capacity_ - written_) throw EncodeError("the value outgrew the bytes counted for it");
                if (n > 0) std::memcpy(out_ + written_, p, n);
                written_ += n;
                return;
        }
    }

    enum class Mode { growing, counting, fixed };

    Side side_;
    Mode mode_ = Mode::growing;
    std::vector<std::uint8_t> bytes_;  // growing
    std::uint8_t* out_ = nullptr;      // fixed
    std::size_t capacity_ = 0;         // fixed
    std::size_t written_ = 0;          // counting, fixed
};

// ----- Reader -----

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t len, Side side) : data_(data), len_(len), side_(side) {}

    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16() { return be<std::uint16_t>(); }
    std::int16_t i16() { return static_cast<std::int16_t>(be<std::uint16_t>()); }
    std::uint32_t u32() { return be<std::uint32_t>(); }
    std::int32_t i32() { return static_cast<std::int32_t>(be<std::uint32_t>()); }
    std::uint64_t u64() { return be<std::uint64_t>(); }
    std::int64_t i64() { return static_cast<std::int64_t>(be<std::uint64_t>()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }

    bool boolean() {
        const std::size_t at = pos_;
        const std::uint8_t b = u8();
        if (side_ == Side::App) return b != 0;
        if (b > 1) {
            pos_ = at;
            throw DecodeError{DecodeError::Kind::UnexpectedBoolean, "unexpected byte for Boolean"};
        }
        return b == 1;
    }

    std::string text() {
        const std::size_t at = pos_;
        const std::uint8_t* p = counted_bytes();
        const std::size_t n = pos_ - at - 4;
        if (side_ == Side::App) return repair_utf8(p, n);
        if (auto error = utf8_error(p, n)) {
            pos_ = at;
            throw DecodeError{DecodeError::Kind::InvalidUtf8, std::move(*error)};
        }
        return std::string(reinterpret_cast<const char*>(p), n);
    }

    // A text read in place: a view into the bytes read, which must outlive it. On the application's side
    // an ill-formed text is repaired into `repairs` (set with keep_repairs_in) and the view is of that copy;
    // without one it fails as the core's side does.
    std::string_view text_view() {
        const std::size_t at = pos_;
        const std::uint8_t* p = counted_bytes();
        const std::size_t n = pos_ - at - 4;
        if (checked_texts_) return {reinterpret_cast<const char*>(p), n};
        if (auto error = utf8_error(p, n)) {
            if (side_ == Side::Core || !repairs_) {
                pos_ = at;
                throw DecodeError{DecodeError::Kind::InvalidUtf8, std::move(*error)};
            }
            return repairs_->emplace_back(repair_utf8(p, n));
        }
        return {reinterpret_cast<const char*>(p), n};
    }
    // Where the application's side keeps the repaired texts of text_view; its elements must not move.
    void keep_repairs_in(std::deque<std::string>* repairs) { repairs_ = repairs; }
    // On the application's side, text_view takes the texts as they stand (still bounds-checked): for bytes
    // the core wrote from texts it checked strictly as it read them, which a second check would only repeat.
    void take_checked_texts() { checked_texts_ = side_ == Side::App; }

    // A text or sequence count: never negative.
    std::size_t count() {
        const std::size_t at = pos_;
        const std::int32_t n = i32();
        if (n < 0) {
            pos_ = at;
            throw DecodeError{DecodeError::Kind::NegativeCount,
                              "out of range integral type conversion attempted"};
        }
        return static_cast<std::size_t>(n);
    }

    std::int32_t case_number() { return i32(); }

    // `n` numbers one after another, each big-endian, read as one block. Too few bytes fail as reading
    // them one by one would: at the first number that does not fit.
    template <typename T>
    std::vector<T> numbers(std::size_t n) {
        using U = detail::Bits<sizeof(T)>;
        if (n > remaining() / sizeof(T)) {
            const std::size_t fit = remaining() / sizeof(T);
            overflow(remaining() - fit * sizeof(T), sizeof(T));
        }
        std::vector<T> out(n);
        const std::uint8_t* in = data_ + pos_;
        for (std::size_t i = 0; i < n; ++i) {
            U v;
            std::memcpy(&v, in + i * sizeof(U), sizeof(U));
            out[i] = std::bit_cast<T>(detail::big_endian(v));
        }
        pos_ += n * sizeof(T);
        return out;
    }

    Side side() const { return side_; }
    std::size_t remaining() const { return len_ - pos_; }
    std::size_t offset() const { return pos_; }

    // The value is complete: no byte may be left.
    void finish() const {
        if (pos_ < len_)
            throw DecodeError{
                DecodeError::Kind::IncompleteData,
                "junk data left in buffer after lifting (count: " + std::to_string(len_ - pos_) + ")"};
    }

    [[noreturn]] void bad_case(std::string_view type_name, std::int32_t number) {
        throw DecodeError{DecodeError::Kind::UnexpectedEnumCase,
                          "Invalid " + std::string(type_name) + " enum value: " + std::to_string(number)};
    }

    [[noreturn]] void out_of_range(std::string_view what) {
        throw DecodeError{DecodeError::Kind::OutOfRange, std::string(what) + " out of range"};
    }

  private:
    // A count and the bytes it counts, stepped over: where they start. Too few bytes fail with the
    // position left before the count.
    const std::uint8_t* counted_bytes() {
        const std::size_t at = pos_;
        const std::size_t n = count();
        if (remaining() < n) {
            const std::size_t left = remaining();
            pos_ = at;
            overflow(left, n);
        }
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void need(std::size_t n) {
        if (remaining() < n) overflow(remaining(), n);
    }
    [[noreturn]] static void overflow(std::size_t left, std::size_t needed) {
        throw DecodeError{DecodeError::Kind::BufferOverflow, "not enough bytes remaining in buffer (" +
                                                                 std::to_string(left) + " < " +
                                                                 std::to_string(needed) + ")"};
    }
    template <typename U>
    U be() {
        need(sizeof(U));
        U v;
        std::memcpy(&v, data_ + pos_, sizeof(U));
        pos_ += sizeof(U);
        return detail::big_endian(v);
    }

    const std::uint8_t* data_;
    std::size_t len_;
    std::size_t pos_ = 0;
    Side side_;
    std::deque<std::string>* repairs_ = nullptr;
    bool checked_texts_ = false;
};

// ----- Codecs -----

// Codec<T>: static void write(Writer&, const T&); static T read(Reader&).
template <typename T, typename = void>
struct Codec;

template <typename T>
void put(Writer& w, const T& v) {
    Codec<T>::write(w, v);
}

template <typename T>
T get(Reader& r) {
    return Codec<T>::read(r);
}

// A whole buffer holding one value: read it and require that nothing is left.
template <typename T>
T read_whole(const std::uint8_t* data, std::size_t len, Side side) {
    Reader r(data, len, side);
    T value = get<T>(r);
    r.finish();
    return value;
}

// The encoded size of a value.
template <typename T>
std::size_t encoded_size(const T& value, Side side) {
    Writer w = Writer::counting(side);
    put(w, value);
    return w.size();
}

template <typename T>
std::vector<std::uint8_t> write_whole(const T& value, Side side) {
    Writer w(side);
    put(w, value);
    return w.take();
}

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void write(Writer& w, T v) {
        if constexpr (sizeof(T) == 1) {
            w.u8(static_cast<std::uint8_t>(v));
        } else if constexpr (sizeof(T) == 2) {
            w.u16(static_cast<std::uint16_t>(v));
        } else if constexpr (sizeof(T) == 4) {
            w.u32(static_cast<std::uint32_t>(v));
        } else {
            static_assert(sizeof(T) == 8);
            w.u64(static_cast<std::uint64_t>(v));
        }
    }
    static T read(Reader& r) {
        if constexpr (sizeof(T) == 1) {
            return static_cast<T>(r.u8());
        } else if constexpr (sizeof(T) == 2) {
            return static_cast<T>(r.u16());
        } else if constexpr (sizeof(T) == 4) {
            return static_cast<T>(r.u32());
        } else {
            return static_cast<T>(r.u64());
        }
    }
};

template <>
struct Codec<bool> {
    static void write(Writer& w, bool v) { w.boolean(v); }
    static bool read(Reader& r) { return r.boolean(); }
};

template <>
struct Codec<float> {
    static void write(Writer& w, float v) { w.f32(v); }
    static float read(Reader& r) { return r.f32(); }
};

template <>
struct Codec<double> {
    static void write(Writer& w, double v) { w.f64(v); }
    static double read(Reader& r) { return r.f64(); }
};

template <>
struct Codec<std::string> {
    static void write(Writer& w, const std::string& v) { w.text(v); }
    static std::string read(Reader& r) { return r.text(); }
};

// A view encodes as the text it shows; it reads as a view into the bytes read (Reader::text_view).
template <>
struct Codec<std::string_view> {
    static void write(Writer& w, std::string_view v) { w.text(v); }
    static std::string_view read(Reader& r) { return r.text_view(); }
};

template <typename T>
struct Codec<std::optional<T>> {
    static void write(Writer& w, const std::optional<T>& v) {
        if (!v) {
            w.u8(0);
            return;
        }
        w.u8(1);
        put(w, *v);
    }
    static std::optional<T> read(Reader& r) {
        const std::uint8_t tag = r.u8();
        if (tag == 0) return std::nullopt;
        if (tag != 1)
            throw DecodeError{DecodeError::Kind::UnexpectedOptionalTag, "unexpected tag byte for Option"};
        return get<T>(r);
    }
};

template <typename T>
struct Codec<std::vector<T>> {
    static void write(Writer& w, const std::vector<T>& v) {
        if constexpr (detail::block_number<T>) {
            w.room(4 + v.size() * sizeof(T));
            w.count(v.size());
            w.numbers(v.data(), v.size());
        } else {
            w.count(v.size());
            for (const T& e : v) put(w, e);
        }
    }
    static std::vector<T> read(Reader& r) {
        const std::size_t n = r.count();
        if constexpr (detail::block_number<T>) return r.numbers<T>(n);
        std::vector<T> out;
        // Every element takes at least one byte, so a count beyond the bytes left fails anyway. The
        // reservation trusts neither: at most the bytes left, and at most a mebibyte of elements (an element
        // in memory can be far larger than its encoding).
        constexpr std::size_t kMostReserved = (std::size_t{1} << 20) / sizeof(T) + 1;
        out.reserve(std::min({n, r.remaining(), kMostReserved}));
        for (std::size_t i = 0; i < n; ++i) out.push_back(get<T>(r));
        return out;
    }
};

// ----- Timestamps and durations -----
// On the wire: signed 64-bit seconds and unsigned 32-bit nanoseconds in sign-and-magnitude form (seconds
// below 0 count away from the epoch, and so do their nanoseconds). utils::Timestamp keeps the seconds
// floored, so 1.5 s before the epoch is {-2, 500'000'000} in memory and -1, 500'000'000 on the wire.

// Seconds from the epoch as a 64-bit float (the application's form of an instant).
inline double timestamp_seconds(const utils::Timestamp& t) {
    return static_cast<double>(t.seconds) + static_cast<double>(t.nanos) / 1e9;
}

// The instant nearest below `seconds` with whole nanoseconds.
inline utils::Timestamp timestamp_from_seconds(double seconds) {
    const double whole = std::floor(seconds);
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        throw EncodeError("timestamp exceeds the bounds the interface supports");
    auto nanos = static_cast<std::uint64_t>((seconds - whole) * 1e9);
    if (nanos >= kNanosPerSecond) nanos = kNanosPerSecond - 1;
    return {static_cast<std::int64_t>(whole), static_cast<std::uint32_t>(nanos)};
}

inline double duration_seconds(const utils::Duration& d) {
    return static_cast<double>(d.seconds) + static_cast<double>(d.nanos) / 1e9;
}

inline utils::Duration duration_from_seconds(double seconds) {
    if (std::isnan(seconds) || seconds < 0) throw EncodeError("Invalid duration, must be non-negative");
    const double whole = std::floor(seconds);
    if (whole >= 18446744073709551616.0)
        throw EncodeError("duration exceeds the bounds the interface supports");
    auto nanos = static_cast<std::uint64_t>((seconds - whole) * 1e9);
    if (nanos >= kNanosPerSecond) nanos = kNanosPerSecond - 1;
    return {static_cast<std::uint64_t>(whole), static_cast<std::uint32_t>(nanos)};
}

// The application's writing of an instant given as seconds from the epoch.
inline void write_timestamp_seconds(Writer& w, double t) {
    double sign = 1;
    if (t < 0) sign = -1, t = -t;
    if (std::isnan(t) || std::floor(t) >= 9223372036854775808.0)
        throw EncodeError("timestamp exceeds the bounds the interface supports");
    const double whole = std::trunc(t);
    if (sign < 0 && whole == 0 && t > 0)
        throw EncodeError("timestamp less than a second before the epoch cannot be encoded");
    auto nanos = static_cast<std::uint64_t>((t - whole) * 1e9);
    if (nanos >= kNanosPerSecond) nanos = kNanosPerSecond - 1;
    w.i64(static_cast<std::int64_t>(sign * whole));
    w.u32(static_cast<std::uint32_t>(nanos));
}

// The application's reading of an instant: 64-bit float arithmetic, the seconds first, then the shift.
inline double read_timestamp_seconds(Reader& r) {
    const std::int64_t s = r.i64();
    const std::uint32_t n = r.u32();
    const double at = static_cast<double>(s);
    const double shift = static_cast<double>(n) / 1e9;
    return s >= 0 ? at + shift : at - shift;
}

// The application's writing of a span given in seconds.
inline void write_duration_seconds(Writer& w, double d) {
    if (std::isnan(d) || d < 0) throw EncodeError("Invalid duration, must be non-negative");
    if (std::floor(d) >= 18446744073709551616.0)
        throw EncodeError("duration exceeds the bounds the interface supports");
    const double whole = std::trunc(d);
    auto nanos = static_cast<std::uint64_t>((d - whole) * 1e9);
    if (nanos >= kNanosPerSecond) nanos = kNanosPerSecond - 1;
    w.u64(static_cast<std::uint64_t>(whole));
    w.u32(static_cast<std::uint32_t>(nanos));
}

inline double read_duration_seconds(Reader& r) {
    const std::uint64_t s = r.u64();
    const std::uint32_t n = r.u32();
    return static_cast<double>(s) + static_cast<double>(n) / 1e9;
}

template <>
struct Codec<utils::Timestamp> {
    static void write(Writer& w, const utils::Timestamp& t) {
        if (w.side() == Side::App) return write_timestamp_seconds(w, timestamp_seconds(t));
        if (t.nanos >= kNanosPerSecond) throw EncodeError("timestamp with more than a second of nanoseconds");
        // Instants less than a second before the epoch have no sign-and-magnitude form: seconds 0 would read
        // back after the epoch.
        if (t.seconds == -1 && t.nanos > 0)
            throw EncodeError("timestamp less than a second before the epoch cannot be encoded");
        if (t.seconds >= 0 || t.nanos == 0) {
            if (t.seconds == std::numeric_limits<std::int64_t>::min())
                throw EncodeError("timestamp exceeds the bounds the interface supports");
            w.i64(t.seconds);
            w.u32(t.nanos);
            return;
        }
        // Floored {s, n} with n > 0 is the distance -(s + 1) seconds plus (1e9 - n) nanoseconds.
        w.i64(t.seconds + 1);
        w.u32(kNanosPerSecond - t.nanos);
    }

    static utils::Timestamp read(Reader& r) {
        if (r.side() == Side::App) {
            const double t = read_timestamp_seconds(r);
            try {
                return timestamp_from_seconds(t);
            } catch (const EncodeError&) {
                r.out_of_range("timestamp");
            }
        }
        const std::int64_t s = r.i64();
        const std::uint32_t n = r.u32();
        const std::uint64_t carry = n / kNanosPerSecond;
        const std::uint32_t rest = n % kNanosPerSecond;
        if (s >= 0) {
            if (carry > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - s))
                r.out_of_range("timestamp");
            return {s + static_cast<std::int64_t>(carry), rest};
        }
        // Distance from the epoch: m whole seconds (m up to 2^63) and `rest` nanoseconds, before it.
        const std::uint64_t m = static_cast<std::uint64_t>(-(s + 1)) + 1 + carry;
        const std::uint64_t whole = m + (rest > 0 ? 1 : 0);
        if (m < carry || whole > (std::uint64_t{1} << 63)) r.out_of_range("timestamp");
        const std::int64_t seconds = whole == (std::uint64_t{1} << 63)
                                         ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(whole);
        return {seconds, rest > 0 ? kNanosPerSecond - rest : 0};
    }
};

template <>
struct Codec<utils::Duration> {
    static void write(Writer& w, const utils::Duration& d) {
        if (w.side() == Side::App) return write_duration_seconds(w, duration_seconds(d));
        if (d.nanos >= kNanosPerSecond) throw EncodeError("duration with more than a second of nanoseconds");
        w.u64(d.seconds);
        w.u32(d.nanos);
    }

    static utils::Duration read(Reader& r) {
        if (r.side() == Side::App) {
            const double d = read_duration_seconds(r);
            try {
                return duration_from_seconds(d);
            } catch (const EncodeError&) {
                r.out_of_range("duration");
            }
        }
        const std::uint64_t s = r.u64();
        const std::uint32_t n = r.u32();
        const std::uint64_t carry = n / kNanosPerSecond;
        if (s > std::numeric_limits<std::uint64_t>::max() - carry) r.out_of_range("duration");
        return {s + carry, n % kNanosPerSecond};
    }
};

// ----- Records and fieldless enumerations -----

namespace detail {

template <typename E, std::size_t N>
std::int32_t case_of(const std::array<E, N>& cases, E value) {
    for (std::size_t i = 0; i < N; ++i)
        if (cases[i] == value) return static_cast<std::int32_t>(i + 1);
    throw EncodeError("enumeration value outside its declared cases");
}

}  // namespace detail

}  // namespace client_core::core_export::codec

// Macro helpers: apply M(arg, x) to every x of a list.
#define CORE_CODEC_PARENS ()
#define CORE_CODEC_EXPAND(...) \
    CORE_CODEC_EXPAND4(CORE_CODEC_EXPAND4(CORE_CODEC_EXPAND4(CORE_CODEC_EXPAND4(__VA_ARGS__))))
#define CORE_CODEC_EXPAND4(...) \
    CORE_CODEC_EXPAND3(CORE_CODEC_EXPAND3(CORE_CODEC_EXPAND3(CORE_CODEC_EXPAND3(__VA_ARGS__))))
#define CORE_CODEC_EXPAND3(...) \
    CORE_CODEC_EXPAND2(CORE_CODEC_EXPAND2(CORE_CODEC_EXPAND2(CORE_CODEC_EXPAND2(__VA_ARGS__))))
#define CORE_CODEC_EXPAND2(...) \
    CORE_CODEC_EXPAND1(CORE_CODEC_EXPAND1(CORE_CODEC_EXPAND1(CORE_CODEC_EXPAND1(__VA_ARGS__))))
#define CORE_CODEC_EXPAND1(...) __VA_ARGS__
#define CORE_CODEC_FOR_EACH(M, arg, ...) \
    __VA_OPT__(CORE_CODEC_EXPAND(CORE_CODEC_FOR_EACH_STEP(M, arg, __VA_ARGS__)))
#define CORE_CODEC_FOR_EACH_STEP(M, arg, x, ...) \
    M(arg, x) __VA_OPT__(CORE_CODEC_FOR_EACH_AGAIN CORE_CODEC_PARENS(M, arg, __VA_ARGS__))
#define CORE_CODEC_FOR_EACH_AGAIN() CORE_CODEC_FOR_EACH_STEP

#define CORE_CODEC_PUT_FIELD(v, f) ::client_core::core_export::codec::put(w, v.f);
#define CORE_CODEC_GET_FIELD(v, f) v.f = ::client_core::core_export::codec::get<decltype(v.f)>(r);
#define CORE_CODEC_CASE(Type, c) Type::c,

// Codec<Type> over the record's fields in declaration order. Use at global scope with a qualified type.
#define CORE_CODEC_RECORD(Type, ...)                                                        \
    namespace client_core::core_export::codec {                                             \
    template <>                                                                             \
    struct Codec<Type> {                                                                    \
        static void write([[maybe_unused]] Writer& w, [[maybe_unused]] const Type& value) { \
            CORE_CODEC_FOR_EACH(CORE_CODEC_PUT_FIELD, value, __VA_ARGS__)                   \
        }                                                                                   \
        static Type read([[maybe_unused]] Reader& r) {                                      \
            Type value{};                                                                   \
            CORE_CODEC_FOR_EACH(CORE_CODEC_GET_FIELD, value, __VA_ARGS__)                   \
            return value;                                                                   \
        }                                                                                   \
    };                                                                                      \
    }

// Codec<Type> of a fieldless enumeration whose cases number from 1 in the order given. Global scope.
#define CORE_CODEC_ENUM(Type, type_name, ...)                                                               \
    namespace client_core::core_export::codec {                                                             \
    template <>                                                                                             \
    struct Codec<Type> {                                                                                    \
        static constexpr std::array kCases{CORE_CODEC_FOR_EACH(CORE_CODEC_CASE, Type, __VA_ARGS__)};        \
        static constexpr std::string_view kName = type_name;                                                \
        static void write(Writer& w, Type value) { w.case_number(detail::case_of(kCases, value)); }         \
        static Type read(Reader& r) {                                                                       \
            const std::int32_t number = r.case_number();                                                    \
            if (number < 1 || number > static_cast<std::int32_t>(kCases.size())) r.bad_case(kName, number); \
            return kCases[static_cast<std::size_t>(number - 1)];                                            \
        }                                                                                                   \
    };                                                                                                      \
    }
