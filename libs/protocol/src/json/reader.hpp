// A strict pull reader of JSON text: one pass over a byte buffer, no tree. Every read either returns what
// it found or throws json::Error with the position where the reader stopped; the entry points of
// decode.hpp turn the throw into a Result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json/error.hpp"

namespace protocol::json {

// Arrays and objects that are decoded may be nested at most kDepthLimit - 1 levels deep.
inline constexpr int kDepthLimit = 128;

// A JSON number as the reader classifies it: a non-negative integer that fits 64 bits is Unsigned ("-0"
// included, with `f` holding -0.0), a negative one that fits is Signed, everything else (fraction,
// exponent, out of both ranges) Float.
struct Number {
    enum class Kind { Unsigned, Signed, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;

    double as_double() const;
};

// What a value found in the input is called in a type error: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_number(const Number& n);
std::string describe_string(std::string_view s);

// The two shapes a body may take.
enum class Form { Object, Array };

class Reader {
public:
    explicit Reader(std::string_view input) : data_(input.data()), size_(input.size()) {}

    // --- position and errors ---
    std::size_t offset() const { return pos_; }
    // The bytes not yet consumed.
    std::size_t remaining() const { return size_ - pos_; }
    // An error at the bytes consumed so far.
    Error error_here(std::string message) const;
    // An error at the next byte (the last one when the input is used up).
    Error error_next(std::string message) const;
    [[noreturn]] void fail(std::string message) const { throw error_here(std::move(message)); }
    [[noreturn]] void fail_next(std::string message) const { throw error_next(std::move(message)); }

    // --- bytes ---
    // Skips white space and returns the next byte, or -1 at the end of the input.
    int peek() {
        if (pos_ < size_ && static_cast<unsigned char>(data_[pos_]) > ' ') {
            return static_cast<unsigned char>(data_[pos_]);
        }
        return peek_after_space();
    }
    void bump() { ++pos_; }

    // --- depth budget of decoded arrays and objects ---
    void enter();  // before consuming "[" or "{"; fails with "recursion limit exceeded"
    void leave() { ++depth_; }
    // How many arrays and objects hold the current position.
    int nesting() const { return kDepthLimit - depth_; }

    // --- tokens ---
    // At a '"' (peeked): reads the string. The view points into the input when the string holds no
    // escape, else into scratch; it stays valid until the next read into the same scratch.
    std::string_view read_string(std::string& scratch);
    // At '-' or a digit (peeked): reads a number.
    Number read_number();
    // At 'n', 't' or 'f' (peeked): reads the literal and returns its first letter.
    char read_literal();

    // --- value kinds; each fails with the type error naming what it expects ---
    bool take_null();  // consumes a null when one comes next
    void read(std::string& out);
    bool read_bool();
    std::int64_t read_i64();
    std::uint64_t read_u64();
    double read_f64();
    float read_f32();

    // --- structure ---
    // A body: "{" or "[" (consumed, depth taken), else the type error naming "struct " + name.
    Form begin_struct(std::string_view name);
    void begin_seq();  // "[" or the type error expecting "a sequence"
    void begin_map();  // "{" or the type error expecting "a map"
    // Inside an array: true when another element follows (its start not consumed), false at "]".
    bool next_element(bool& first) {
        // Compact text: a comma and the next value's first byte right after the last element.
        if (!first && size_ - pos_ > 1 && data_[pos_] == ',' &&
            static_cast<unsigned char>(data_[pos_ + 1]) > ' ' && data_[pos_ + 1] != ']') {
            ++pos_;
            return true;
        }
        return element_follows(first);
    }
    // Inside an object: true with the next key (consumed) or false at "}".
    bool next_key(bool& first, std::string_view& key);
    // The same, with `matched` telling that the key is `expected`, which is compared in place first (a key
    // of plain ASCII without quote or backslash); a key that is not matched so is read as above.
    bool next_key(bool& first, std::string_view& key, std::string_view expected, bool& matched) {
        matched = false;
        if (!key_follows(first)) return false;
        const std::size_t n = expected.size();
        if (size_ - pos_ > n + 1 && data_[pos_ + 1 + n] == '"' &&
            same_bytes(data_ + pos_ + 1, expected.data(), n)) {
            key = std::string_view(data_ + pos_ + 1, n);
            pos_ += n + 2;
            matched = true;
            return true;
        }
        key = read_string(key_scratch_);
        return true;
    }
    // The ":" after a key.
    void colon() {
        if (pos_ < size_ && data_[pos_] == ':') {
            ++pos_;
            return;
        }
        colon_after_space();
    }
    void skip_entry();    // after next_key: the colon and the value, read and dropped
    void end_seq();       // "]" after the last element; depth returned
    void end_map();       // "}" after the last entry; depth returned
    // After the elements of a fixed-length array form: "]", or the trailing-characters /
    // trailing-comma error.
    void end_struct_array();
    // The invalid-length error of a fixed-length array form (the closing bracket consumed first).
    [[noreturn]] void fail_length(std::size_t count, std::string_view expected);

    // Reads and drops one complete value of any depth, without recursion and without the depth limit.
    void skip_value();
    // Only white space may follow: else "trailing characters".
    void finish();

    // The type error for the value that comes next, which is read to be named.
    [[noreturn]] void fail_invalid_type(std::string_view expected);

private:
    int peek_after_space();
    void colon_after_space();
    // Inside an object: true at the '"' of the next key (not consumed), false at "}".
    bool key_follows(bool& first) {
        if (size_ - pos_ > 1 && data_[pos_ + (first ? 0 : 1)] == '"' && (first || data_[pos_] == ',')) {
            pos_ += first ? 0 : 1;
            first = false;
            return true;
        }
        return key_follows_after_space(first);
    }
    bool key_follows_after_space(bool& first);
    bool element_follows(bool& first);
    static bool same_bytes(const char* a, const char* b, std::size_t n) {
        for (; n >= 8; a += 8, b += 8, n -= 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y) return false;
        }
        for (; n > 0; ++a, ++b, --n)
            if (*a != *b) return false;
        return true;
    }
    void skip_string();
    void scan_number();  // grammar only, for skipped values
    void read_escape(std::string& out);
    std::uint16_t read_hex4();
    void validate_utf8_at(std::size_t& p) const;
    // The end of the run of plain string bytes (printable ASCII but quote and backslash) from `p`.
    std::size_t plain_run_end(std::size_t p) const;

    const char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    int depth_ = kDepthLimit;
    std::string key_scratch_;
    std::string scratch_;
    std::vector<bool> skip_open_;  // skip_value's open arrays and objects, kept for the next skip
};

}  // namespace protocol::json
