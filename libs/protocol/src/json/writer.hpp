// JSON text writer: compact or indented with two spaces, keys in the order they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace protocol::json {

// The shortest decimal text that reads back as the same double: "1.5", "3.0", "1e16", "1e-7",
// "0.001234", "-0.0". Only for finite values.
std::string format_double(double value);
void append_double(std::string& out, double value);

// Appends s as a JSON string: quotes, backslashes and control characters escaped, everything else
// (UTF-8 included) as it is.
void append_quoted(std::string& out, std::string_view s);

class Writer {
public:
    enum class Style { Compact, Pretty };

    explicit Writer(Style style = Style::Compact, std::size_t reserve = 128) : style_(style) {
        out_.reserve(reserve);
    }

    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    // The key of the next object entry.
    Writer& key(std::string_view k);

    Writer& null();
    Writer& value(bool b);
    Writer& value(std::int64_t n);
    Writer& value(std::uint64_t n);
    Writer& value(int n) { return value(static_cast<std::int64_t>(n)); }
    // Not finite: null.
    Writer& value(double d);
    Writer& value(std::string_view s);
    Writer& value(const char* s) { return value(std::string_view(s)); }
    Writer& value(const std::string& s) { return value(std::string_view(s)); }

    // Whether every key and string written so far was UTF-8 (the text holds the others as given).
    bool all_utf8() const { return all_utf8_; }

    const std::string& text() const& { return out_; }
    std::string text() && { return std::move(out_); }

private:
    void before_value();
    void newline_indent();

    struct Level {
        bool empty = true;
        bool array = false;
    };

    Style style_;
    std::string out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
    bool all_utf8_ = true;
};

}  // namespace protocol::json
