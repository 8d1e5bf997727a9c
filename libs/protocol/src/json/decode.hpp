// Typed reading and writing of JSON bodies. A body type describes itself once, with a free function
// found by argument-dependent lookup:
//
//     struct PlacementBody { std::string team_id; std::optional<std::string> folder_id; };
//     constexpr auto describe(protocol::json::Tag<PlacementBody>) {
//         using namespace protocol::json;
//         return body<PlacementBody>("PlacementBody", required("team_id", &PlacementBody::team_id),
//                                    optional("folder_id", &PlacementBody::folder_id));
//     }
//
// and is then read in its object form (keys in any order, unknown keys skipped, a known key twice the
// duplicate-field error, the first missing required key the missing-field error) or its array form (the
// values in field order; only defaulted fields may be left off the end), and written as an object with
// its keys in field order.
//
// Field kinds come from the member types: std::string, bool, std::int64_t, std::uint64_t, double, float,
// std::optional<K> (null gives none), std::vector<K> (a list), StringMap (an object of strings, the last
// of a repeated key kept) and described bodies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/error.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"

namespace protocol::json {

template <typename T>
struct Tag {};

using StringMap = std::map<std::string, std::string>;

enum class Presence {
    Required,  // absent: the missing-field error
    Optional,  // absent or null: none (std::optional members only); needs its element in the array form
    Default,   // absent: the member's empty value; may be left off the end of the array form
};

template <typename T, typename M>
struct FieldDesc {
    std::string_view key;
    M T::*member;
    Presence presence;
    // Writing: an empty optional member is left out instead of written as null.
    bool omit_when_absent = false;
    // Debug text: the value is shown as "<redacted>".
    bool redact = false;

