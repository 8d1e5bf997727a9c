// The account side's records as the application sees them: who is signed in, their teams, identities,
// invitations, team people, devices and what deleting the account would do. Colours hold a 24-bit RGB
// value. Debug texts show "<redacted>" in place of names, e-mail addresses, links and session ids.
#pragma once

#include "feature/names.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "meetings/records.hpp"

namespace client_core::account {

namespace pj = protocol::json;

enum class Provider { Apple, Google, Dev };
FEATURE_NAMES(Provider, Apple, Google, Dev)
// "Apple", "Google", "Dev"
std::string_view debug_text(Provider provider);

struct RemotePerson {
    std::string id;
    std::string name;
    std::string email;
    std::uint32_t color = 0;
    bool operator==(const RemotePerson&) const = default;
};
// The store keeps the same team record.
using meetings::RemoteTeam;

}  // namespace client_core::account

namespace client_core::meetings {
constexpr auto describe(protocol::json::Tag<RemoteTeam>) {
    using namespace protocol::json;
    using R = RemoteTeam;
    return body<R>("RemoteTeam", required("id", &R::id), required("name", &R::name).redacted(),
                   required("color", &R::color), required("personal", &R::personal), required("owner", &R::owner));
}
}  // namespace client_core::meetings

namespace client_core::account {
struct RemoteIdentity {
    Provider provider = Provider::Apple;
    std::optional<std::string> email;
    bool operator==(const RemoteIdentity&) const = default;
};
struct ReceivedInvitation {
    std::string id;
    std::string team_id;
    std::string team_name;
    std::uint32_t team_color = 0;
    std::string inviter_name;
    std::uint32_t inviter_color = 0;
    std::int64_t expires_at_ms = 0;
    bool operator==(const ReceivedInvitation&) const = default;
};
struct RemoteAccount {
    RemotePerson person;
    std::vector<RemoteTeam> teams;
    std::vector<RemoteIdentity> identities;
    std::vector<ReceivedInvitation> invitations;
    bool operator==(const RemoteAccount&) const = default;
};
struct SignedIn {
    std::string session_id;
    RemoteAccount account;
    bool created = false;  // the sign-in created the account
    bool operator==(const SignedIn&) const = default;
};
struct SignInCodePreview {
    std::string name;
    std::string email;
    bool operator==(const SignInCodePreview&) const = default;
};
struct TeamMember {
    std::string person_id;
    std::string name;
    std::string email;
    std::uint32_t color = 0;
    bool owner = false;
    bool operator==(const TeamMember&) const = default;
};
struct PendingInvitation {
    std::string id;
    std::string email;
    std::int64_t expires_at_ms = 0;
    bool operator==(const PendingInvitation&) const = default;
};
struct TeamLink {
    bool enabled = false;
    std::string url;
    bool operator==(const TeamLink&) const = default;
};
struct TeamPeople {
    std::vector<TeamMember> members;
    std::vector<PendingInvitation> invitations;
    std::optional<TeamLink> link;
    bool operator==(const TeamPeople&) const = default;
};
struct InvitationPreview {
    std::string team_id;
    std::string team_name;
    std::uint32_t team_color = 0;
    std::string inviter_name;
    std::optional<std::int64_t> expires_at_ms;
    bool operator==(const InvitationPreview&) const = default;
};
struct DeviceSession {
    std::string session_id;
    std::string device_name;
    std::string device_model;
    std::int64_t last_seen_at_ms = 0;
    bool current = false;
    bool operator==(const DeviceSession&) const = default;
};
struct TeamNotes {
    std::string team_id;
    std::string name;
    std::uint64_t notes = 0;
    bool operator==(const TeamNotes&) const = default;
};
struct DeletionPreview {
    std::uint64_t personal_notes = 0;
    std::vector<TeamNotes> deleted_teams;
    std::vector<TeamNotes> kept_teams;
    std::vector<std::string> blocking_teams;
    bool operator==(const DeletionPreview&) const = default;
};

// This computer as the Core API records it.
struct DeviceInfo {
    std::string id;
    std::string name;
    std::string model;
    std::string os_version;
    std::string app_version;
    std::string locale;
    std::string hardware_uuid;

    bool operator==(const DeviceInfo&) const = default;
};

// A sign-in with an identity provider's token.
struct SignInRequest {
    Provider provider = Provider::Apple;
    std::string id_token;
    std::string nonce;
    std::optional<std::string> name;
    DeviceInfo device;

