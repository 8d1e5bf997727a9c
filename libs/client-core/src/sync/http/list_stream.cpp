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
