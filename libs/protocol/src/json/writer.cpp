#include "json/writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "utf8.hpp"

namespace protocol::json {

void append_double(std::string& out, double value) {
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // The shortest round-trip digits, in scientific form "d.ddde±x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int length = static_cast<int>(digits.size());
    const int kk = exp10 + 1;  // 10^(kk-1) <= |value| < 10^kk
    const int k = kk - length;
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        out.append(digits, 0, static_cast<std::size_t>(kk));
        out += '.';
        out.append(digits, static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
}

std::string format_double(double value) {
    std::string out;
    append_double(out, value);
    return out;
}

void append_quoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(s[k]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s, run, k - run);
        run = k + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
        }
    }
    out.append(s, run, s.size() - run);
    out += '"';
}

void Writer::newline_indent() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (style_ == Style::Pretty) newline_indent();
}

Writer& Writer::begin_object() {
    before_value();
    out_ += '{';
    levels_.push_back({true, false});
    return *this;
}

Writer& Writer::end_object() {
    bool empty = levels_.back().empty;
    levels_.pop_back();
    if (style_ == Style::Pretty && !empty) newline_indent();
    out_ += '}';
    return *this;
}

Writer& Writer::begin_array() {
    before_value();
    out_ += '[';
    levels_.push_back({true, true});
    return *this;
}

Writer& Writer::end_array() {
    bool empty = levels_.back().empty;
    levels_.pop_back();
    if (style_ == Style::Pretty && !empty) newline_indent();
    out_ += ']';
    return *this;
}

Writer& Writer::key(std::string_view k) {
    before_value();
    if (!utf8::valid(k)) all_utf8_ = false;
    append_quoted(out_, k);
    out_ += style_ == Style::Pretty ? ": " : ":";
    after_key_ = true;
    return *this;
}

Writer& Writer::null() {
    before_value();
    out_ += "null";
    return *this;
}

Writer& Writer::value(bool b) {
    before_value();
    out_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::value(std::int64_t n) {
    before_value();
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    out_.append(buf, res.ptr);
    return *this;
}

Writer& Writer::value(std::uint64_t n) {
    before_value();
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    out_.append(buf, res.ptr);
    return *this;
}

Writer& Writer::value(double d) {
    before_value();
    if (!std::isfinite(d)) {
        out_ += "null";
    } else {
        append_double(out_, d);
    }
    return *this;
}

Writer& Writer::value(std::string_view s) {
    before_value();
    if (!utf8::valid(s)) all_utf8_ = false;
    append_quoted(out_, s);
    return *this;
}

}  // namespace protocol::json
