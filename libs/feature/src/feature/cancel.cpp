#include "feature/cancel.hpp"

#include <algorithm>

namespace feature {

std::shared_ptr<CancelState> CancelState::derive() {
    auto child = make();
    child->parent_ = shared_from_this();
    {
        std::lock_guard lock(mutex_);
        if (!cancelled()) {
            // Finished children leave expired entries; drop them before the list grows.
            if (derived_.size() >= 32 && derived_.size() == derived_.capacity()) {
                std::erase_if(derived_, [](const auto& w) { return w.expired(); });
            }
            derived_.push_back(child);
            return child;
        }
    }
    child->cancel();
    return child;
}

void CancelState::cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    std::vector<std::weak_ptr<CancelState>> derived;
    {
        std::lock_guard lock(mutex_);
        if (cancelled()) return;
        cancelled_.store(true, std::memory_order_release);
        callbacks.swap(callbacks_);
        derived.swap(derived_);
    }
    for (auto& [id, fn] : callbacks) fn();
    for (auto& w : derived) {
        if (auto s = w.lock()) s->cancel();
    }
}

std::uint64_t CancelState::onCancel(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled()) {
            auto id = nextId_++;
            callbacks_.emplace_back(id, std::move(fn));
            return id;
        }
    }
    fn();
    return 0;
}

void CancelState::removeCallback(std::uint64_t id) {
    if (id == 0) return;
    std::lock_guard lock(mutex_);
    std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
}

}  // namespace feature
