// The development server's own records, kept as JSON documents in its store beside the Core API's bodies.
#pragma once

#include "account/http/bodies.hpp"
#include "account/http/requests.hpp"
#include "json/json.hpp"
#include "sync/http/bodies.hpp"
#include "sync/http/requests.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dev_server {

namespace pj = protocol::json;

// A signed-in device ("session" documents, by session id; owner: the person).
struct SessionRecord {
    std::string session_id;
    std::string person_id;
    std::string device_id;
    std::string device_name;
    std::string device_model;
    std::int64_t last_seen_at_ms = 0;
};
constexpr auto describe(pj::Tag<SessionRecord>) {
    using namespace protocol::json;
    using R = SessionRecord;
    return body<R>("SessionRecord", required("session_id", &R::session_id), required("person_id", &R::person_id),
                   required("device_id", &R::device_id), required("device_name", &R::device_name),
                   required("device_model", &R::device_model), required("last_seen_at_ms", &R::last_seen_at_ms));
}

// A team ("team" documents, by id; owner: the person who made it).
struct TeamRecord {
    std::string id;
    std::string name;
    std::string color;
    std::string kind;  // "personal" or "shared"
    std::string link_token;
    bool link_enabled = false;
};
constexpr auto describe(pj::Tag<TeamRecord>) {
    using namespace protocol::json;
    using R = TeamRecord;
    return body<R>("TeamRecord", required("id", &R::id), required("name", &R::name), required("color", &R::color),
                   required("kind", &R::kind), required("link_token", &R::link_token),
                   required("link_enabled", &R::link_enabled));
}

// A person's place in a team ("member" documents, by "<team>/<person>"; owner: the person).
struct MemberRecord {
    std::string team_id;
    std::string person_id;
    std::string role;  // "owner" or "member"
};
constexpr auto describe(pj::Tag<MemberRecord>) {
    using namespace protocol::json;
    using R = MemberRecord;
    return body<R>("MemberRecord", required("team_id", &R::team_id), required("person_id", &R::person_id),
                   required("role", &R::role));
}

// An invitation sent ("invitation" documents, by id; owner: the team).
struct InvitationRecord {
    std::string id;
    std::string team_id;
    std::string email;
    std::string token;
    std::string inviter_id;
    std::int64_t expires_at_ms = 0;
};
constexpr auto describe(pj::Tag<InvitationRecord>) {
    using namespace protocol::json;
    using R = InvitationRecord;
    return body<R>("InvitationRecord", required("id", &R::id), required("team_id", &R::team_id),
                   required("email", &R::email), required("token", &R::token),
                   required("inviter_id", &R::inviter_id), required("expires_at_ms", &R::expires_at_ms));
}

// A meeting with what the server knows beside its body ("meeting" documents, by id; owner: the recorder).
struct MeetingRecord {
    client_core::sync::http::MeetingBody meeting;
    bool ended = false;
    bool audio_ended = false;  // the audio socket sent the end of the audio
    bool closed = false;       // the transcript is closed and the note written
    client_core::sync::http::EnhancedBody enhanced;
    std::vector<client_core::sync::http::ResumptionBody> resumptions;
};
constexpr auto describe(pj::Tag<MeetingRecord>) {
    using namespace protocol::json;
    using R = MeetingRecord;
    return body<R>("MeetingRecord", required("meeting", &R::meeting), required("ended", &R::ended),
                   required("audio_ended", &R::audio_ended), required("closed", &R::closed),
                   required("enhanced", &R::enhanced), required("resumptions", &R::resumptions));
}

}  // namespace dev_server
