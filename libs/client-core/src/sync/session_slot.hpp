// The signed-in session that every background thread of the core reads before it talks to the server.
#pragma once

#include "sync/session.hpp"

#include <mutex>
#include <optional>

namespace client_core::sync::api {

class SessionSlot {
  public:
    // A copy of the current session, or none when signed out.
    std::optional<Session> get() const;
    // Replaces the current value; none clears it. Nobody is notified.
    void set(std::optional<Session> session);

  private:
    mutable std::mutex mutex_;
    std::optional<Session> session_;
};

}  // namespace client_core::sync::api
