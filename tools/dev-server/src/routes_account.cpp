// Health, sign-in, the person, sessions and devices.
#include "routes.hpp"

#include <cctype>
#include <functional>

namespace dev_server {
namespace {

// A person's colour from their id, among six of the palette.
std::string color_for(const std::string& id) {
    static const char* kColors[] = {"3F6FD8", "2E9E6B", "C9892B", "B5533C", "7A55C7", "5F6372"};
    return kColors[std::hash<std::string>{}(id) % 6];
}

std::string name_of_login(const std::string& login) {
    std::string name = login.substr(0, login.find('@'));
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name.empty() ? "Developer" : name;
}

std::optional<ah::TeamBody> team_body(const Call& call, const MemberRecord& m) {
    auto team = call.db.get<TeamRecord>("team", m.team_id);
    if (!team) return std::nullopt;
    return ah::TeamBody{team->id, team->name, team->color, team->kind, m.role};
}

ah::AccountBody account_body(const Call& call, const ah::PersonBody& person) {
    const Store& db = call.db;
    ah::AccountBody account;
    account.person = person;
    for (const MemberRecord& m : db.all<MemberRecord>("member", person.id))
        if (auto team = team_body(call, m)) account.teams.push_back(*team);
    account.identities.push_back(ah::IdentityBody{"dev", person.email});
    for (const InvitationRecord& inv : db.all<InvitationRecord>("invitation")) {
        if (inv.email != person.email) continue;
        auto team = db.get<TeamRecord>("team", inv.team_id);
        auto inviter = db.get<ah::PersonBody>("person", inv.inviter_id);
        if (!team || !inviter) continue;
        account.invitations.push_back(ah::ReceivedBody{
            inv.id, {team->id, team->name, team->color}, inviter->name, inviter->color, inv.expires_at_ms});
    }
    return account;
}

// Signs the login in on the device: the person and their personal team are made on the first sign-in.
Reply sign_in(Call& call, const std::string& login, const std::optional<std::string>& name,
              const ah::DeviceBody& device) {
    Store& db = call.db;
    bool created = false;
    std::optional<ah::PersonBody> person;
    for (ah::PersonBody& p : db.all<ah::PersonBody>("person", login)) person = std::move(p);
    if (!person) {
        created = true;
        const std::string id = new_id();
        person = ah::PersonBody{id, name.value_or(name_of_login(login)), login, color_for(id)};
        db.put("person", id, login, *person);
        const std::string team = new_id();
        db.put("team", team, id, TeamRecord{team, "Personal", person->color, kPersonal, new_id(), false});
        call.add_member(team, id, "owner");
    }
    SessionRecord session{new_id(), person->id, device.id.value_or(""), device.name, device.model, now_ms()};
    db.put("session", session.session_id, person->id, session);
    // The signed-in answer: the session's two keys beside the account's four.
    std::string account = protocol::json::to_json(account_body(call, *person));
    return json(200, R"({"session_id":)" + protocol::json::to_json(session.session_id) + R"(,"created":)" +
                         (created ? "true" : "false") + "," + account.substr(1));
}

Reply get_health(Call& call) {
    sh::HealthBody health{call.options().min_client_version, {{"meetings", "ok"}}};
    return ok(health);
}

Reply post_sessions(Call& call) {
    auto body = call.body<ah::SignInBody>();
    if (!body) return bad_body();
    if (body->provider != "dev") return error(422, "provider");
    if (body->id_token.empty()) return error(422, "login");
    return sign_in(call, body->id_token, body->name, body->device);
}

// A code is the login it signs in: the development server runs no web sign-in of its own.
Reply post_code_preview(Call& call) {
    auto body = call.body<ah::CodePreviewBody>();
    if (!body || body->code.empty()) return bad_body();
    return ok(ah::PreviewReplyBody{{name_of_login(body->code), body->code}});
}

Reply post_code(Call& call) {
    auto body = call.body<ah::CodeBody>();
    if (!body) return bad_body();
    if (body->code.empty()) return error(422, "code");
    return sign_in(call, body->code, std::nullopt, body->device);
}

Reply get_current_session(Call&, Caller&) {
    return done();
}

Reply delete_current_session(Call& call, Caller& c) {
    call.db.erase("session", c.session.session_id);
    return done();
}

Reply get_sessions(Call& call, Caller& c) {
    std::vector<ah::SessionBody> out;
    for (const SessionRecord& s : call.db.all<SessionRecord>("session", c.person.id))
        out.push_back({s.session_id, s.device_name, s.device_model, s.last_seen_at_ms,
                       s.session_id == c.session.session_id});
    return ok(out);
}

Reply delete_session(Call& call, Caller& c) {
    if (call.db.owner("session", call.params[0]) != c.person.id) return not_found();
    call.db.erase("session", call.params[0]);
    return done();
}

Reply put_current_device(Call& call, Caller& c) {
    auto body = call.body<ah::DeviceBody>();
    if (!body) return bad_body();
    c.session.device_name = body->name;
    c.session.device_model = body->model;
    c.session.last_seen_at_ms = now_ms();
    call.db.put("session", c.session.session_id, c.person.id, c.session);
    return done();
}

Reply get_me(Call& call, Caller& c) {
    return ok(account_body(call, c.person));
}

Reply patch_me(Call& call, Caller& c) {
    auto body = call.body<ah::RenameBody>();
    if (!body || body->name.empty()) return bad_body();
    c.person.name = body->name;
    call.db.put("person", c.person.id, c.person.email, c.person);
    return done();
}

Reply get_deletion(Call& call, Caller& c) {
    ah::DeletionBody out;
    out.personal_notes = call.db.all<MeetingRecord>("meeting", c.person.id).size();
    return ok(out);
}

Reply delete_me(Call& call, Caller& c) {
    Store& db = call.db;
    for (const SessionRecord& s : db.all<SessionRecord>("session", c.person.id))
        db.erase("session", s.session_id);
    for (const MemberRecord& m : db.all<MemberRecord>("member", c.person.id))
        db.erase("member", m.team_id + "/" + m.person_id);
    db.erase("person", c.person.id);
    return done();
}

constexpr Route kRoutes[] = {
    {"GET", "/health", get_health},
    {"POST", "/sessions", post_sessions},
    {"POST", "/sessions/code/preview", post_code_preview},
    {"POST", "/sessions/code", post_code},
    {"GET", "/sessions/current", get_current_session},
    {"DELETE", "/sessions/current", delete_current_session},
    {"GET", "/sessions", get_sessions},
    {"DELETE", "/sessions/*", delete_session},
    {"PUT", "/devices/current", put_current_device},
    {"GET", "/me", get_me},
    {"PATCH", "/me", patch_me},
    {"GET", "/me/deletion", get_deletion},
    {"DELETE", "/me", delete_me},
};

}  // namespace

RouteTable account_routes() {
    return kRoutes;
}

}  // namespace dev_server
