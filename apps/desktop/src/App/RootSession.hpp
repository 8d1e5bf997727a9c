// How a signed-in session prints in test failures, diffs and logs: the session id is a credential, so only
// whether one is there shows; the device id shows as it is.
#pragma once

#include "SyncRecords.hpp"

#include <ostream>
#include <string>

namespace client_core::meetings {

// Session(sessionId: <redacted>, deviceId: "…"), the text of the session's own printer; an empty session id
// prints as "".
std::string describe(const Session& session);

}  // namespace client_core::meetings
