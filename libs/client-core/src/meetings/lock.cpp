#include "meetings/lock.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

namespace client_core::meetings {
namespace {

// The breakable locks this thread holds, in the order it took them.
thread_local std::vector<const LockBase*> t_held;

}  // namespace

bool LockBase::acquire() {
    check_order();
    mutex_.lock();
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
