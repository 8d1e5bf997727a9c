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
        std::size_t i = 0;
        while (i < bytes.size() && state_ != State::Failed) {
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
        return fed();
    }

    // After the last byte: the array must have closed.
    bool ended() const { return state_ == State::Closed; }

  private:
    enum class State { Before, First, Element, After, Next, Closed, Failed };
    enum class Kind { Container, String, Scalar };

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

}  // namespace client_core::sync::http
