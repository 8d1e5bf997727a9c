#include "account/records.hpp"

#include <type_traits>

namespace client_core::account {

std::string_view debug_text(Provider provider) {
    return feature::name(provider);
}

namespace {

// Builds "Name { a: 1, b: \"x\" }".
class Text {
public:
    explicit Text(std::string_view name) : out_(name) { out_ += " { "; }

    Text& field(std::string_view key, const std::string& value) {
        std::string quoted;
        pj::append_debug(quoted, value);
        return raw(key, quoted);
    }
    Text& redacted(std::string_view key) { return raw(key, "\"<redacted>\""); }
    template <typename N>
        requires std::is_integral_v<N>
    Text& field(std::string_view key, N value) {
        if constexpr (std::is_same_v<N, bool>) {
            return raw(key, value ? "true" : "false");
        } else {
            return raw(key, std::to_string(value));
        }
    }
    Text& raw(std::string_view key, std::string_view text) {
        if (!first_) out_ += ", ";
        first_ = false;
        out_ += key;
        out_ += ": ";
        out_ += text;
        return *this;
    }
    // `more`: fields were left out.
    std::string done(bool more = false) {
        out_ += more ? ", .. }" : " }";
        return std::move(out_);
    }

private:
    std::string out_;
    bool first_ = true;
};

template <typename T>
std::string list_text(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_text(items[i]);
    }
    return out + "]";
}

template <typename T>
std::string optional_text(const std::optional<T>& value) {
    if (!value) return "None";
    if constexpr (std::is_integral_v<T>) {
        return "Some(" + std::to_string(*value) + ")";
    } else {
        return "Some(" + debug_text(*value) + ")";
    }
}

}  // namespace

std::string debug_text(const RemotePerson& v) {
    return Text("RemotePerson").field("id", v.id).redacted("name").redacted("email").field("color", v.color).done();
}

std::string debug_text(const RemoteTeam& v) {
    return Text("RemoteTeam")
        .field("id", v.id)
        .redacted("name")
        .field("color", v.color)
        .field("personal", v.personal)
        .field("owner", v.owner)
        .done();
}

std::string debug_text(const RemoteIdentity& v) {
    return Text("RemoteIdentity").raw("provider", debug_text(v.provider)).redacted("email").done();
}

std::string debug_text(const ReceivedInvitation& v) {
    return Text("ReceivedInvitation")
        .field("id", v.id)
        .field("team_id", v.team_id)
        .redacted("team_name")
        .redacted("inviter_name")
        .field("expires_at_ms", v.expires_at_ms)
        .done(true);
}

std::string debug_text(const RemoteAccount& v) {
    return Text("RemoteAccount")
        .raw("person", debug_text(v.person))
        .raw("teams", list_text(v.teams))
        .raw("identities", list_text(v.identities))
        .raw("invitations", list_text(v.invitations))
        .done();
}

std::string debug_text(const SignedIn& v) {
    return Text("SignedIn").redacted("session_id").field("created", v.created).done(true);
}

std::string debug_text(const SignInCodePreview&) {
    return Text("SignInCodePreview").redacted("name").redacted("email").done();
}

std::string debug_text(const TeamMember& v) {
    return Text("TeamMember").field("person_id", v.person_id).field("owner", v.owner).done(true);
}

std::string debug_text(const PendingInvitation& v) {
    return Text("PendingInvitation").field("id", v.id).redacted("email").field("expires_at_ms", v.expires_at_ms).done();
}

std::string debug_text(const TeamLink& v) {
    return Text("TeamLink").field("enabled", v.enabled).redacted("url").done();
}

std::string debug_text(const TeamPeople& v) {
    return Text("TeamPeople")
        .raw("members", list_text(v.members))
        .raw("invitations", list_text(v.invitations))
        .raw("link", optional_text(v.link))
        .done();
}

std::string debug_text(const InvitationPreview& v) {
    return Text("InvitationPreview")
        .field("team_id", v.team_id)
        .redacted("team_name")
        .redacted("inviter_name")
        .raw("expires_at_ms", optional_text(v.expires_at_ms))
        .done(true);
}

std::string debug_text(const DeviceSession& v) {
    return Text("DeviceSession")
        .redacted("session_id")
        .redacted("device_name")
        .field("device_model", v.device_model)
        .field("last_seen_at_ms", v.last_seen_at_ms)
        .field("current", v.current)
        .done();
}

std::string debug_text(const TeamNotes& v) {
    return Text("TeamNotes").field("team_id", v.team_id).redacted("name").field("notes", v.notes).done();
}

std::string debug_text(const DeletionPreview& v) {
    return Text("DeletionPreview")
        .field("personal_notes", v.personal_notes)
        .raw("deleted_teams", list_text(v.deleted_teams))
        .raw("kept_teams", list_text(v.kept_teams))
        .field("blocking_teams", v.blocking_teams.size())
        .done();
}

}  // namespace client_core::account
