#include "json/reader.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/writer.hpp"
#include "utf8.hpp"

namespace protocol::json {

std::string Error::text() const {
    if (line_ == 0) return message_;
    return message_ + " at line " + std::to_string(line_) + " column " + std::to_string(column_);
}

double Number::as_double() const {
    switch (kind) {
        case Kind::Unsigned: return u == 0 ? f : static_cast<double>(u);
        case Kind::Signed: return static_cast<double>(i);
        case Kind::Float: break;
    }
    return f;
}

std::string describe_number(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Unsigned: return "integer `" + std::to_string(n.u) + "`";
        case Number::Kind::Signed: return "integer `" + std::to_string(n.i) + "`";
        case Number::Kind::Float: break;
    }
    return "floating point `" + format_double(n.f) + "`";
}

std::string describe_string(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "string \"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u{";
                    if (c >= 0x10) out += hex[c >> 4];
                    out += hex[c & 0xf];
                    out += '}';
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t has_zero_byte(std::uint64_t v) { return (v - kOnes) & ~v & kHigh; }

// The high bit of each of the eight bytes that ends a plain run inside a string: a quote, a backslash, a
// control character or a byte of a multi-byte UTF-8 sequence. The lowest bit set is exact (the tricks
// may flag bytes above a true one, never below).
inline std::uint64_t special_bytes(std::uint64_t w) {
    return has_zero_byte(w ^ (kOnes * '"')) | has_zero_byte(w ^ (kOnes * '\\')) |
           ((w - kOnes * 0x20) & ~w & kHigh) | (w & kHigh);
}

inline bool is_plain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\' && c < 0x80; }

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

void push_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Error Reader::error_here(std::string message) const {
    std::size_t line = 1;
    std::size_t column = 0;
    std::size_t end = pos_ < size_ ? pos_ : size_;
    for (std::size_t k = 0; k < end; ++k) {
        if (data_[k] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return Error(std::move(message), line, column);
}

Error Reader::error_next(std::string message) const {
    Reader probe(std::string_view(data_, size_));
    probe.pos_ = pos_ + 1 < size_ ? pos_ + 1 : size_;
    return probe.error_here(std::move(message));
}

int Reader::peek_after_space() {
    while (pos_ < size_) {
        char c = data_[pos_];
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ++pos_;
            continue;
        }
        return static_cast<unsigned char>(c);
    }
    return -1;
}

void Reader::enter() {
    if (--depth_ == 0) fail_next("recursion limit exceeded");
}

void Reader::validate_utf8_at(std::size_t& p) const {
    std::size_t len = utf8::sequence_length(std::string_view(data_ + p, size_ - p));
    if (len == 0) {
        Reader at(std::string_view(data_, size_));
        at.pos_ = p + 1;
        throw at.error_here("invalid unicode code point");
    }
    p += len;
}

std::size_t Reader::plain_run_end(std::size_t p) const {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a signed compare below 0x20 catches control characters and bytes from 0x80.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (p + 16 <= size_) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + p));
        __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_cmplt_epi8(v, space));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (p + 8 <= size_) {
            std::uint64_t w;
            std::memcpy(&w, data_ + p, 8);
            if (std::uint64_t special = special_bytes(w)) {
                return p + static_cast<std::size_t>(std::countr_zero(special)) / 8;
            }
            p += 8;
        }
    }
    while (p < size_ && is_plain(static_cast<unsigned char>(data_[p]))) ++p;
    return p;
}

std::uint16_t Reader::read_hex4() {
    if (size_ - pos_ < 4) {
        pos_ = size_;
        fail("EOF while parsing a string");
    }
    std::uint16_t n = 0;
    for (int k = 0; k < 4; ++k) {
        char c = data_[pos_++];
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else {
            fail("invalid escape");
        }
        n = static_cast<std::uint16_t>((n << 4) | d);
    }
    return n;
}

void Reader::read_escape(std::string& out) {
    if (pos_ >= size_) fail("EOF while parsing a string");
    char c = data_[pos_++];
    switch (c) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: fail("invalid escape");
    }
    std::uint32_t n = read_hex4();
    if (n >= 0xDC00 && n <= 0xDFFF) fail("lone leading surrogate in hex escape");
    if (n < 0xD800 || n > 0xDBFF) {
        push_utf8(out, n);
        return;
    }
    for (char expected : {'\\', 'u'}) {
        if (pos_ >= size_) fail("EOF while parsing a string");
        if (data_[pos_] != expected) {
            ++pos_;
            fail("unexpected end of hex escape");
        }
        ++pos_;
    }
    std::uint32_t n2 = read_hex4();
    if (n2 < 0xDC00 || n2 > 0xDFFF) fail("lone leading surrogate in hex escape");
    push_utf8(out, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
}

