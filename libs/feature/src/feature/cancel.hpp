// Cancellation state shared by a running effect and everything it awaits. Cancelling a state cancels the
// states derived from it; callbacks let a waiting sleep, stream or turnstile wait end at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace feature {

class CancelState : public std::enable_shared_from_this<CancelState> {
  public:
    static std::shared_ptr<CancelState> make() { return std::make_shared<CancelState>(); }

    // A state cancelled with this one (already cancelled when this one is).
    std::shared_ptr<CancelState> derive();

    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }

    // Cancels this state and its derived states; runs the callbacks once, outside the lock, on this thread.
    void cancel();

    // Runs `fn` on cancellation, or now when already cancelled (then returns 0). Keep the id to remove it.
    std::uint64_t onCancel(std::function<void()> fn);
    void removeCallback(std::uint64_t id);

  private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks_;
    std::vector<std::weak_ptr<CancelState>> derived_;
    // A derived state keeps the one it came from: a cancellable effect's state lives while its tasks do.
    std::shared_ptr<CancelState> parent_;
};

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

}  // namespace feature