    bool operator==(const SignInRequest&) const = default;
};

// Field lists for the debug texts.
constexpr auto describe(pj::Tag<RemotePerson>) {
    using namespace protocol::json;
    using R = RemotePerson;
    return body<R>("RemotePerson", required("id", &R::id), required("name", &R::name).redacted(),
                   required("email", &R::email).redacted(), required("color", &R::color));
}
constexpr auto describe(pj::Tag<RemoteIdentity>) {
    using namespace protocol::json;
    using R = RemoteIdentity;
    return body<R>("RemoteIdentity", required("provider", &R::provider), optional("email", &R::email).redacted());
}
constexpr auto describe(pj::Tag<ReceivedInvitation>) {
    using namespace protocol::json;
    using R = ReceivedInvitation;
    return body<R>("ReceivedInvitation", required("id", &R::id), required("team_id", &R::team_id),
                   required("team_name", &R::team_name).redacted(), required("team_color", &R::team_color),
                   required("inviter_name", &R::inviter_name).redacted(),
                   required("inviter_color", &R::inviter_color), required("expires_at_ms", &R::expires_at_ms));
}
constexpr auto describe(pj::Tag<RemoteAccount>) {
    using namespace protocol::json;
    using R = RemoteAccount;
    return body<R>("RemoteAccount", required("person", &R::person), required("teams", &R::teams),
                   required("identities", &R::identities), required("invitations", &R::invitations));
}
constexpr auto describe(pj::Tag<SignedIn>) {
    using namespace protocol::json;
    using R = SignedIn;
    return body<R>("SignedIn", required("session_id", &R::session_id).redacted(), required("account", &R::account),
                   required("created", &R::created));
}
constexpr auto describe(pj::Tag<SignInCodePreview>) {
    using namespace protocol::json;
    using R = SignInCodePreview;
    return body<R>("SignInCodePreview", required("name", &R::name).redacted(),
                   required("email", &R::email).redacted());
}
constexpr auto describe(pj::Tag<TeamMember>) {
    using namespace protocol::json;
    using R = TeamMember;
    return body<R>("TeamMember", required("person_id", &R::person_id), required("name", &R::name).redacted(),
                   required("email", &R::email).redacted(), required("color", &R::color),
                   required("owner", &R::owner));
}
constexpr auto describe(pj::Tag<PendingInvitation>) {
    using namespace protocol::json;
    using R = PendingInvitation;
    return body<R>("PendingInvitation", required("id", &R::id), required("email", &R::email).redacted(),
                   required("expires_at_ms", &R::expires_at_ms));
}
constexpr auto describe(pj::Tag<TeamLink>) {
    using namespace protocol::json;
    using R = TeamLink;
    return body<R>("TeamLink", required("enabled", &R::enabled), required("url", &R::url).redacted());
}
constexpr auto describe(pj::Tag<TeamPeople>) {
    using namespace protocol::json;
    using R = TeamPeople;
    return body<R>("TeamPeople", required("members", &R::members), required("invitations", &R::invitations),
                   optional("link", &R::link));
}
constexpr auto describe(pj::Tag<InvitationPreview>) {
    using namespace protocol::json;
    using R = InvitationPreview;
    return body<R>("InvitationPreview", required("team_id", &R::team_id),
                   required("team_name", &R::team_name).redacted(), required("team_color", &R::team_color),
                   required("inviter_name", &R::inviter_name).redacted(),
                   optional("expires_at_ms", &R::expires_at_ms));
}
constexpr auto describe(pj::Tag<DeviceSession>) {
    using namespace protocol::json;
    using R = DeviceSession;
    return body<R>("DeviceSession", required("session_id", &R::session_id).redacted(),
                   required("device_name", &R::device_name).redacted(), required("device_model", &R::device_model),
                   required("last_seen_at_ms", &R::last_seen_at_ms), required("current", &R::current));
}
constexpr auto describe(pj::Tag<TeamNotes>) {
    using namespace protocol::json;
    using R = TeamNotes;
    return body<R>("TeamNotes", required("team_id", &R::team_id), required("name", &R::name).redacted(),
                   required("notes", &R::notes));
}
constexpr auto describe(pj::Tag<DeletionPreview>) {
    using namespace protocol::json;
    using R = DeletionPreview;
    return body<R>("DeletionPreview", required("personal_notes", &R::personal_notes),
                   required("deleted_teams", &R::deleted_teams), required("kept_teams", &R::kept_teams),
                   required("blocking_teams", &R::blocking_teams).redacted());
}

// The texts written wherever a record reaches a log: "Name { field: value, … }" with names, e-mail
// addresses, link addresses and session ids as "<redacted>"; records that leave fields out end in
// ", .. }"; a deletion preview shows the number of its blocking teams, not their names.
std::string debug_text(const RemotePerson& v);
std::string debug_text(const RemoteTeam& v);
std::string debug_text(const RemoteIdentity& v);
std::string debug_text(const ReceivedInvitation& v);
std::string debug_text(const RemoteAccount& v);
std::string debug_text(const SignedIn& v);
std::string debug_text(const SignInCodePreview& v);
std::string debug_text(const TeamMember& v);
std::string debug_text(const PendingInvitation& v);
std::string debug_text(const TeamLink& v);
std::string debug_text(const TeamPeople& v);
std::string debug_text(const InvitationPreview& v);
std::string debug_text(const DeviceSession& v);
std::string debug_text(const TeamNotes& v);
std::string debug_text(const DeletionPreview& v);

}  // namespace client_core::account