std::string_view Reader::read_string(std::string& scratch) {
    ++pos_;  // the opening quote
    const std::size_t start = pos_;
    for (;;) {
        pos_ = plain_run_end(pos_);
        if (pos_ >= size_) fail("EOF while parsing a string");
        unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '"') {
            std::string_view view(data_ + start, pos_ - start);
            ++pos_;
            return view;
        }
        if (c == '\\') break;
        if (c < 0x20) {
            ++pos_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        validate_utf8_at(pos_);
    }
    scratch.assign(data_ + start, pos_ - start);
    for (;;) {
        std::size_t run = pos_;
        pos_ = plain_run_end(pos_);
        scratch.append(data_ + run, pos_ - run);
        if (pos_ >= size_) fail("EOF while parsing a string");
        unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '"') {
            ++pos_;
            return scratch;
        }
        if (c == '\\') {
            ++pos_;
            read_escape(scratch);
        } else if (c < 0x20) {
            ++pos_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        } else {
            std::size_t s = pos_;
            validate_utf8_at(pos_);
            scratch.append(data_ + s, pos_ - s);
        }
    }
}

void Reader::skip_string() {
    ++pos_;
    for (;;) {
        pos_ = plain_run_end(pos_);
        if (pos_ >= size_) fail("EOF while parsing a string");
        unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '"') {
            ++pos_;
            return;
        }
        if (c == '\\') {
            ++pos_;
            scratch_.clear();
            read_escape(scratch_);
        } else if (c < 0x20) {
            ++pos_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        } else {
            validate_utf8_at(pos_);
        }
    }
}

void Reader::scan_number() {
    if (data_[pos_] == '-') ++pos_;
    if (pos_ >= size_) fail("invalid number");
    char c = data_[pos_];
    if (c == '0') {
        ++pos_;
        if (pos_ < size_ && is_digit(data_[pos_])) fail_next("invalid number");
    } else if (c >= '1' && c <= '9') {
        while (pos_ < size_ && is_digit(data_[pos_])) ++pos_;
    } else {
        ++pos_;
        fail("invalid number");
    }
    auto digits = [&]() {
        if (pos_ >= size_) fail_next("EOF while parsing a value");
        if (!is_digit(data_[pos_])) fail_next("invalid number");
        while (pos_ < size_ && is_digit(data_[pos_])) ++pos_;
    };
    if (pos_ < size_ && data_[pos_] == '.') {
        ++pos_;
        digits();
    }
    if (pos_ < size_ && (data_[pos_] == 'e' || data_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < size_ && (data_[pos_] == '+' || data_[pos_] == '-')) ++pos_;
        digits();
    }
}

Number Reader::read_number() {
    const std::size_t start = pos_;
    const bool negative = data_[pos_] == '-';
    // Fast path: an integer of at most 19 digits.
    std::size_t p = pos_ + (negative ? 1 : 0);
    std::uint64_t mag = 0;
    std::size_t digits = 0;
    if (p < size_ && data_[p] != '0') {
        while (p < size_ && digits < 19 && is_digit(data_[p])) {
            mag = mag * 10 + static_cast<std::uint64_t>(data_[p] - '0');
            ++p;
            ++digits;
        }
    }
    bool simple = digits > 0 && (p >= size_ || (!is_digit(data_[p]) && data_[p] != '.' && data_[p] != 'e' &&
                                                 data_[p] != 'E'));
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    Number n;
    // A plain integer is read: its grammar is already checked.
    if (simple && (!negative || mag <= kMinMagnitude)) {
        pos_ = p;
        if (!negative) {
            n.kind = Number::Kind::Unsigned;
            n.u = mag;
        } else {
            n.kind = Number::Kind::Signed;
            n.i = mag == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(mag);
        }
        return n;
    }
    scan_number();
    bool integer = true;
    for (std::size_t k = start; k < pos_ && integer; ++k) {
        char c = data_[k];
        integer = !(c == '.' || c == 'e' || c == 'E');
    }
    if (integer) {
        std::uint64_t value = mag;
        bool fits = simple;
        if (!simple) {
            const char* first = data_ + start + (negative ? 1 : 0);
            auto [ptr, ec] = std::from_chars(first, data_ + pos_, value);
            fits = ec == std::errc() && ptr == data_ + pos_;
        }
        // "-0" is the integer 0; `f` keeps its sign for a float reader.
        if (fits && (!negative || value == 0)) {
            n.kind = Number::Kind::Unsigned;
            n.u = value;
            if (negative) n.f = -0.0;
            return n;
        }
        if (fits && negative && value != 0 && value <= kMinMagnitude) {
            n.kind = Number::Kind::Signed;
            n.i = value == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(value);
            return n;
        }
    }
    n.kind = Number::Kind::Float;
    auto [ptr, ec] = std::from_chars(data_ + start, data_ + pos_, n.f);
    if (ec == std::errc::result_out_of_range || ptr != data_ + pos_) {
        // Too large is an error; too small reads as the nearest double (zero or subnormal).
        std::string copy(data_ + start, pos_ - start);
        double v = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(v)) fail("number out of range");
        n.f = v;
    } else if (ec != std::errc()) {
        fail("invalid number");
    }
    return n;
}

