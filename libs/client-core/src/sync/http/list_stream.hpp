// A JSON array read as its bytes arrive: the text is cut into its elements, and each element is decoded
// by the strict reader alone, so that a long list never waits whole in memory as text. The array's own
// grammar (its brackets, commas and the white space between) is checked here; everything inside an
// element is the strict reader's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace client_core::sync::http {

class ArrayCutter {
  public:
    // What one piece of the text did to the array.
    enum class Fed { More, Ended, Malformed };

    // An element longer than `limit` bytes is still cut, but its text is not kept: it reaches `element`
    // empty, with `oversized` set.
    explicit ArrayCutter(std::size_t limit = static_cast<std::size_t>(-1)) : limit_(limit) {}

    // Takes the next bytes; `element(std::string& text, bool oversized)` gets each element's text, in
    // order, as soon as it is complete (the text may be changed; it is cleared after). An element that
    // cannot be cut (a comma or bracket out of place) or anything but white space after the closing
    // bracket is Malformed, and so is every later call.
    template <typename OnElement>
    Fed feed(std::string_view bytes, OnElement&& element) {
        run(bytes, element, false);
        return fed();
    }

    // As feed, but stops at the closing bracket: answers how many bytes it took, the bracket included.
    // For an array inside a larger text, whose bytes after the array are another reader's.
    template <typename OnElement>
    std::size_t feed_to_close(std::string_view bytes, OnElement&& element) {
        return run(bytes, element, true);
    }

    // After the last byte: the array must have closed.
    bool ended() const { return state_ == State::Closed; }
    bool failed() const { return state_ == State::Failed; }

  private:
    enum class State { Before, First, Element, After, Next, Closed, Failed };
    enum class Kind { Container, String, Scalar };

    template <typename OnElement>
    std::size_t run(std::string_view bytes, OnElement& element, bool stop_at_close) {
        std::size_t i = 0;
        while (i < bytes.size() && state_ != State::Failed && !(stop_at_close && state_ == State::Closed)) {
            if (state_ == State::Element && in_string_ && !escaped_) {
                // The plain bytes of a string go over in one piece.
                std::size_t end = bytes.find_first_of("\"\\", i);
                if (end == std::string_view::npos) end = bytes.size();
                keep(bytes.substr(i, end - i));
                i = end;
                if (i == bytes.size()) break;
            }
            if (step(bytes[i++])) {
                element(current_, oversized_);
                current_.clear();
                length_ = 0;
                oversized_ = false;
            }
        }
        return i;
    }

    // Takes one byte; true when it completed an element (the element's text is current_).
    bool step(char c);
    // The first byte of an element.
    void open_element(char c);
    // A byte inside an element; true when the element ended with it.
    bool in_element(char c);
    // A byte after an element: a comma, the closing bracket or white space.
    void after(char c);
    Fed fed() const {
        if (state_ == State::Failed) return Fed::Malformed;
        return state_ == State::Closed ? Fed::Ended : Fed::More;
    }

    // Adds bytes to the element's text while it stays within the limit; past it the text is dropped.
    void keep(std::string_view bytes) {
        length_ += bytes.size();
        if (oversized_) return;
        if (length_ > limit_) {
            oversized_ = true;
            std::string().swap(current_);
            return;
        }
        current_.append(bytes);
    }

    std::size_t limit_;
    std::size_t length_ = 0;  // of the element under way, kept or not
    bool oversized_ = false;
    State state_ = State::Before;
    Kind kind_ = Kind::Scalar;
    std::string current_;
    std::size_t depth_ = 0;
    bool in_string_ = false;
    bool escaped_ = false;
};

// A JSON object read as its bytes arrive, for an answer whose members are long arrays: an array member's
// elements go one at a time to `element(key, text, oversized)` as ArrayCutter cuts them (an element over
// `element_limit` reaches it empty, oversized), after `value(key, "[")` told it opened; any other member's
// value goes whole to `value(key, text)`, at most `value_limit` bytes of it. `value` answers whether
// the object goes on. The object's own grammar (its braces, keys,
// colons and commas) is checked here; the keys are taken as written, between their quotes.
class MemberCutter {
  public:
    enum class Fed { More, Ended, Malformed };

    explicit MemberCutter(std::size_t element_limit, std::size_t value_limit = 65'536)
        : element_limit_(element_limit), value_limit_(value_limit), array_(element_limit) {}

    template <typename OnElement, typename OnValue>
    Fed feed(std::string_view bytes, OnElement&& element, OnValue&& value) {
        std::size_t i = 0;
        while (i < bytes.size() && state_ != State::Failed) {
            if (state_ == State::Array) {
                i += array_.feed_to_close(bytes.substr(i), [&](std::string& text, bool oversized) {
                    element(static_cast<const std::string&>(key_), text, oversized);
                });
                if (!array_told_) {
                    array_told_ = true;
                    std::string open("[");
                    if (!value(static_cast<const std::string&>(key_), open)) {
                        state_ = State::Failed;
                        break;
                    }
                }
                if (array_.failed()) {
                    state_ = State::Failed;
                } else if (array_.ended()) {
                    state_ = State::AfterValue;
                }
                continue;
            }
            const char c = bytes[i++];
            if (state_ == State::Value && value_ended(c)) {
                while (!value_text_.empty() && blank(value_text_.back())) value_text_.pop_back();
                if (!value(static_cast<const std::string&>(key_), value_text_)) {
                    state_ = State::Failed;
                    break;
                }
                value_text_.clear();
                state_ = State::AfterValue;
            }
            step(c);
        }
        if (state_ == State::Failed) return Fed::Malformed;
        return state_ == State::Closed ? Fed::Ended : Fed::More;
    }

    // After the last byte: the object must have closed.
    bool ended() const { return state_ == State::Closed; }

  private:
    enum class State {
        Before,
        FirstKey,
        Key,
        Colon,
        ValueStart,
        Array,
        Value,
        AfterValue,
        NextKey,
        Closed,
        Failed
    };

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Whether `c` ends the value under way (a comma or the closing brace outside any string or bracket).
    bool value_ended(char c) {
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                in_string_ = false;
            }
            return false;
        }
        if (c == '"') {
            in_string_ = true;
        } else if (c == '{' || c == '[') {
            ++depth_;
        } else if (c == '}' || c == ']') {
            if (depth_ == 0) return c == '}';
            --depth_;
        } else if (c == ',' && depth_ == 0) {
            return true;
        }
        return false;
    }
    void step(char c);

    std::size_t element_limit_;
    std::size_t value_limit_;
    State state_ = State::Before;
    std::string key_;
    bool key_escaped_ = false;
    ArrayCutter array_;
    bool array_told_ = false;
    std::string value_text_;
    std::size_t depth_ = 0;
    bool in_string_ = false;
    bool escaped_ = false;
};

}  // namespace client_core::sync::http
