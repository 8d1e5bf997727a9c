#include "meetings/lock.hpp"

#include <algorithm>
#include <cassert>
#include <thread>
#include <vector>

namespace client_core::meetings {
namespace {

// The breakable locks this thread holds, in the order it took them.
thread_local std::vector<const LockBase*> t_held;

}  // namespace

bool LockBase::acquire() {
    check_order();
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    mutex_.lock();
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
    taken_.fetch_add(1, std::memory_order_acq_rel);
    if (broken()) {
        mutex_.unlock();
        return false;
    }
    t_held.push_back(this);
    return true;
}

void LockBase::release(bool unwinding) {
    if (unwinding) broken_.store(true, std::memory_order_release);
    auto it = std::find(t_held.rbegin(), t_held.rend(), this);
    if (it != t_held.rend()) t_held.erase(std::next(it).base());
    mutex_.unlock();
}

void LockBase::let_waiters_in(std::chrono::milliseconds limit) {
    const int waiting = waiting_.load(std::memory_order_acquire);
    if (waiting == 0) return;
    // Each of them has taken the mutex once the count of takings has moved on by as many.
    const std::uint64_t target = taken_.load(std::memory_order_acquire) + static_cast<std::uint64_t>(waiting);
    const auto until = std::chrono::steady_clock::now() + limit;
    while (taken_.load(std::memory_order_acquire) < target && waiting_.load(std::memory_order_acquire) > 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

void LockBase::check_order() const {
#ifndef NDEBUG
    for (const LockBase* held : t_held) {
        assert(held != this && "a breakable lock is not re-entrant");
        assert(!(held->owner_ == owner_ && held->rank_ > rank_) &&
               "locks of one store are taken in rank order");
    }
#endif
}

}  // namespace client_core::meetings
