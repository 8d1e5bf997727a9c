// A JSON value held whole in memory, for the few reads that must look at a value before deciding how to
// decode it. Objects keep their entries in the order of the input, repeated keys included; numbers keep
// the reader's classification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/reader.hpp"
#include "json/writer.hpp"

namespace protocol::json {

class Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    enum class Type { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

    Value() = default;
    explicit Value(bool b) : v_(b) {}
    explicit Value(std::uint64_t n) : v_(n) {}
    explicit Value(std::int64_t n) : v_(n) {}
    explicit Value(double d) : v_(d) {}
    explicit Value(std::string s) : v_(std::move(s)) {}
    explicit Value(Array a) : v_(std::move(a)) {}
    explicit Value(Object o) : v_(std::move(o)) {}
    static Value from_number(const Number& n);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_null() const { return type() == Type::Null; }
    bool as_bool() const { return std::get<bool>(v_); }
    std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(v_); }
    std::int64_t as_signed() const { return std::get<std::int64_t>(v_); }
    double as_float() const { return std::get<double>(v_); }
    const std::string& as_string() const { return std::get<std::string>(v_); }
    const Array& as_array() const { return std::get<Array>(v_); }
    const Object& as_object() const { return std::get<Object>(v_); }
    Array& as_array() { return std::get<Array>(v_); }
    Object& as_object() { return std::get<Object>(v_); }

    // What a type error calls this value ("null", "integer `5`", "sequence" …).
    std::string describe() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> v_;
};

// Reads one complete value at the reader's position, taking one level of the depth budget for each
// nested array or object.
Value read_value(Reader& reader);

// Writes a value; a non-finite float is written as null.
void write_value(Writer& writer, const Value& value);
std::string to_text(const Value& value, Writer::Style style = Writer::Style::Compact);

// Reads a buffered value with the same operations as Reader, so that one decoder serves both. Every error
// carries the position given at construction (where the reader of the buffered value stopped). An array
// with more elements than a body reads is the invalid-length error "… elements in sequence".
class ValueCursor {
public:
    ValueCursor(const Value& root, std::size_t line, std::size_t column)
        : current_(&root), line_(line), column_(column) {}

    [[noreturn]] void fail(std::string message) const { throw Error(std::move(message), line_, column_); }
    [[noreturn]] void fail_invalid_type(std::string_view expected) const;

    bool take_null();
    void read(std::string& out);
    bool read_bool();
    std::int64_t read_i64();
    std::uint64_t read_u64();
    double read_f64();
    float read_f32();

    Form begin_struct(std::string_view name);
    void begin_seq();
    void begin_map();
    bool next_element(bool& first);
    bool next_key(bool& first, std::string_view& key);
    void colon() {}
    void skip_entry() {}
    void end_seq() { frames_.pop_back(); }
    void end_map() { frames_.pop_back(); }
    void end_struct_array();
    [[noreturn]] void fail_length(std::size_t count, std::string_view expected) const;

private:
    struct Frame {
        const Value* container;
        std::size_t index;
    };
    const Value* current_;
    std::vector<Frame> frames_;
    std::size_t line_;
    std::size_t column_;
};

}  // namespace protocol::json