char Reader::read_literal() {
    char first = data_[pos_];
    std::string_view rest = first == 'n' ? "ull" : first == 't' ? "rue" : "alse";
    ++pos_;
    for (char expected : rest) {
        if (pos_ >= size_) fail("EOF while parsing a value");
        if (data_[pos_] != expected) {
            ++pos_;
            fail("expected ident");
        }
        ++pos_;
    }
    return first;
}

void Reader::fail_invalid_type(std::string_view expected) {
    int c = peek();
    std::string found;
    switch (c) {
        case -1: fail_next("EOF while parsing a value");
        case 'n': read_literal(); found = "null"; break;
        case 't': read_literal(); found = "boolean `true`"; break;
        case 'f': read_literal(); found = "boolean `false`"; break;
        case '"': found = describe_string(read_string(scratch_)); break;
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default:
            if (c == '-' || is_digit(c)) {
                found = describe_number(read_number());
                break;
            }
            fail_next("expected value");
    }
    std::string message = "invalid type: ";
    message += found;
    message += ", expected ";
    message += expected;
    fail(std::move(message));
}

bool Reader::take_null() {
    if (peek() != 'n') return false;
    read_literal();
    return true;
}

void Reader::read(std::string& out) {
    int c = peek();
    if (c == '"') {
        // A string with escapes is decoded into `out` itself; one without is copied from the input.
        const std::string_view text = read_string(out);
        if (text.data() != out.data()) out.assign(text);
        return;
    }
    fail_invalid_type("a string");
}

bool Reader::read_bool() {
    int c = peek();
    if (c == 't' || c == 'f') return read_literal() == 't';
    fail_invalid_type("a boolean");
}

