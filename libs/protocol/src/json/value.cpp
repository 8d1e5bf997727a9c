#include "json/value.hpp"

namespace protocol::json {

Value Value::from_number(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Unsigned: return Value(n.u);
        case Number::Kind::Signed: return Value(n.i);
        case Number::Kind::Float: break;
    }
    return Value(n.f);
}

std::string Value::describe() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return as_bool() ? "boolean `true`" : "boolean `false`";
        case Type::Unsigned: return describe_number(Number{Number::Kind::Unsigned, as_unsigned(), 0, 0});
        case Type::Signed: return describe_number(Number{Number::Kind::Signed, 0, as_signed(), 0});
        case Type::Float: return describe_number(Number{Number::Kind::Float, 0, 0, as_float()});
        case Type::String: return describe_string(as_string());
        case Type::Array: return "sequence";
        case Type::Object: return "map";
    }
    return "null";
}

Value read_value(Reader& reader) {
    int c = reader.peek();
    switch (c) {
        case -1: reader.fail_next("EOF while parsing a value");
        case 'n': reader.read_literal(); return Value();
        case 't':
        case 'f': return Value(reader.read_literal() == 't');
        case '"': {
            std::string scratch;
            return Value(std::string(reader.read_string(scratch)));
        }
        case '[': {
            reader.enter();
            reader.bump();
            Array items;
            bool first = true;
            while (reader.next_element(first)) items.push_back(read_value(reader));
            reader.end_seq();
            return Value(std::move(items));
        }
        case '{': {
            reader.enter();
            reader.bump();
            Object entries;
            bool first = true;
            std::string_view key;
            while (reader.next_key(first, key)) {
                std::string k(key);
                reader.colon();
                Value v = read_value(reader);
                entries.emplace_back(std::move(k), std::move(v));
            }
            reader.end_map();
            return Value(std::move(entries));
        }
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return Value::from_number(reader.read_number());
            reader.fail_next("expected value");
    }
}

void write_value(Writer& writer, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: writer.null(); return;
        case Value::Type::Bool: writer.value(value.as_bool()); return;
        case Value::Type::Unsigned: writer.value(value.as_unsigned()); return;
        case Value::Type::Signed: writer.value(value.as_signed()); return;
        case Value::Type::Float: writer.value(value.as_float()); return;
        case Value::Type::String: writer.value(value.as_string()); return;
        case Value::Type::Array:
            writer.begin_array();
            for (const Value& item : value.as_array()) write_value(writer, item);
            writer.end_array();
            return;
        case Value::Type::Object:
            writer.begin_object();
            for (const auto& [k, v] : value.as_object()) {
                writer.key(k);
                write_value(writer, v);
            }
            writer.end_object();
            return;
    }
}

std::string to_text(const Value& value, Writer::Style style) {
    Writer writer(style);
    write_value(writer, value);
    return std::move(writer).text();
}

void ValueCursor::fail_invalid_type(std::string_view expected) const {
    std::string message = "invalid type: " + current_->describe() + ", expected ";
    message += expected;
    fail(std::move(message));
}

bool ValueCursor::take_null() { return current_->is_null(); }

void ValueCursor::read(std::string& out) {
    if (current_->type() != Value::Type::String) fail_invalid_type("a string");
    out = current_->as_string();
}

bool ValueCursor::read_bool() {
    if (current_->type() != Value::Type::Bool) fail_invalid_type("a boolean");
    return current_->as_bool();
}

std::int64_t ValueCursor::read_i64() {
    switch (current_->type()) {
        case Value::Type::Signed: return current_->as_signed();
        case Value::Type::Unsigned:
            if (current_->as_unsigned() > static_cast<std::uint64_t>(INT64_MAX))
                fail("invalid value: " + current_->describe() + ", expected i64");
            return static_cast<std::int64_t>(current_->as_unsigned());
        default: fail_invalid_type("i64");
    }
}

std::uint64_t ValueCursor::read_u64() {
    switch (current_->type()) {
        case Value::Type::Unsigned: return current_->as_unsigned();
        case Value::Type::Signed: fail("invalid value: " + current_->describe() + ", expected u64");
        default: fail_invalid_type("u64");
    }
}

double ValueCursor::read_f64() {
    switch (current_->type()) {
        case Value::Type::Unsigned: return static_cast<double>(current_->as_unsigned());
        case Value::Type::Signed: return static_cast<double>(current_->as_signed());
        case Value::Type::Float: return current_->as_float();
        default: fail_invalid_type("f64");
    }
}

float ValueCursor::read_f32() {
    switch (current_->type()) {
        case Value::Type::Unsigned: return static_cast<float>(current_->as_unsigned());
        case Value::Type::Signed: return static_cast<float>(current_->as_signed());
        case Value::Type::Float: return static_cast<float>(current_->as_float());
        default: fail_invalid_type("f32");
    }
}

Form ValueCursor::begin_struct(std::string_view name) {
    Value::Type t = current_->type();
    if (t != Value::Type::Object && t != Value::Type::Array) fail_invalid_type("struct " + std::string(name));
    frames_.push_back({current_, 0});
    return t == Value::Type::Object ? Form::Object : Form::Array;
}

void ValueCursor::begin_seq() {
    if (current_->type() != Value::Type::Array) fail_invalid_type("a sequence");
    frames_.push_back({current_, 0});
}

void ValueCursor::begin_map() {
    if (current_->type() != Value::Type::Object) fail_invalid_type("a map");
    frames_.push_back({current_, 0});
}

bool ValueCursor::next_element(bool& first) {
    first = false;
    Frame& frame = frames_.back();
    const Array& items = frame.container->as_array();
    if (frame.index >= items.size()) return false;
    current_ = &items[frame.index++];
    return true;
}

bool ValueCursor::next_key(bool& first, std::string_view& key) {
    first = false;
    Frame& frame = frames_.back();
    const Object& entries = frame.container->as_object();
    if (frame.index >= entries.size()) return false;
    key = entries[frame.index].first;
    current_ = &entries[frame.index].second;
    ++frame.index;
    return true;
}

void ValueCursor::end_struct_array() {
    const Frame& frame = frames_.back();
    std::size_t len = frame.container->as_array().size();
    if (frame.index < len) {
        fail("invalid length " + std::to_string(len) + ", expected " + std::to_string(frame.index) +
             (frame.index == 1 ? " element in sequence" : " elements in sequence"));
    }
    frames_.pop_back();
}

void ValueCursor::fail_length(std::size_t count, std::string_view expected) const {
    std::string message = "invalid length " + std::to_string(count) + ", expected ";
    message += expected;
    fail(std::move(message));
}

}  // namespace protocol::json
