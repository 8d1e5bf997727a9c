// The request bodies of the sync side's meeting calls, written by the JSON body rule (indented, keys in
// this order).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace client_core::sync::http {

// PUT /meetings/{id}, for `start` and `put_ended`: an absent value leaves its key out.
struct MeetingPutBody {
    std::string origin = "app";
    std::optional<std::string> team_id;
    std::int64_t started_at_ms = 0;
    std::optional<std::int64_t> ended_at_ms;
    std::optional<std::int64_t> duration_ms;
    std::optional<std::int64_t> utc_offset_minutes;
};
constexpr auto describe(protocol::json::Tag<MeetingPutBody>) {
    using namespace protocol::json;
    using B = MeetingPutBody;
    return body<B>("MeetingPutBody", required("origin", &B::origin),
                   omitted_when_absent("team_id", &B::team_id), required("started_at_ms", &B::started_at_ms),
                   omitted_when_absent("ended_at_ms", &B::ended_at_ms),
                   omitted_when_absent("duration_ms", &B::duration_ms),
                   omitted_when_absent("utc_offset_minutes", &B::utc_offset_minutes));
}

// POST /meetings/{id}/end
struct EndBody {
    std::int64_t ended_at_ms = 0;
    std::int64_t duration_ms = 0;
};
constexpr auto describe(protocol::json::Tag<EndBody>) {
    using namespace protocol::json;
    return body<EndBody>("EndBody", required("ended_at_ms", &EndBody::ended_at_ms),
                         required("duration_ms", &EndBody::duration_ms));
}

// PUT /meetings/{id}/notes
struct NotesPutBody {
    std::string title;
    std::string notes;
    std::int64_t base_version = 0;
};
constexpr auto describe(protocol::json::Tag<NotesPutBody>) {
    using namespace protocol::json;
    return body<NotesPutBody>("NotesPutBody", required("title", &NotesPutBody::title),
                              required("notes", &NotesPutBody::notes),
                              required("base_version", &NotesPutBody::base_version));
}

// PUT /meetings/{id}/placement: an absent folder is written as null.
struct PlacementPutBody {
    std::string team_id;
    std::optional<std::string> folder_id;
};
constexpr auto describe(protocol::json::Tag<PlacementPutBody>) {
    using namespace protocol::json;
    return body<PlacementPutBody>("PlacementPutBody", required("team_id", &PlacementPutBody::team_id),
                                  optional("folder_id", &PlacementPutBody::folder_id));
}

// PUT /meetings/{id}/enhanced-notes
struct EnhancedPutBody {
    std::string body;
    std::int64_t base_version = 0;
};
constexpr auto describe(protocol::json::Tag<EnhancedPutBody>) {
    using namespace protocol::json;
    return protocol::json::body<EnhancedPutBody>("EnhancedPutBody", required("body", &EnhancedPutBody::body),
                                                 required("base_version", &EnhancedPutBody::base_version));
}

}  // namespace client_core::sync::http
