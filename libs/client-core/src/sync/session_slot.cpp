#include "sync/session_slot.hpp"

#include <utility>

namespace client_core::sync::api {

std::optional<Session> SessionSlot::get() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void SessionSlot::set(std::optional<Session> session) {
    std::optional<Session> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(session_, std::move(session));
    }
}

}  // namespace client_core::sync::api
