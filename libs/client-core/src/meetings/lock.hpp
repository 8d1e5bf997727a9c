// A mutual-exclusion lock around a value that breaks for good when an operation holding it is aborted by
// an escaping exception: every later attempt to take it fails with Unexpected and the lock's message.
#pragma once

#include "meetings/error.hpp"
#include "utils/result.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace client_core::meetings {

// What every breakable lock shares: the mutex, the broken flag and the checks of the lock order. Locks of
// one owner (one store) are ranked; a thread that holds a lock may only take locks of a higher rank of the
// same owner, and never a lock it already holds (checked in debug builds).
class LockBase {
  public:
    LockBase(const void* owner, int rank, std::string broken_message)
        : owner_(owner), rank_(rank), broken_message_(std::move(broken_message)) {}
    LockBase(const LockBase&) = delete;
    LockBase& operator=(const LockBase&) = delete;

    bool broken() const { return broken_.load(std::memory_order_acquire); }
    const std::string& broken_message() const { return broken_message_; }

    // Waits, at most `limit`, until the threads waiting for the lock now have had it (or stopped
    // waiting): what a long series of short holds calls between two, so that it does not keep the others out
    // (the mutex alone hands itself back to the thread that just let it go). Call it without holding it.
    void let_waiters_in(std::chrono::milliseconds limit);

  protected:
    // Takes the mutex; false (mutex released again) when the lock is broken.
    bool acquire();
    // Releases the mutex; marks the lock broken when `unwinding`.
    void release(bool unwinding);

  private:
    void check_order() const;

    const void* owner_;
    int rank_;
    std::string broken_message_;
    std::mutex mutex_;
    std::atomic<bool> broken_{false};
    std::atomic<int> waiting_{0};          // threads in acquire() that have not taken the mutex yet
    std::atomic<std::uint64_t> taken_{0};  // how often the mutex was taken
};

template <typename T>
class BreakableLock : public LockBase {
  public:
    // The held lock: gives the value; releasing it while an exception unwinds the stack (one thrown after
    // the lock was taken and not caught since) breaks the lock. Release it on the thread that took it.
    class Held {
      public:
        Held(Held&& other) noexcept
            : lock_(std::exchange(other.lock_, nullptr)), uncaught_(other.uncaught_) {}
        Held& operator=(Held&&) = delete;
        Held(const Held&) = delete;
        ~Held() {
            if (lock_) lock_->release(std::uncaught_exceptions() > uncaught_);
        }

        T& operator*() const { return *lock_->value_; }
        T* operator->() const { return lock_->value_.get(); }
        T& get() const { return *lock_->value_; }
        // Puts `value` (not null) in place of the held one, which is returned.
        std::unique_ptr<T> replace(std::unique_ptr<T> value) const {
            return std::exchange(lock_->value_, std::move(value));
        }

      private:
        friend class BreakableLock;
        explicit Held(BreakableLock* lock) : lock_(lock), uncaught_(std::uncaught_exceptions()) {}
        BreakableLock* lock_;
        int uncaught_;
    };

    // `value` must not be null.
    BreakableLock(const void* owner, int rank, std::string broken_message, std::unique_ptr<T> value)
        : LockBase(owner, rank, std::move(broken_message)), value_(std::move(value)) {}

    // The held lock, or Unexpected with the lock's message when it is broken.
    utils::Result<Held, MeetingStoreError> lock() {
        if (!acquire()) return utils::Err{MeetingStoreError::unexpected(broken_message())};
        return Held(this);
    }

  private:
    std::unique_ptr<T> value_;
};

}  // namespace client_core::meetings
