// The signed-in session of this Mac and why the server may end one.
#pragma once

#include "sync/api/types.hpp"

#include <string>

namespace client_core::sync::api {

struct Session {
    std::string session_id;  // the bearer token of this Mac's session
    std::string device_id;   // sent as "X-Device-Id"

    bool operator==(const Session&) const = default;
};

}  // namespace client_core::sync::api
