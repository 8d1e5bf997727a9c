#include "audio/socket_error.hpp"

namespace client_core::audio::socket {

std::string display_text(const SocketError& error) {
    switch (error.kind()) {
        case SocketError::Kind::Unreachable:
            return "the Core API is unreachable";
        case SocketError::Kind::Refused:
            return "the Core API refused the audio connection with status " + std::to_string(error.status());
        case SocketError::Kind::SessionRefused:
            return "the Core API refused the session";
        case SocketError::Kind::SessionEnded:
            return "the Core API ended the session";
        case SocketError::Kind::Closed:
            return "the audio connection closed";
    }
    return "the audio connection closed";
}

std::string debug_text(const SocketError& error) {
    switch (error.kind()) {
        case SocketError::Kind::Unreachable:
            return "Unreachable";
        case SocketError::Kind::Refused:
            return "Refused(" + std::to_string(error.status()) + ")";
        case SocketError::Kind::SessionRefused:
            return "SessionRefused(" + std::string(sync::api::debug_text(error.reason())) + ")";
        case SocketError::Kind::SessionEnded:
            return "SessionEnded(" + std::string(sync::api::debug_text(error.reason())) + ")";
        case SocketError::Kind::Closed:
            return "Closed";
    }
    return "Closed";
}

}  // namespace client_core::audio::socket
