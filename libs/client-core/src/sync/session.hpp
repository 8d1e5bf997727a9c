// The signed-in session of this Mac and why the server may end one.
#pragma once

#include "meetings/records.hpp"
#include "sync/api/types.hpp"

namespace client_core::sync::api {

using meetings::Session;

}  // namespace client_core::sync::api
