// The JSON bodies of the account side's answers and their conversions into the account records. Each
// conversion gives none where the Core API's answer must be refused (a colour that breaks the strict
// colour rule); the caller then fails with Rejected and the answer's status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "account/records.hpp"
#include "json/json.hpp"

namespace client_core::account::http {

namespace pj = protocol::json;

struct PreviewPersonBody {
    std::string name;
    std::string email;
    bool operator==(const PreviewPersonBody&) const = default;
};
struct PreviewReplyBody {
    PreviewPersonBody person;
    bool operator==(const PreviewReplyBody&) const = default;
};
struct PersonBody {
    std::string id;
    std::string name;
    std::string email;
    std::string color;
    bool operator==(const PersonBody&) const = default;
};
struct TeamBody {
    std::string id;
    std::string name;
    std::string color;
    std::string kind;  // "personal" for the person's own team
    std::string role;  // "owner", or another role
    bool operator==(const TeamBody&) const = default;
};
struct IdentityBody {
    std::string provider;  // "apple", "google", "dev"; others are dropped from the account
    std::optional<std::string> email;
    bool operator==(const IdentityBody&) const = default;
};
struct InvitedTeamBody {
    std::string id;
    std::string name;
    std::string color;
    bool operator==(const InvitedTeamBody&) const = default;
};
struct ReceivedBody {
    std::string id;
    InvitedTeamBody team;
    std::string inviter_name;
    std::string inviter_color;
    std::int64_t expires_at_ms = 0;
    bool operator==(const ReceivedBody&) const = default;
};
struct AccountBody {
    PersonBody person;
    std::vector<TeamBody> teams;
    std::vector<IdentityBody> identities;
    std::vector<ReceivedBody> invitations;
    bool operator==(const AccountBody&) const = default;
};
// Objects only; the four keys of the account stand beside its own two.
struct SignedInBody {
    std::string session_id;
    AccountBody account;
    bool created = false;
    bool operator==(const SignedInBody&) const = default;
};
struct MemberBody {
    std::string person_id;
    std::string name;
    std::string email;
    std::string color;
    std::string role;
    bool operator==(const MemberBody&) const = default;
};
struct InvitationBody {
    std::string id;
    std::string email;
    std::int64_t expires_at_ms = 0;
    bool operator==(const InvitationBody&) const = default;
};
struct LinkBody {
    bool enabled = false;
    std::string url;
    bool operator==(const LinkBody&) const = default;
};
struct PeopleBody {
    std::vector<MemberBody> members;
    std::vector<InvitationBody> invitations;
    std::optional<LinkBody> link;
    bool operator==(const PeopleBody&) const = default;
};
struct InvitationPreviewBody {
    InvitedTeamBody team;
    std::string inviter_name;
    std::optional<std::int64_t> expires_at_ms;
    bool operator==(const InvitationPreviewBody&) const = default;
};
struct SessionBody {
    std::string session_id;
    std::string device_name;
    std::string device_model;
    std::int64_t last_seen_at_ms = 0;
    bool current = false;
    bool operator==(const SessionBody&) const = default;
};
struct TeamNotesBody {
    std::string team_id;
    std::string name;
    std::uint64_t notes = 0;
    bool operator==(const TeamNotesBody&) const = default;
};
struct DeletionBody {
    std::uint64_t personal_notes = 0;
    std::vector<TeamNotesBody> deleted_teams;
    std::vector<TeamNotesBody> kept_teams;
    std::vector<std::string> blocking_teams;
    bool operator==(const DeletionBody&) const = default;
};

constexpr auto describe(pj::Tag<PreviewPersonBody>) {
    using namespace protocol::json;
    using B = PreviewPersonBody;
    return body<B>("PreviewPersonBody", required("name", &B::name).redacted(),
                   required("email", &B::email).redacted());
}
constexpr auto describe(pj::Tag<PreviewReplyBody>) {
    using namespace protocol::json;
    return body<PreviewReplyBody>("PreviewReplyBody", required("person", &PreviewReplyBody::person));
}
constexpr auto describe(pj::Tag<PersonBody>) {
    using namespace protocol::json;
    using B = PersonBody;
    return body<B>("PersonBody", required("id", &B::id), required("name", &B::name).redacted(),
                   required("email", &B::email).redacted(), required("color", &B::color));
}
constexpr auto describe(pj::Tag<TeamBody>) {
    using namespace protocol::json;
    using B = TeamBody;
    return body<B>("TeamBody", required("id", &B::id), required("name", &B::name).redacted(),
                   required("color", &B::color), required("kind", &B::kind), required("role", &B::role));
}
constexpr auto describe(pj::Tag<IdentityBody>) {
    using namespace protocol::json;
    using B = IdentityBody;
    return body<B>("IdentityBody", required("provider", &B::provider), optional("email", &B::email).redacted());
}
constexpr auto describe(pj::Tag<InvitedTeamBody>) {
    using namespace protocol::json;
    using B = InvitedTeamBody;
    return body<B>("InvitedTeamBody", required("id", &B::id), required("name", &B::name).redacted(),
                   required("color", &B::color));
}
constexpr auto describe(pj::Tag<ReceivedBody>) {
    using namespace protocol::json;
    using B = ReceivedBody;
    return body<B>("ReceivedBody", required("id", &B::id), required("team", &B::team),
                   required("inviter_name", &B::inviter_name).redacted(),
                   required("inviter_color", &B::inviter_color), required("expires_at_ms", &B::expires_at_ms));
}
constexpr auto describe(pj::Tag<AccountBody>) {
    using namespace protocol::json;
    using B = AccountBody;
    return body<B>("AccountBody", required("person", &B::person), required("teams", &B::teams),
                   defaulted("identities", &B::identities), defaulted("invitations", &B::invitations));
}
constexpr auto describe(pj::Tag<SignedInBody>) {
    using namespace protocol::json;
    using B = SignedInBody;
    return object_body<B>("SignedInBody", required("session_id", &B::session_id).redacted(),
                          required("account", &B::account), required("created", &B::created));
}
void json_read(pj::Tag<SignedInBody>, pj::Reader& reader, SignedInBody& out);

constexpr auto describe(pj::Tag<MemberBody>) {
    using namespace protocol::json;
    using B = MemberBody;
    return body<B>("MemberBody", required("person_id", &B::person_id), required("name", &B::name).redacted(),
                   required("email", &B::email).redacted(), required("color", &B::color),
                   required("role", &B::role));
}
constexpr auto describe(pj::Tag<InvitationBody>) {
    using namespace protocol::json;
    using B = InvitationBody;
    return body<B>("InvitationBody", required("id", &B::id), required("email", &B::email).redacted(),
                   required("expires_at_ms", &B::expires_at_ms));
}
constexpr auto describe(pj::Tag<LinkBody>) {
    using namespace protocol::json;
    using B = LinkBody;
    return body<B>("LinkBody", required("enabled", &B::enabled), required("url", &B::url).redacted());
}
constexpr auto describe(pj::Tag<PeopleBody>) {
    using namespace protocol::json;
    using B = PeopleBody;
    return body<B>("PeopleBody", required("members", &B::members), defaulted("invitations", &B::invitations),
                   defaulted("link", &B::link));
}
constexpr auto describe(pj::Tag<InvitationPreviewBody>) {
    using namespace protocol::json;
    using B = InvitationPreviewBody;
    return body<B>("InvitationPreviewBody", required("team", &B::team),
                   required("inviter_name", &B::inviter_name).redacted(),
                   defaulted("expires_at_ms", &B::expires_at_ms));
}
constexpr auto describe(pj::Tag<SessionBody>) {
    using namespace protocol::json;
    using B = SessionBody;
    return body<B>("SessionBody", required("session_id", &B::session_id).redacted(),
                   required("device_name", &B::device_name).redacted(), required("device_model", &B::device_model),
                   required("last_seen_at_ms", &B::last_seen_at_ms), required("current", &B::current));
}
constexpr auto describe(pj::Tag<TeamNotesBody>) {
    using namespace protocol::json;
    using B = TeamNotesBody;
    return body<B>("TeamNotesBody", required("team_id", &B::team_id), required("name", &B::name).redacted(),
                   required("notes", &B::notes));
}
constexpr auto describe(pj::Tag<DeletionBody>) {
    using namespace protocol::json;
    using B = DeletionBody;
    return body<B>("DeletionBody", required("personal_notes", &B::personal_notes),
                   required("deleted_teams", &B::deleted_teams), required("kept_teams", &B::kept_teams),
                   required("blocking_teams", &B::blocking_teams).redacted());
}

std::string debug_text(const SignedInBody& body);
std::string debug_text(const SessionBody& body);
std::string debug_text(const AccountBody& body);

// --- conversions (none: a colour broke the strict colour rule) ---
SignInCodePreview to_preview(const PreviewReplyBody& body);
std::optional<RemotePerson> to_person(const PersonBody& body);
std::optional<RemoteTeam> to_team(const TeamBody& body);
std::optional<RemoteIdentity> to_identity(const IdentityBody& body);  // none: an unknown provider
std::optional<ReceivedInvitation> to_received(const ReceivedBody& body);
std::optional<RemoteAccount> to_account(const AccountBody& body);
std::optional<SignedIn> to_signed_in(const SignedInBody& body);
std::optional<TeamMember> to_member(const MemberBody& body);
PendingInvitation to_pending(const InvitationBody& body);
TeamLink to_link(const LinkBody& body);
std::optional<TeamPeople> to_people(const PeopleBody& body);
std::optional<InvitationPreview> to_invitation_preview(const InvitationPreviewBody& body);
DeviceSession to_device_session(const SessionBody& body);
TeamNotes to_team_notes(const TeamNotesBody& body);
DeletionPreview to_deletion_preview(const DeletionBody& body);

}  // namespace client_core::account::http