    constexpr FieldDesc redacted() const {
        FieldDesc copy = *this;
        copy.redact = true;
        return copy;
    }
};

template <typename T>
inline constexpr bool is_optional_v = false;
template <typename T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <typename T>
inline constexpr bool is_vector_v = false;
template <typename T, typename A>
inline constexpr bool is_vector_v<std::vector<T, A>> = true;

template <typename T, typename M>
constexpr FieldDesc<T, M> required(std::string_view key, M T::*member) {
    return {key, member, Presence::Required, false, false};
}
template <typename T, typename M>
constexpr FieldDesc<T, M> optional(std::string_view key, M T::*member) {
    static_assert(is_optional_v<M>, "an optional field is a std::optional member");
    return {key, member, Presence::Optional, false, false};
}
template <typename T, typename M>
constexpr FieldDesc<T, M> defaulted(std::string_view key, M T::*member) {
    return {key, member, Presence::Default, false, false};
}
// Writing only: an optional member whose absence leaves the key out.
template <typename T, typename M>
constexpr FieldDesc<T, M> omitted_when_absent(std::string_view key, M T::*member) {
    static_assert(is_optional_v<M>, "only an optional member can be absent");
    return {key, member, Presence::Optional, true, false};
}

template <typename T, typename... F>
struct BodyDesc {
    std::string_view name;  // the object text is "struct " + name
    std::tuple<F...> fields;
    bool objects_only = false;
    static constexpr std::size_t size = sizeof...(F);
};

template <typename T, typename... F>
constexpr BodyDesc<T, F...> body(std::string_view name, F... fields) {
    static_assert(sizeof...(F) <= 32, "a body has at most 32 fields");
    return {name, std::tuple<F...>(fields...), false};
}
// A body that has no array form: an array is the type error naming its object text.
template <typename T, typename... F>
constexpr BodyDesc<T, F...> object_body(std::string_view name, F... fields) {
    return {name, std::tuple<F...>(fields...), true};
}

template <typename T>
concept Described = requires { describe(Tag<T>{}); };

// A type with a reader of its own: void json_read(Tag<T>, Reader&, T&) found by lookup.
template <typename T>
concept CustomRead = requires(Reader& r, T& out) { json_read(Tag<T>{}, r, out); };

namespace detail {

inline std::string array_text(std::string_view name, std::size_t count) {
    std::string text = "struct ";
    text += name;
    text += " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
    return text;
}

template <typename Tuple, typename Fn, std::size_t... I>
void visit_at(const Tuple& t, std::size_t index, Fn&& fn, std::index_sequence<I...>) {
    ((I == index ? (fn(std::get<I>(t)), 0) : 0), ...);
}

// The fields' keys by index.
template <typename Tuple, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> keys_of(const Tuple& t, std::index_sequence<I...>) {
    return {std::string_view(std::get<I>(t).key)...};
}

// Whether a key may be matched against the input's bytes in place: ASCII without quote, backslash or
// control characters.
constexpr bool plain_key(std::string_view key) {
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 || c == '"' ||
            c == '\\')
            return false;
    return true;
}

template <std::size_t N>
constexpr std::array<bool, N> plain_keys(const std::array<std::string_view, N>& keys) {
    std::array<bool, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = plain_key(keys[i]);
    return out;
}

// The next key; `matched` when it is `expected`, told without comparing where the source can.
inline bool next_key_expecting(Reader& src, bool& first, std::string_view& key,
                               const std::string_view* expected, bool& matched) {
    if (!expected) {
        matched = false;
        return src.next_key(first, key);
    }
    return src.next_key(first, key, *expected, matched);
}
inline bool next_key_expecting(ValueCursor& src, bool& first, std::string_view& key, const std::string_view*,
                               bool& matched) {
    matched = false;
    return src.next_key(first, key);
}

template <typename Tuple, std::size_t... I>
int find_key(const Tuple& t, std::string_view key, std::index_sequence<I...>) {
    int found = -1;
    ((found < 0 && std::get<I>(t).key == key ? (found = static_cast<int>(I)) : 0), ...);
    return found;
}

inline void fail_duplicate(Reader& src, std::string_view key) {
    src.peek();
    src.fail("duplicate field `" + std::string(key) + "`");
}
inline void fail_duplicate(ValueCursor& src, std::string_view key) {
    src.fail("duplicate field `" + std::string(key) + "`");
}

// Room for as many more elements as the first one's length predicts in the bytes left, when that room
// costs at most about twice those bytes: fewer moves of a long list while it grows.
template <typename V>
void reserve_like_first(V& list, std::size_t first_length, std::size_t left) {
    const std::size_t more = left / (first_length + 1);
    if (more > 0 && more <= (2 * left + 4096) / sizeof(typename V::value_type)) list.reserve(1 + more);
}

inline Form begin_object_only(Reader& src, std::string_view name) {
    int c = src.peek();
    if (c == '{') {
        src.enter();
        src.bump();
        return Form::Object;
    }
    if (c == -1) src.fail_next("EOF while parsing a value");
    src.fail_invalid_type("struct " + std::string(name));
}
inline Form begin_object_only(ValueCursor& src, std::string_view name) {
    bool is_object = true;
    try {
        src.begin_map();
    } catch (const Error&) {
        is_object = false;
    }
    if (!is_object) src.fail_invalid_type("struct " + std::string(name));
    return Form::Object;
}

}  // namespace detail

template <typename T, typename Src>
void read_body(Src& src, T& out);

// Reads one value of the member type M.
template <typename M, typename Src>
void read_kind(Src& src, M& out) {
    if constexpr (is_optional_v<M>) {
        if (src.take_null()) {
            out.reset();
        } else {
            typename M::value_type inner{};
            read_kind(src, inner);
            out = std::move(inner);
        }
    } else if constexpr (std::is_same_v<M, std::string>) {
        src.read(out);
    } else if constexpr (std::is_same_v<M, bool>) {
        out = src.read_bool();
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        out = src.read_i64();
    } else if constexpr (std::is_same_v<M, std::uint64_t>) {
        out = src.read_u64();
    } else if constexpr (std::is_same_v<M, double>) {
        out = src.read_f64();
    } else if constexpr (std::is_same_v<M, float>) {
        out = src.read_f32();
    } else if constexpr (is_vector_v<M>) {
        src.begin_seq();
        out.clear();
        bool first = true;
        while (src.next_element(first)) {
            if constexpr (std::is_same_v<Src, Reader> && Described<typename M::value_type>) {
                if (out.empty()) {
                    const std::size_t start = src.offset();
                    out.emplace_back();
                    read_kind(src, out.back());
                    // Only a list that is the whole input ends where the input does.
                    if (src.nesting() == 1)
                        detail::reserve_like_first(out, src.offset() - start, src.remaining());
                    continue;
                }
            }
            out.emplace_back();
            read_kind(src, out.back());
        }
        src.end_seq();
    } else if constexpr (std::is_same_v<M, StringMap>) {
        src.begin_map();
        out.clear();
        bool first = true;
        std::string_view key;
        std::string value;
        while (src.next_key(first, key)) {
            std::string k(key);
            src.colon();
            src.read(value);
            out.insert_or_assign(std::move(k), std::move(value));
        }
        src.end_map();
    } else if constexpr (std::is_same_v<M, Value> && std::is_same_v<Src, Reader>) {
        out = read_value(src);
    } else if constexpr (CustomRead<M> && std::is_same_v<Src, Reader>) {
        json_read(Tag<M>{}, src, out);
    } else if constexpr (Described<M>) {
        read_body(src, out);
    } else {
        static_assert(sizeof(M) == 0, "no JSON kind for this member type");
    }
}

