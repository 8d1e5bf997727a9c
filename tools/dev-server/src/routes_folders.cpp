// The teams' folders.
#include "ids.hpp"
#include "routes.hpp"

namespace dev_server {
namespace {

Reply get_folders(Call &call, Caller &c) {
  std::vector<sh::FolderBody> out;
  for (const std::string &team : call.team_ids(c.person.id))
    for (sh::FolderBody &f : call.db.all<sh::FolderBody>("folder", team))
      out.push_back(std::move(f));
  return ok(out);
}

Reply post_folder(Call &call, Caller &c) {
  const std::string &team = call.params[0];
  if (!call.team_of(c, team, false))
    return not_found();
  auto body = call.body<ah::NameColorBody>();
  if (!body || body->name.empty())
    return bad_body();
  sh::FolderBody folder{new_id(), team, body->name, body->color};
  call.db.put("folder", folder.id, team, folder);
  return ok(folder);
}

Reply patch_folder(Call &call, Caller &c) {
  auto folder = call.db.get<sh::FolderBody>("folder", call.params[0]);
  if (!folder || !call.member_of(folder->team_id, c.person.id))
    return not_found();
  auto body = call.body<ah::ChangeBody>();
  if (!body)
    return bad_body();
  if (body->name)
    folder->name = *body->name;
  if (body->color)
    folder->color = *body->color;
  call.db.put("folder", folder->id, folder->team_id, *folder);
  return ok(*folder);
}

Reply delete_folder(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto folder = call.db.get<sh::FolderBody>("folder", id);
  if (!folder || !call.member_of(folder->team_id, c.person.id))
    return not_found();
  call.db.erase("folder", id);
  // Its meetings stay in the team, filed in no folder.
  for (MeetingRecord &m : call.db.all<MeetingRecord>("meeting")) {
    if (!m.meeting.folder_id || !same_id(*m.meeting.folder_id, id))
      continue;
    m.meeting.folder_id.reset();
    call.db.put("meeting", m.meeting.meeting_id,
                m.meeting.recorded_by.person_id.value_or(""), m);
  }
  return done();
}

constexpr Route kRoutes[] = {
    {"GET", "/folders", get_folders},
    {"POST", "/teams/*/folders", post_folder},
    {"PATCH", "/folders/*", patch_folder},
    {"DELETE", "/folders/*", delete_folder},
};

} // namespace

RouteTable folder_routes() { return kRoutes; }

} // namespace dev_server
