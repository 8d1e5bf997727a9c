#include "meetings/bodies.hpp"

namespace client_core::meetings {

PulledMeeting pulled_meeting(const sync::http::MeetingBody& body) {
    PulledMeeting m;
    m.meeting_id = body.meeting_id;
    m.title = body.title;
    m.notes = body.notes;
    m.started_at_ms = body.started_at_ms;
    m.ended_at_ms = body.ended_at_ms;
    m.duration_ms = body.duration_ms;
    m.team_id = body.team_id;
    m.folder_id = body.folder_id;
    m.notes_version = body.notes_version;
    m.recorded_by = sync::http::to_recorder<Recorder>(body.recorded_by);
    m.last_edited_by = body.last_edited_by;
    m.last_edited_by_name = body.last_edited_by_name;
    return m;
}

std::vector<PulledMeeting> pulled_meetings(const std::vector<sync::http::MeetingBody>& bodies) {
    std::vector<PulledMeeting> out;
    out.reserve(bodies.size());
    for (const auto& b : bodies) out.push_back(pulled_meeting(b));
    return out;
}

NotesCopy stored_notes(const sync::http::StoredNotesBody& body) {
    return {body.title, body.notes, body.notes_version, body.last_edited_by, body.last_edited_by_name};
}

Placement placement(const sync::http::PlacementBody& body) {
    return {body.team_id, body.folder_id};
}

}  // namespace client_core::meetings
