#include "account/http/bodies.hpp"

#include "sync/http/bodies.hpp"

namespace client_core::account::http {

using sync::http::strict_color;

void json_read(pj::Tag<SignedInBody>, pj::Reader& reader, SignedInBody& out) {
    int c = reader.peek();
    if (c != '{') {
        if (c == -1) reader.fail_next("EOF while parsing a value");
        reader.fail_invalid_type("struct SignedInBody");
    }
    reader.enter();
    reader.bump();
    bool have_session = false;
    bool have_created = false;
    pj::Object kept;
    bool first = true;
    std::string_view key;
    while (reader.next_key(first, key)) {
        if (key == "session_id" || key == "created") {
            bool session = key == "session_id";
            if (session ? have_session : have_created) {
                reader.peek();
                reader.fail("duplicate field `" + std::string(key) + "`");
            }
            reader.colon();
            if (session) {
                reader.read(out.session_id);
                have_session = true;
            } else {
                out.created = reader.read_bool();
                have_created = true;
            }
            continue;
        }
        std::string k(key);
        reader.colon();
        pj::Value v = pj::read_value(reader);
        kept.emplace_back(std::move(k), std::move(v));
    }
    reader.end_map();
    if (!have_session) reader.fail("missing field `session_id`");
    if (!have_created) reader.fail("missing field `created`");
    pj::Error here = reader.error_here({});
    out.account = pj::decode<AccountBody>(pj::Value(std::move(kept)), here.line(), here.column());
}

std::string debug_text(const SignedInBody& body) { return pj::debug_text_of(body); }
std::string debug_text(const SessionBody& body) { return pj::debug_text_of(body); }
std::string debug_text(const AccountBody& body) { return pj::debug_text_of(body); }

SignInCodePreview to_preview(const PreviewReplyBody& body) { return {body.person.name, body.person.email}; }

std::optional<RemotePerson> to_person(const PersonBody& body) {
    auto color = strict_color(body.color);
    if (!color) return std::nullopt;
    return RemotePerson{body.id, body.name, body.email, *color};
}

std::optional<RemoteTeam> to_team(const TeamBody& body) {
    auto color = strict_color(body.color);
    if (!color) return std::nullopt;
    return RemoteTeam{body.id, body.name, *color, body.kind == "personal", body.role == "owner"};
}

std::optional<RemoteIdentity> to_identity(const IdentityBody& body) {
    Provider provider;
    if (body.provider == "apple") {
        provider = Provider::Apple;
    } else if (body.provider == "google") {
        provider = Provider::Google;
    } else if (body.provider == "dev") {
        provider = Provider::Dev;
    } else {
        return std::nullopt;
    }
    return RemoteIdentity{provider, body.email};
}

std::optional<ReceivedInvitation> to_received(const ReceivedBody& body) {
    auto team_color = strict_color(body.team.color);
    auto inviter_color = strict_color(body.inviter_color);
    if (!team_color || !inviter_color) return std::nullopt;
    return ReceivedInvitation{body.id,           body.team.id,   body.team.name,    *team_color,
                              body.inviter_name, *inviter_color, body.expires_at_ms};
}

std::optional<RemoteAccount> to_account(const AccountBody& body) {
    RemoteAccount account;
    for (const TeamBody& t : body.teams) {
        auto team = to_team(t);
        if (!team) return std::nullopt;
        account.teams.push_back(std::move(*team));
    }
    for (const IdentityBody& i : body.identities)
        if (auto identity = to_identity(i)) account.identities.push_back(std::move(*identity));
    for (const ReceivedBody& r : body.invitations) {
        auto invitation = to_received(r);
        if (!invitation) return std::nullopt;
        account.invitations.push_back(std::move(*invitation));
    }
    auto person = to_person(body.person);
    if (!person) return std::nullopt;
    account.person = std::move(*person);
    return account;
}

std::optional<SignedIn> to_signed_in(const SignedInBody& body) {
    auto account = to_account(body.account);
    if (!account) return std::nullopt;
    return SignedIn{body.session_id, std::move(*account), body.created};
}

std::optional<TeamMember> to_member(const MemberBody& body) {
    auto color = strict_color(body.color);
    if (!color) return std::nullopt;
    return TeamMember{body.person_id, body.name, body.email, *color, body.role == "owner"};
}

PendingInvitation to_pending(const InvitationBody& body) { return {body.id, body.email, body.expires_at_ms}; }

TeamLink to_link(const LinkBody& body) { return {body.enabled, body.url}; }

std::optional<TeamPeople> to_people(const PeopleBody& body) {
    TeamPeople people;
    for (const MemberBody& m : body.members) {
        auto member = to_member(m);
        if (!member) return std::nullopt;
        people.members.push_back(std::move(*member));
    }
    for (const InvitationBody& i : body.invitations) people.invitations.push_back(to_pending(i));
    if (body.link) people.link = to_link(*body.link);
    return people;
}

std::optional<InvitationPreview> to_invitation_preview(const InvitationPreviewBody& body) {
    auto color = strict_color(body.team.color);
    if (!color) return std::nullopt;
    return InvitationPreview{body.team.id, body.team.name, *color, body.inviter_name, body.expires_at_ms};
}

DeviceSession to_device_session(const SessionBody& body) {
    return {body.session_id, body.device_name, body.device_model, body.last_seen_at_ms, body.current};
}

TeamNotes to_team_notes(const TeamNotesBody& body) { return {body.team_id, body.name, body.notes}; }

DeletionPreview to_deletion_preview(const DeletionBody& body) {
    DeletionPreview preview{body.personal_notes, {}, {}, body.blocking_teams};
    for (const TeamNotesBody& t : body.deleted_teams) preview.deleted_teams.push_back(to_team_notes(t));
    for (const TeamNotesBody& t : body.kept_teams) preview.kept_teams.push_back(to_team_notes(t));
    return preview;
}

}  // namespace client_core::account::http
