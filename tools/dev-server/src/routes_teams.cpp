// Teams, their members and invitations, and the join link.
#include "ids.hpp"
#include "routes.hpp"

namespace dev_server {
namespace {

constexpr std::int64_t kWeek = 7LL * 24 * 3600 * 1000;

ah::LinkBody link_body(const Call &call, const TeamRecord &team) {
  return ah::LinkBody{team.link_enabled,
                      call.options().web_url + "/join/" + team.link_token};
}

// Keeps the team under its owner.
void keep(Call &call, const TeamRecord &team) {
  call.db.put("team", team.id, call.db.owner("team", team.id).value_or(""),
              team);
}

Reply post_teams(Call &call, Caller &c) {
  auto body = call.body<ah::NameColorBody>();
  if (!body || body->name.empty())
    return bad_body();
  TeamRecord team{new_id(), body->name, body->color, "shared", new_id(), false};
  call.db.put("team", team.id, c.person.id, team);
  call.add_member(team.id, c.person.id, "owner");
  return ok(ah::TeamBody{team.id, team.name, team.color, team.kind, "owner"});
}

Reply patch_team(Call &call, Caller &c) {
  auto team = call.team_of(c, call.params[0], true);
  if (!team)
    return not_found();
  auto body = call.body<ah::ChangeBody>();
  if (!body)
    return bad_body();
  if (body->name)
    team->name = *body->name;
  if (body->color)
    team->color = *body->color;
  keep(call, *team);
  return ok(
      ah::TeamBody{team->id, team->name, team->color, team->kind, "owner"});
}

Reply leave_team(Call &call, Caller &c) {
  auto team = call.team_of(c, call.params[0], false);
  if (!team)
    return not_found();
  if (team->kind == kPersonal)
    return error(422, "personal_team");
  call.db.erase("member", call.params[0] + "/" + c.person.id);
  return done();
}

Reply delete_team(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto team = call.team_of(c, id, true);
  if (!team)
    return not_found();
  if (team->kind == kPersonal)
    return error(422, "personal_team");
  for (const MemberRecord &m : call.db.all<MemberRecord>("member")) {
    if (same_id(m.team_id, id))
      call.db.erase("member", m.team_id + "/" + m.person_id);
  }
  call.db.erase("team", id);
  return done();
}

Reply get_people(Call &call, Caller &c) {
  auto team = call.team_of(c, call.params[0], false);
  if (!team)
    return not_found();
  ah::PeopleBody people;
  for (const MemberRecord &m : call.db.all<MemberRecord>("member")) {
    if (!same_id(m.team_id, team->id))
      continue;
    if (auto person = call.db.get<ah::PersonBody>("person", m.person_id))
      people.members.push_back(
          {person->id, person->name, person->email, person->color, m.role});
  }
  for (const InvitationRecord &inv :
       call.db.all<InvitationRecord>("invitation", team->id))
    people.invitations.push_back({inv.id, inv.email, inv.expires_at_ms});
  if (team->kind != kPersonal)
    people.link = link_body(call, *team);
  return ok(people);
}

Reply patch_member(Call &call, Caller &c) {
  const Params &p = call.params;
  if (!call.team_of(c, p[0], true))
    return not_found();
  auto body = call.body<ah::RoleBody>();
  if (!body || (body->role != "owner" && body->role != "member"))
    return bad_body();
  auto m = call.member_of(p[0], p[1]);
  if (!m)
    return not_found();
  m->role = body->role;
  call.db.put("member", p[0] + "/" + p[1], p[1], *m);
  return done();
}

Reply delete_member(Call &call, Caller &c) {
  const Params &p = call.params;
  if (!call.team_of(c, p[0], true))
    return not_found();
  call.db.erase("member", p[0] + "/" + p[1]);
  return done();
}

Reply post_invitations(Call &call, Caller &c) {
  const std::string &team = call.params[0];
  if (!call.team_of(c, team, true))
    return not_found();
  auto body = call.body<ah::EmailsBody>();
  if (!body)
    return bad_body();
  std::vector<ah::InvitationBody> out;
  for (const std::string &email : body->emails) {
    InvitationRecord inv{new_id(), team,        email,
                         new_id(), c.person.id, now_ms() + kWeek};
    call.db.put("invitation", inv.id, team, inv);
    out.push_back({inv.id, inv.email, inv.expires_at_ms});
  }
  return ok(out);
}

Reply resend_invitation(Call &call, Caller &c) {
  const Params &p = call.params;
  if (!call.team_of(c, p[0], true))
    return not_found();
  auto inv = call.db.get<InvitationRecord>("invitation", p[1]);
  if (!inv || !same_id(inv->team_id, p[0]))
    return not_found();
  inv->expires_at_ms = now_ms() + kWeek;
  call.db.put("invitation", inv->id, p[0], *inv);
  return ok(ah::InvitationBody{inv->id, inv->email, inv->expires_at_ms});
}

Reply delete_invitation(Call &call, Caller &c) {
  const Params &p = call.params;
  if (!call.team_of(c, p[0], true))
    return not_found();
  call.db.erase("invitation", p[1]);
  return done();
}

Reply put_link(Call &call, Caller &c) {
  auto team = call.team_of(c, call.params[0], true);
  if (!team)
    return not_found();
  auto body = call.body<ah::LinkSwitchBody>();
  if (!body)
    return bad_body();
  team->link_enabled = body->enabled;
  keep(call, *team);
  return ok(link_body(call, *team));
}

Reply rotate_link(Call &call, Caller &c) {
  auto team = call.team_of(c, call.params[0], true);
  if (!team)
    return not_found();
  team->link_token = new_id();
  keep(call, *team);
  return ok(link_body(call, *team));
}

// An invitation's token or a team's enabled join link: the team it opens and
// who invites.
struct Opened {
  TeamRecord team;
  std::string inviter_name;
  std::optional<std::int64_t> expires_at_ms;
  std::optional<std::string> invitation_id;
};
std::optional<Opened> opened_by(const Call &call, const std::string &token) {
  const Store &db = call.db;
  for (const InvitationRecord &inv : db.all<InvitationRecord>("invitation")) {
    if (inv.token != token)
      continue;
    auto team = db.get<TeamRecord>("team", inv.team_id);
    auto inviter = db.get<ah::PersonBody>("person", inv.inviter_id);
    if (team)
      return Opened{*team, inviter ? inviter->name : "", inv.expires_at_ms,
                    inv.id};
  }
  std::string link = token.substr(token.rfind('/') + 1);
  for (const TeamRecord &team : db.all<TeamRecord>("team")) {
    if (team.link_enabled && team.link_token == link) {
      auto owner = db.get<ah::PersonBody>(
          "person", db.owner("team", team.id).value_or(""));
      return Opened{team, owner ? owner->name : "", std::nullopt, std::nullopt};
    }
  }
  return std::nullopt;
}

Reply preview_invitation(Call &call) {
  auto body = call.body<ah::TokenBody>();
  if (!body)
    return bad_body();
  auto opened = opened_by(call, body->token);
  if (!opened)
    return not_found();
  return ok(ah::InvitationPreviewBody{
      {opened->team.id, opened->team.name, opened->team.color},
      opened->inviter_name,
      opened->expires_at_ms});
}

Reply join(Call &call, const Caller &c, const TeamRecord &team,
           const std::optional<std::string> &invitation) {
  if (!call.member_of(team.id, c.person.id))
    call.add_member(team.id, c.person.id, "member");
  if (invitation)
    call.db.erase("invitation", *invitation);
  return ok(ah::TeamBody{team.id, team.name, team.color, team.kind,
                         call.member_of(team.id, c.person.id)->role});
}

Reply accept_by_token(Call &call, Caller &c) {
  auto body = call.body<ah::TokenBody>();
  if (!body)
    return bad_body();
  auto opened = opened_by(call, body->token);
  if (!opened)
    return not_found();
  return join(call, c, opened->team, opened->invitation_id);
}

Reply accept_invitation(Call &call, Caller &c) {
  auto inv = call.db.get<InvitationRecord>("invitation", call.params[0]);
  if (!inv || inv->email != c.person.email)
    return not_found();
  auto team = call.db.get<TeamRecord>("team", inv->team_id);
  if (!team)
    return not_found();
  return join(call, c, *team, inv->id);
}

Reply decline_invitation(Call &call, Caller &c) {
  auto inv = call.db.get<InvitationRecord>("invitation", call.params[0]);
  if (!inv || inv->email != c.person.email)
    return not_found();
  call.db.erase("invitation", inv->id);
  return done();
}

constexpr Route kRoutes[] = {
    {"POST", "/teams", post_teams},
    {"PATCH", "/teams/*", patch_team},
    {"POST", "/teams/*/leave", leave_team},
    {"DELETE", "/teams/*", delete_team},
    {"GET", "/teams/*/people", get_people},
    {"PATCH", "/teams/*/members/*", patch_member},
    {"DELETE", "/teams/*/members/*", delete_member},
    {"POST", "/teams/*/invitations", post_invitations},
    {"POST", "/teams/*/invitations/*/resend", resend_invitation},
    {"DELETE", "/teams/*/invitations/*", delete_invitation},
    {"PUT", "/teams/*/link", put_link},
    {"POST", "/teams/*/link/rotate", rotate_link},
    {"POST", "/invitations/preview", preview_invitation},
    {"POST", "/invitations/accept", accept_by_token},
    {"POST", "/invitations/*/accept", accept_invitation},
    {"POST", "/invitations/*/decline", decline_invitation},
};

} // namespace

RouteTable team_routes() { return kRoutes; }

} // namespace dev_server
