#include "sync/http/list_stream.hpp"

namespace client_core::sync::http {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool ArrayCutter::step(char c) {
    switch (state_) {
        case State::Before:
            if (c == '[') {
                state_ = State::First;
            } else if (!blank(c)) {
                state_ = State::Failed;
            }
            return false;
        case State::First:
        case State::Next:
            if (blank(c)) return false;
            // "[]" is an empty list; "[1,]" has a trailing comma.
            if (c == ']') {
                state_ = state_ == State::First ? State::Closed : State::Failed;
                return false;
            }
            open_element(c);
            return false;
        case State::Element:
            return in_element(c);
        case State::After:
            after(c);
            return false;
        case State::Closed:
            if (!blank(c)) state_ = State::Failed;
            return false;
        case State::Failed:
            return false;
    }
    return false;
}

void ArrayCutter::open_element(char c) {
    state_ = State::Element;
    keep(std::string_view(&c, 1));
    if (c == '{' || c == '[') {
        kind_ = Kind::Container;
        depth_ = 1;
    } else if (c == '"') {
        kind_ = Kind::String;
    } else {
        kind_ = Kind::Scalar;
    }
    in_string_ = kind_ == Kind::String;
    escaped_ = false;
}

bool ArrayCutter::in_element(char c) {
    if (kind_ == Kind::Scalar && (blank(c) || c == ',' || c == ']')) {
        // A number or a literal ends at the byte after it, which belongs to the array.
        after(c);
        return true;
    }
    keep(std::string_view(&c, 1));
    if (in_string_) {
        if (escaped_) {
            escaped_ = false;
        } else if (c == '\\') {
            escaped_ = true;
        } else if (c == '"') {
            in_string_ = false;
            if (kind_ == Kind::String) {
                state_ = State::After;
                return true;
            }
        }
        return false;
    }
    if (kind_ != Kind::Container) return false;
    if (c == '"') {
        in_string_ = true;
    } else if (c == '{' || c == '[') {
        ++depth_;
    } else if (c == '}' || c == ']') {
        // Whether the brackets match is the reader's to say.
        if (--depth_ == 0) {
            state_ = State::After;
            return true;
        }
    }
    return false;
}

void ArrayCutter::after(char c) {
    if (c == ',') {
        state_ = State::Next;
    } else if (c == ']') {
        state_ = State::Closed;
    } else if (!blank(c)) {
        state_ = State::Failed;
    } else {
        state_ = State::After;
    }
}

}  // namespace client_core::sync::http

namespace client_core::sync::http {

void MemberCutter::step(char c) {
    switch (state_) {
        case State::Before:
            if (c == '{') {
                state_ = State::FirstKey;
            } else if (!blank(c)) {
                state_ = State::Failed;
            }
            return;
        case State::FirstKey:
        case State::NextKey:
            if (blank(c)) return;
            // "{}" is an object of nothing; "{"a":1,}" has a trailing comma.
            if (c == '}' && state_ == State::FirstKey) {
                state_ = State::Closed;
            } else if (c == '"') {
                key_.clear();
                key_escaped_ = false;
                state_ = State::Key;
            } else {
                state_ = State::Failed;
            }
            return;
        case State::Key:
            if (key_escaped_) {
                key_escaped_ = false;
            } else if (c == '\\') {
                key_escaped_ = true;
            } else if (c == '"') {
                state_ = State::Colon;
                return;
            }
            // A key is a name, not a text of any length.
            if (key_.size() >= 256) {
                state_ = State::Failed;
                return;
            }
            key_.push_back(c);
            return;
        case State::Colon:
            if (c == ':') {
                state_ = State::ValueStart;
            } else if (!blank(c)) {
                state_ = State::Failed;
            }
            return;
        case State::ValueStart:
            if (blank(c)) return;
            if (c == '[') {
                array_ = ArrayCutter(element_limit_);
                array_.feed_to_close(std::string_view("[", 1), [](std::string&, bool) {});
                array_told_ = false;
                state_ = State::Array;
                return;
            }
            if (c == ',' || c == '}' || c == ']' || c == ':') {
                state_ = State::Failed;
                return;
            }
            state_ = State::Value;
            value_text_.clear();
            depth_ = 0;
            in_string_ = false;
            escaped_ = false;
            (void)value_ended(c);
            value_text_.push_back(c);
            return;
        case State::Value:
            if (value_text_.size() >= value_limit_) {
                state_ = State::Failed;
                return;
            }
            value_text_.push_back(c);
            return;
        case State::AfterValue:
            if (c == ',') {
                state_ = State::NextKey;
            } else if (c == '}') {
                state_ = State::Closed;
            } else if (!blank(c)) {
                state_ = State::Failed;
            }
            return;
        case State::Closed:
            if (!blank(c)) state_ = State::Failed;
            return;
        case State::Array:
        case State::Failed:
            return;
    }
}

}  // namespace client_core::sync::http
