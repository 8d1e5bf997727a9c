// The error of the audio connection to the Core API. The audio connector and socket make its cases;
// its display texts are fixed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "meetings/records.hpp"
#include "sync/api/types.hpp"

namespace client_core::audio::socket {

using sync::api::EndReason;

class SocketError {
  public:
    enum class Kind { Unreachable, Refused, SessionRefused, SessionEnded, Closed };

    static SocketError unreachable() { return SocketError(Kind::Unreachable); }
    // The upgrade request was answered with this status (other than 401).
    static SocketError refused(std::uint16_t status) {
        SocketError e(Kind::Refused);
        e.status_ = status;
        return e;
    }
    // The upgrade request was answered with 401: the refused session and the reason of the body.
    static SocketError session_refused(meetings::Session session, EndReason reason) {
        SocketError e(Kind::SessionRefused);
        e.session_ = std::move(session);
        e.reason_ = reason;
        return e;
    }
    // The server closed the connection with the code 4001.
    static SocketError session_ended(EndReason reason) {
        SocketError e(Kind::SessionEnded);
        e.reason_ = reason;
        return e;
    }
    static SocketError closed() { return SocketError(Kind::Closed); }

    Kind kind() const { return kind_; }
    std::uint16_t status() const { return status_; }
    const std::optional<meetings::Session>& session() const { return session_; }
    EndReason reason() const { return reason_; }

    bool operator==(const SocketError&) const = default;

  private:
    explicit SocketError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::uint16_t status_ = 0;
    std::optional<meetings::Session> session_;
    EndReason reason_ = EndReason::Ended;
};

// "the Core API is unreachable", "the Core API refused the audio connection with status 403",
// "the Core API refused the session", "the Core API ended the session", "the audio connection closed".
std::string display_text(const SocketError& error);

// "Unreachable", "Refused(403)", "SessionRefused(Revoked)", "SessionEnded(AccountDeleted)", "Closed";
// the session is never shown.
std::string debug_text(const SocketError& error);

}  // namespace client_core::audio::socket