template <typename T, typename Src>
void read_body(Src& src, T& out) {
    static constexpr auto desc = describe(Tag<T>{});
    using Desc = std::remove_cv_t<decltype(desc)>;
    constexpr std::size_t N = Desc::size;
    constexpr auto indices = std::make_index_sequence<N>{};

    Form form = desc.objects_only ? detail::begin_object_only(src, desc.name) : src.begin_struct(desc.name);
    if (form == Form::Object) {
        static constexpr auto keys = detail::keys_of(desc.fields, indices);
        static constexpr auto plain = detail::plain_keys(keys);
        std::uint32_t seen = 0;
        bool first = true;
        std::string_view key;
        // Bodies mostly list their fields in the declared order: the field after the last one is tried first.
        std::size_t expected = 0;
        bool matched = false;
        while (detail::next_key_expecting(
            src, first, key, expected < N && plain[expected] ? &keys[expected] : nullptr, matched)) {
            const int index = matched || (expected < N && keys[expected] == key)
                                  ? static_cast<int>(expected)
                                  : detail::find_key(desc.fields, key, indices);
            expected = static_cast<std::size_t>(index + 1);
            if (index < 0) {
                src.skip_entry();
                continue;
            }
            std::uint32_t bit = std::uint32_t{1} << index;
            if (seen & bit) detail::fail_duplicate(src, key);
            seen |= bit;
            src.colon();
            detail::visit_at(
                desc.fields, static_cast<std::size_t>(index),
                [&](const auto& field) { read_kind(src, out.*(field.member)); }, indices);
        }
        src.end_map();
        std::size_t i = 0;
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        if (!(seen & (std::uint32_t{1} << i))) {
                            if (field.presence == Presence::Required)
                                src.fail("missing field `" + std::string(field.key) + "`");
                            out.*(field.member) = {};
                        }
                        ++i;
                    }(),
                    ...);
            },
            desc.fields);
        return;
    }
    bool first = true;
    bool ended = false;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if (!ended && src.next_element(first)) {
                        read_kind(src, out.*(field.member));
                    } else {
                        ended = true;
                        if (field.presence != Presence::Default)
                            src.fail_length(i, detail::array_text(desc.name, N));
                        out.*(field.member) = {};
                    }
                    ++i;
                }(),
                ...);
        },
        desc.fields);
    src.end_struct_array();
}

// Reads a complete value of type T from a reader: the value itself; what follows is the caller's.
template <typename T>
T decode(Reader& reader) {
    T out{};
    read_kind(reader, out);
    return out;
}

// Reads a value of type T from a buffered value; errors carry the given position.
template <typename T>
T decode(const Value& value, std::size_t line, std::size_t column) {
    ValueCursor cursor(value, line, column);
    T out{};
    read_kind(cursor, out);
    return out;
}

namespace detail {

template <typename T>
Result<T> read_whole(std::string_view input) {
    try {
        Reader reader(input);
        T out{};
        read_kind(reader, out);
        reader.finish();
        return out;
    } catch (const Error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return Error("out of memory", 0, 0);
    }
}

}  // namespace detail

// --- entry points: the whole input is one value of T, white space around it allowed ---

// A text (a WebSocket frame, an event's data, a line of a file, a stored column).
template <typename T>
Result<T> read_body_from_str(std::string_view text) {
    return detail::read_whole<T>(text);
}

