// A value behind a mutex, for state that effects on several threads share.
#pragma once

#include <mutex>
#include <utility>

namespace feature {

template <class T>
class Locked {
  public:
    Locked() = default;
    explicit Locked(T value) : value_(std::move(value)) {}

    // Runs `fn` with the value under the lock and returns what it returns.
    template <class Fn>
    decltype(auto) withLock(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace feature