std::int64_t Reader::read_i64() {
    int c = peek();
    if (c != '-' && !is_digit(c)) fail_invalid_type("i64");
    Number n = read_number();
    switch (n.kind) {
        case Number::Kind::Signed: return n.i;
        case Number::Kind::Unsigned:
            if (n.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                fail("invalid value: " + describe_number(n) + ", expected i64");
            return static_cast<std::int64_t>(n.u);
        case Number::Kind::Float: break;
    }
    fail("invalid type: " + describe_number(n) + ", expected i64");
}

std::uint64_t Reader::read_u64() {
    int c = peek();
    if (c != '-' && !is_digit(c)) fail_invalid_type("u64");
    Number n = read_number();
    switch (n.kind) {
        case Number::Kind::Unsigned: return n.u;
        case Number::Kind::Signed: fail("invalid value: " + describe_number(n) + ", expected u64");
        case Number::Kind::Float: break;
    }
    fail("invalid type: " + describe_number(n) + ", expected u64");
}

double Reader::read_f64() {
    int c = peek();
    if (c != '-' && !is_digit(c)) fail_invalid_type("f64");
    return read_number().as_double();
}

float Reader::read_f32() {
    int c = peek();
    if (c != '-' && !is_digit(c)) fail_invalid_type("f32");
    Number n = read_number();
    switch (n.kind) {
        case Number::Kind::Unsigned: return static_cast<float>(n.u);
        case Number::Kind::Signed: return static_cast<float>(n.i);
        case Number::Kind::Float: break;
    }
    return static_cast<float>(n.f);
}

Form Reader::begin_struct(std::string_view name) {
    int c = peek();
    if (c == '{' || c == '[') {
        enter();
        bump();
        return c == '{' ? Form::Object : Form::Array;
    }
    if (c == -1) fail_next("EOF while parsing a value");
    fail_invalid_type("struct " + std::string(name));
}

void Reader::begin_seq() {
    int c = peek();
    if (c == '[') {
        enter();
        bump();
        return;
    }
    if (c == -1) fail_next("EOF while parsing a value");
    fail_invalid_type("a sequence");
}

void Reader::begin_map() {
    int c = peek();
    if (c == '{') {
        enter();
        bump();
        return;
    }
    if (c == -1) fail_next("EOF while parsing a value");
    fail_invalid_type("a map");
}

bool Reader::element_follows(bool& first) {
    int c = peek();
    if (c == ']') return false;
    if (!first) {
        if (c == ',') {
            bump();
            c = peek();
        } else if (c == -1) {
            fail_next("EOF while parsing a list");
        } else {
            fail_next("expected `,` or `]`");
        }
    } else {
        first = false;
        if (c == -1) fail_next("EOF while parsing a list");
    }
    if (c == ']') fail_next("trailing comma");
    if (c == -1) fail_next("EOF while parsing a value");
    return true;
}

bool Reader::next_key(bool& first, std::string_view& key) {
    if (!key_follows(first)) return false;
    key = read_string(key_scratch_);
    return true;
}

bool Reader::key_follows_after_space(bool& first) {
    int c = peek();
    if (c == '}') return false;
    if (!first) {
        if (c == ',') {
            bump();
            c = peek();
        } else if (c == -1) {
            fail_next("EOF while parsing an object");
        } else {
            fail_next("expected `,` or `}`");
        }
    } else {
        first = false;
        if (c == -1) fail_next("EOF while parsing an object");
    }
    if (c == '"') return true;
    if (c == '}') fail_next("trailing comma");
    if (c == -1) fail_next("EOF while parsing a value");
    fail_next("key must be a string");
}

void Reader::colon_after_space() {
    int c = peek();
    if (c == ':') {
        bump();
        return;
    }
    if (c == -1) fail_next("EOF while parsing an object");
    fail_next("expected `:`");
}

void Reader::skip_entry() {
    colon();
    skip_value();
}

void Reader::end_seq() {
    peek();
    bump();
    leave();
}

void Reader::end_map() {
    peek();
    bump();
    leave();
}

void Reader::end_struct_array() {
    int c = peek();
    if (c == ']') {
        bump();
        leave();
        return;
    }
    if (c == ',') {
        bump();
        if (peek() == ']') fail_next("trailing comma");
        fail_next("trailing characters");
    }
    if (c == -1) fail_next("EOF while parsing a list");
    fail_next("trailing characters");
}

void Reader::fail_length(std::size_t count, std::string_view expected) {
    if (peek() == ']') bump();
    std::string message = "invalid length " + std::to_string(count) + ", expected ";
    message += expected;
    fail(std::move(message));
}

void Reader::skip_value() {
    // The open arrays (true) and objects (false) around the current point.
    std::vector<bool>& open = skip_open_;
    open.clear();
    for (;;) {
        // A value starts here.
        int c = peek();
        switch (c) {
            case -1: fail_next("EOF while parsing a value");
            case '"': skip_string(); break;
            case 'n':
            case 't':
            case 'f': read_literal(); break;
            case '[':
                bump();
                if (peek() == ']') {
                    bump();
                    break;
                }
                open.push_back(true);
                continue;
            case '{':
                bump();
                c = peek();
                if (c == '}') {
                    bump();
                    break;
                }
                if (c == '"') {
                    skip_string();
                    colon();
                    open.push_back(false);
                    continue;
                }
                if (c == -1) fail_next("EOF while parsing an object");
                fail_next("key must be a string");
            default:
                if (c == '-' || is_digit(c)) {
                    scan_number();
                    break;
                }
                fail_next("expected value");
        }
        // After a value: close what ends here, then find where the next value starts.
        for (;;) {
            if (open.empty()) return;
            c = peek();
            if (open.back()) {
                if (c == ',') {
                    bump();
                    if (peek() == ']') fail_next("trailing comma");
                    break;
                }
                if (c == ']') {
                    bump();
                    open.pop_back();
                    continue;
                }
                if (c == -1) fail_next("EOF while parsing a list");
                fail_next("expected `,` or `]`");
            }
            if (c == ',') {
                bump();
                c = peek();
                if (c == '"') {
                    skip_string();
                    colon();
                    break;
                }
                if (c == '}') fail_next("trailing comma");
                if (c == -1) fail_next("EOF while parsing a value");
                fail_next("key must be a string");
            }
            if (c == '}') {
                bump();
                open.pop_back();
                continue;
            }
            if (c == -1) fail_next("EOF while parsing an object");
            fail_next("expected `,` or `}`");
        }
    }
}

void Reader::finish() {
    if (peek() != -1) fail_next("trailing characters");
}

}  // namespace protocol::json
