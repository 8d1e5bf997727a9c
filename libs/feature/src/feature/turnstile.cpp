#include "feature/turnstile.hpp"

#include <vector>

namespace feature {

Turnstile::Ticket Turnstile::take() {
    auto state = std::make_shared<Ticket::State>();
    state->shared = shared_;
    {
        std::lock_guard lock(shared_->mutex);
        state->number = shared_->issued++;
    }
    return Ticket(std::move(state));
}

void Turnstile::Shared::release(std::uint64_t n) {
    Waiter next;
    {
        std::lock_guard lock(mutex);
        if (n != serving) {
            if (n > serving) releasedEarly.insert(n);
            return;
        }
        ++serving;
        while (releasedEarly.erase(serving)) ++serving;
        auto it = waiters.find(serving);
        if (it == waiters.end()) return;
        next = std::move(it->second);
        waiters.erase(it);
    }
    if (next.ctx->cancel) next.ctx->cancel->removeCallback(next.cancelCallback);
    next.ctx->resume(next.handle);
}

bool Turnstile::Shared::wait(std::uint64_t n, std::coroutine_handle<> h, ContextPtr ctx,
                             std::shared_ptr<std::atomic<bool>> cancelled) {
    {
        std::lock_guard lock(mutex);
        if (n <= serving) return false;
        if (ctx->cancelled()) {
            cancelled->store(true);
            return false;
        }
        waiters[n] = Waiter{h, ctx, 0, cancelled};
    }
    // From here only locals: a release on another thread may resume the task at once.
    if (ctx->cancel) {
        std::weak_ptr<Shared> weak = shared_from_this();
        auto id = ctx->cancel->onCancel([weak, n, h] {
            auto self = weak.lock();
            if (!self) return;
            Waiter w;
            {
                std::lock_guard lock(self->mutex);
                auto it = self->waiters.find(n);
                if (it == self->waiters.end() || it->second.handle != h) return;
                w = std::move(it->second);
                self->waiters.erase(it);
            }
            w.cancelled->store(true);
            w.ctx->resume(w.handle);
        });
        std::lock_guard lock(mutex);
        auto it = waiters.find(n);
        if (it != waiters.end() && it->second.handle == h) it->second.cancelCallback = id;
    }
    return true;
}

}  // namespace feature
