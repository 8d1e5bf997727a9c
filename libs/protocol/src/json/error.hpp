// The error of a failed JSON read: a message and where the reader stopped.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace protocol::json {

class Error : public std::exception {
public:
    Error() = default;
    // line 0 means no position (a failure of the input itself, such as a body over its limit).
    Error(std::string message, std::size_t line, std::size_t column)
        : message_(std::move(message)), line_(line), column_(column) {}

    const std::string& message() const { return message_; }
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }

    // "<message> at line L column C", or the message alone when there is no position.
    std::string text() const;
    const char* what() const noexcept override { return message_.c_str(); }

    bool operator==(const Error& other) const {
        return message_ == other.message_ && line_ == other.line_ && column_ == other.column_;
    }

private:
    std::string message_;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
};

// A decoded value or the error in its place.
template <typename T>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace protocol::json
