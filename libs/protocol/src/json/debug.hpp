// Debug text of described records, in the form "Name { key: value, … }": texts in double quotes,
// optionals as Some(…) or None, lists in brackets, and "<redacted>" for every field marked redacted.
#pragma once

#include <string>
#include <type_traits>

#include "json/decode.hpp"

namespace protocol::json {

template <typename M>
void append_debug(std::string& out, const M& v);

template <typename T>
void append_debug_body(std::string& out, const T& value) {
    static constexpr auto desc = describe(Tag<T>{});
    std::string_view name = desc.name;
    if (auto cut = name.rfind(' '); cut != std::string_view::npos) name.remove_prefix(cut + 1);
    out += name;
    out += " { ";
    bool first = true;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if (!first) out += ", ";
                    first = false;
                    out += field.key;
                    out += ": ";
                    if (field.redact) {
                        out += "\"<redacted>\"";
                    } else {
                        append_debug(out, value.*(field.member));
                    }
                }(),
                ...);
        },
        desc.fields);
    out += " }";
}

template <typename M>
void append_debug(std::string& out, const M& v) {
    if constexpr (is_optional_v<M>) {
        if (v) {
            out += "Some(";
            append_debug(out, *v);
            out += ')';
        } else {
            out += "None";
        }
    } else if constexpr (std::is_same_v<M, std::string>) {
        std::string quoted;
        append_quoted(quoted, v);
        out += quoted;
    } else if constexpr (std::is_same_v<M, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_integral_v<M>) {
        out += std::to_string(v);
    } else if constexpr (std::is_floating_point_v<M>) {
        out += format_double(static_cast<double>(v));
    } else if constexpr (is_vector_v<M>) {
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first) out += ", ";
            first = false;
            append_debug(out, item);
        }
        out += ']';
    } else if constexpr (std::is_same_v<M, StringMap>) {
        out += '{';
        bool first = true;
        for (const auto& [k, s] : v) {
            if (!first) out += ", ";
            first = false;
            append_debug(out, k);
            out += ": ";
            append_debug(out, s);
        }
        out += '}';
    } else if constexpr (requires { debug_text(v); }) {
        out += debug_text(v);
    } else if constexpr (Described<M>) {
        append_debug_body(out, v);
    } else {
        static_assert(sizeof(M) == 0, "no debug text for this member type");
    }
}

template <typename T>
std::string debug_text_of(const T& value) {
    std::string out;
    if constexpr (Described<T>) {
        append_debug_body(out, value);
    } else {
        append_debug(out, value);
    }
    return out;
}

}  // namespace protocol::json
