// Meetings: their times, notes, placement, transcript, live transcription, the
// AI note and the event stream.
#include "devserver/listen_stream.hpp"
#include "ids.hpp"
#include "routes.hpp"

#include <algorithm>

namespace dev_server {
namespace {

// The meeting when the caller is a member of its team.
std::optional<MeetingRecord> meeting_of(const Call &call, const Caller &c,
                                        const std::string &id) {
  auto record = call.db.get<MeetingRecord>("meeting", id);
  if (!record || !call.member_of(record->meeting.team_id, c.person.id))
    return std::nullopt;
  return record;
}

void keep(Call &call, const MeetingRecord &record) {
  call.db.put("meeting", record.meeting.meeting_id,
              record.meeting.recorded_by.person_id.value_or(""), record);
}

std::string personal_team(const Call &call, const std::string &person) {
  for (const MemberRecord &m : call.db.all<MemberRecord>("member", person)) {
    auto team = call.db.get<TeamRecord>("team", m.team_id);
    if (team && team->kind == kPersonal)
      return team->id;
  }
  return std::string();
}

Reply get_meetings(Call &call, Caller &c) {
  std::vector<std::string> teams = call.team_ids(c.person.id);
  std::vector<sh::MeetingBody> out;
  for (const MeetingRecord &m : call.db.all<MeetingRecord>("meeting")) {
    if (std::any_of(teams.begin(), teams.end(), [&m](const std::string &team) {
          return same_id(team, m.meeting.team_id);
        }))
      out.push_back(m.meeting);
  }
  return ok(out);
}

// Starts the meeting, or records its times when it is known (an end among them
// ends it).
Reply put_meeting(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto body = call.body<sh::MeetingPutBody>();
  if (!body)
    return bad_body();
  const std::string team =
      body->team_id.value_or(personal_team(call, c.person.id));
  if (!call.member_of(team, c.person.id))
    return error(403, "team");
  auto record = call.db.get<MeetingRecord>("meeting", id);
  if (!record) {
    record.emplace();
    record->meeting.meeting_id = id;
    record->meeting.team_id = team;
    record->meeting.recorded_by = {c.person.id, c.person.name, c.person.color};
    record->enhanced.state = "generating";
  } else if (!call.member_of(record->meeting.team_id, c.person.id)) {
    return not_found();
  }
  record->meeting.started_at_ms = body->started_at_ms;
  if (body->ended_at_ms) {
    record->ended = true;
    record->meeting.ended_at_ms = *body->ended_at_ms;
    record->meeting.duration_ms =
        body->duration_ms.value_or(*body->ended_at_ms - body->started_at_ms);
  }
  keep(call, *record);
  if (record->ended)
    call.finish_if_ready(id);
  return ok(sh::StartBody{record->ended});
}

Reply delete_meeting(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  if (!meeting_of(call, c, id))
    return not_found();
  call.db.erase("meeting", id);
  call.db.erase_meeting_media(id);
  return done();
}

Reply end_meeting(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  auto body = call.body<sh::EndBody>();
  if (!body)
    return bad_body();
  record->ended = true;
  record->meeting.ended_at_ms = body->ended_at_ms;
  record->meeting.duration_ms = body->duration_ms;
  keep(call, *record);
  call.finish_if_ready(call.params[0]);
  return done();
}

Reply put_notes(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  auto body = call.body<sh::NotesPutBody>();
  if (!body)
    return bad_body();
  sh::MeetingBody &m = record->meeting;
  if (body->base_version != m.notes_version) {
    return json(409, protocol::json::to_json(sh::StoredNotesBody{
                         m.title, m.notes, m.notes_version, m.last_edited_by,
                         m.last_edited_by_name}));
  }
  m.title = body->title;
  m.notes = body->notes;
  m.notes_version += 1;
  m.last_edited_by = c.person.id;
  m.last_edited_by_name = c.person.name;
  keep(call, *record);
  return ok(sh::NotesVersionBody{m.notes_version});
}

Reply put_placement(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  auto body = call.body<sh::PlacementPutBody>();
  if (!body)
    return bad_body();
  if (!call.member_of(body->team_id, c.person.id))
    return error(403, "team");
  record->meeting.team_id = body->team_id;
  record->meeting.folder_id = body->folder_id;
  keep(call, *record);
  // The placement as kept: a 204 would tell the client that the meeting is no
  // longer filed for this person, and it would drop its copy.
  return ok(
      sh::PlacementBody{record->meeting.team_id, record->meeting.folder_id});
}

Reply get_transcript(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  sh::TranscriptBody out;
  out.closed = record->closed;
  for (const protocol::Transcript &l :
       call.db.committed_lines(call.params[0])) {
    out.lines.push_back({std::string(protocol::channel_name(l.channel)),
                         l.line_seq, l.start_sample, l.end_sample, l.text,
                         l.confidence, l.language});
  }
  out.resumptions = record->resumptions;
  return ok(out);
}

Reply post_live_token(Call &call, Caller &c) {
  if (!meeting_of(call, c, call.params[0]))
    return not_found();
  return ok(sh::LiveTokenBody{"ws://127.0.0.1:" + std::to_string(call.port()) +
                                  devserver::kListenPath,
                              kLiveToken});
}

Reply get_enhanced(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  return ok(record->enhanced);
}

Reply put_enhanced(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  auto body = call.body<sh::EnhancedPutBody>();
  if (!body)
    return bad_body();
  sh::EnhancedBody &note = record->enhanced;
  if (note.state != "ready")
    return json(409, R"({"error":"note_not_ready"})");
  if (body->base_version != note.body_version) {
    return json(409, protocol::json::to_json(sh::EnhancedConflictBody::Stored{
                         note.body.value_or(""), note.body_version,
                         std::nullopt, std::nullopt}));
  }
  note.body = body->body;
  note.body_version += 1;
  keep(call, *record);
  call.announce(call.params[0], "note", protocol::json::to_json(note));
  return ok(sh::BodyVersionBody{note.body_version});
}

Reply retry_enhanced(Call &call, Caller &c) {
  auto record = meeting_of(call, c, call.params[0]);
  if (!record)
    return not_found();
  if (record->closed && record->enhanced.state == "failed") {
    record->closed = false;
    keep(call, *record);
    call.finish_if_ready(call.params[0]);
  }
  return done();
}

Reply resume_meeting(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto record = meeting_of(call, c, id);
  if (!record)
    return not_found();
  Store::ChannelAudio mic = call.db.audio(id, protocol::Channel::Mic);
  Store::ChannelAudio system = call.db.audio(id, protocol::Channel::System);
  const std::uint64_t start = std::max(mic.end_sample, system.end_sample);
  record->ended = false;
  record->audio_ended = false;
  record->closed = false;
  record->enhanced = {"generating", std::nullopt, std::nullopt,
                      record->enhanced.body_version};
  record->resumptions.push_back({now_ms(), start});
  keep(call, *record);
  return ok(sh::ResumedBody{start,
                            {mic.next_seq, system.next_seq},
                            static_cast<std::uint64_t>(std::max<std::int64_t>(
                                0, record->meeting.duration_ms))});
}

Reply get_events(Call &call, Caller &c) {
  if (!meeting_of(call, c, call.params[0]))
    return not_found();
  return call.event_stream(call.params[0]);
}

constexpr Route kRoutes[] = {
    {"GET", "/meetings", get_meetings},
    {"PUT", "/meetings/*", put_meeting},
    {"DELETE", "/meetings/*", delete_meeting},
    {"POST", "/meetings/*/end", end_meeting},
    {"PUT", "/meetings/*/notes", put_notes},
    {"PUT", "/meetings/*/placement", put_placement},
    {"GET", "/meetings/*/transcript", get_transcript},
    {"POST", "/meetings/*/live-transcription/token", post_live_token},
    {"GET", "/meetings/*/enhanced-notes", get_enhanced},
    {"PUT", "/meetings/*/enhanced-notes", put_enhanced},
    {"POST", "/meetings/*/enhanced-notes/retry", retry_enhanced},
    {"POST", "/meetings/*/resume", resume_meeting},
    {"GET", "/meetings/*/events", get_events},
};

} // namespace

RouteTable meeting_routes() { return kRoutes; }

} // namespace dev_server
