// Values of the sync side's Core API talk that the wire bodies turn into: the end reason of a refused
// session and the live-transcription credential of a meeting.
#pragma once

#include <string>
#include <string_view>

#include "feature/names.hpp"
#include "json/json.hpp"

namespace client_core::sync::api {

// Why the Core API no longer accepts a session; numbered 1 to 3 over the core interface.
enum class EndReason { Ended = 1, Revoked = 2, AccountDeleted = 3 };
FEATURE_NAMES(EndReason, Ended, Revoked, AccountDeleted)

// "Ended", "Revoked", "AccountDeleted".
std::string_view debug_text(EndReason reason);

// The credential with which a meeting's live transcription connects.
struct LiveToken {
    std::string url;
    std::string token;

    bool operator==(const LiveToken&) const = default;
};

constexpr auto describe(protocol::json::Tag<LiveToken>) {
    using namespace protocol::json;
    return body<LiveToken>("LiveToken", required("url", &LiveToken::url),
                           required("token", &LiveToken::token).redacted());
}

// LiveToken { url: "…", token: "<redacted>" }
std::string debug_text(const LiveToken& token);

}  // namespace client_core::sync::api