// The complete body of an answer.
template <typename T>
Result<T> read_body_from_bytes(std::span<const std::uint8_t> bytes) {
    return detail::read_whole<T>(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
template <typename T>
Result<T> read_body_from_bytes(std::string_view bytes) {
    return detail::read_whole<T>(bytes);
}

// Pulls the next bytes of a streamed body into buf (at most cap) and returns how many, 0 at the end, or
// none when the stream failed.
using BodyChunks = std::function<std::optional<std::size_t>(char* buf, std::size_t cap)>;

inline constexpr std::size_t kAnswerLimit = 10'485'760;
inline constexpr std::size_t kSmallAnswerLimit = 1'024;

// An answer body as it streams, at most limit bytes; more is the error "body exceeds the limit of N
// bytes", a failed stream "the body could not be read".
template <typename T>
Result<T> read_body_from_http_body(const BodyChunks& next, std::size_t limit = kAnswerLimit) {
    std::string buffer;
    char chunk[16384];
    for (;;) {
        std::optional<std::size_t> got = next(chunk, sizeof chunk);
        if (!got) return Error("the body could not be read", 0, 0);
        if (*got == 0) break;
        if (buffer.size() + *got > limit)
            return Error("body exceeds the limit of " + std::to_string(limit) + " bytes", 0, 0);
        buffer.append(chunk, *got);
    }
    return detail::read_whole<T>(buffer);
}

// A JSON array of T.
template <typename T>
Result<std::vector<T>> read_list_from_str(std::string_view text) {
    return read_body_from_str<std::vector<T>>(text);
}
template <typename T>
Result<std::vector<T>> read_list_from_bytes(std::string_view bytes) {
    return read_body_from_bytes<std::vector<T>>(bytes);
}

// --- writing ---

template <typename T>
void write_body(Writer& writer, const T& value);

template <typename M>
void write_kind(Writer& writer, const M& v) {
    if constexpr (is_optional_v<M>) {
        if (v) {
            write_kind(writer, *v);
        } else {
            writer.null();
        }
    } else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, bool> ||
                         std::is_same_v<M, std::int64_t> || std::is_same_v<M, std::uint64_t> ||
                         std::is_same_v<M, double>) {
        writer.value(v);
    } else if constexpr (std::is_same_v<M, float>) {
        writer.value(static_cast<double>(v));
    } else if constexpr (is_vector_v<M>) {
        writer.begin_array();
        for (const auto& item : v) write_kind(writer, item);
        writer.end_array();
    } else if constexpr (std::is_same_v<M, StringMap>) {
        writer.begin_object();
        for (const auto& [k, s] : v) {
            writer.key(k);
            writer.value(s);
        }
        writer.end_object();
    } else if constexpr (std::is_same_v<M, Value>) {
        write_value(writer, v);
    } else if constexpr (Described<M>) {
        write_body(writer, v);
    } else {
        static_assert(sizeof(M) == 0, "no JSON kind for this member type");
    }
}

template <typename T>
void write_body(Writer& writer, const T& value) {
    static constexpr auto desc = describe(Tag<T>{});
    writer.begin_object();
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    const auto& member = value.*(field.member);
                    if constexpr (is_optional_v<std::remove_cvref_t<decltype(member)>>) {
                        if (field.omit_when_absent && !member) return;
                    }
                    writer.key(field.key);
                    write_kind(writer, member);
                }(),
                ...);
        },
        desc.fields);
    writer.end_object();
}

// Any value as compact JSON text.
template <typename T>
std::string to_json(const T& value, Writer::Style style = Writer::Style::Compact) {
    Writer writer(style);
    write_kind(writer, value);
    return std::move(writer).text();
}

// A request body: indented with two spaces, keys in field order.
template <typename T>
std::string to_request_body(const T& value) {
    return to_json(value, Writer::Style::Pretty);
}

// As to_request_body, or none when a text in the body is not UTF-8: such a body is never sent.
template <typename T>
std::optional<std::string> checked_request_body(const T& value) {
    Writer writer(Writer::Style::Pretty);
    write_kind(writer, value);
    if (!writer.all_utf8()) return std::nullopt;
    return std::move(writer).text();
}

}  // namespace protocol::json
