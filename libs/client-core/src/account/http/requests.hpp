// The request bodies of the account operations, written by the JSON body rule (indented, keys in this
// order). Values go as the caller gave them; a key marked omitted is left out when its value is absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace client_core::account::http {

// The device object; `id` is left out of the body of update_device.
struct DeviceBody {
    std::optional<std::string> id;
    std::string name;
    std::string model;
    std::string os_version;
    std::string app_version;
    std::string locale;
    std::string hardware_uuid;
};
constexpr auto describe(protocol::json::Tag<DeviceBody>) {
    using namespace protocol::json;
    using B = DeviceBody;
    return body<B>("DeviceBody", omitted_when_absent("id", &B::id), required("name", &B::name),
                   required("model", &B::model), required("os_version", &B::os_version),
                   required("app_version", &B::app_version), required("locale", &B::locale),
                   required("hardware_uuid", &B::hardware_uuid));
}

// POST /sessions
struct SignInBody {
    std::string provider;  // "apple", "google", "dev"
    std::string id_token;
    std::string nonce;
    std::optional<std::string> name;
    DeviceBody device;
};
constexpr auto describe(protocol::json::Tag<SignInBody>) {
    using namespace protocol::json;
    using B = SignInBody;
    return body<B>("SignInBody", required("provider", &B::provider), required("id_token", &B::id_token),
                   required("nonce", &B::nonce), omitted_when_absent("name", &B::name),
                   required("device", &B::device));
}

// POST /sessions/code
struct CodeBody {
    std::string code;
    std::optional<std::string> code_verifier;
    DeviceBody device;
};
constexpr auto describe(protocol::json::Tag<CodeBody>) {
    using namespace protocol::json;
    using B = CodeBody;
    return body<B>("CodeBody", required("code", &B::code),
                   omitted_when_absent("code_verifier", &B::code_verifier), required("device", &B::device));
}

// POST /sessions/code/preview
struct CodePreviewBody {
    std::string code;
};
constexpr auto describe(protocol::json::Tag<CodePreviewBody>) {
    using namespace protocol::json;
    return body<CodePreviewBody>("CodePreviewBody", required("code", &CodePreviewBody::code));
}

// PATCH /me
struct RenameBody {
    std::string name;
};
constexpr auto describe(protocol::json::Tag<RenameBody>) {
    using namespace protocol::json;
    return body<RenameBody>("RenameBody", required("name", &RenameBody::name));
}

// POST /teams, POST /teams/{id}/folders
struct NameColorBody {
    std::string name;
    std::string color;  // colour text
};
constexpr auto describe(protocol::json::Tag<NameColorBody>) {
    using namespace protocol::json;
    return body<NameColorBody>("NameColorBody", required("name", &NameColorBody::name),
                               required("color", &NameColorBody::color));
}

// PATCH /teams/{id}, PATCH /folders/{id}: "{}" with neither.
struct ChangeBody {
    std::optional<std::string> name;
    std::optional<std::string> color;
};
constexpr auto describe(protocol::json::Tag<ChangeBody>) {
    using namespace protocol::json;
    return body<ChangeBody>("ChangeBody", omitted_when_absent("name", &ChangeBody::name),
                            omitted_when_absent("color", &ChangeBody::color));
}

// POST /teams/{id}/invitations
struct EmailsBody {
    std::vector<std::string> emails;
};
constexpr auto describe(protocol::json::Tag<EmailsBody>) {
    using namespace protocol::json;
    return body<EmailsBody>("EmailsBody", required("emails", &EmailsBody::emails));
}

// PUT /teams/{id}/link
struct LinkSwitchBody {
    bool enabled = false;
};
constexpr auto describe(protocol::json::Tag<LinkSwitchBody>) {
    using namespace protocol::json;
    return body<LinkSwitchBody>("LinkSwitchBody", required("enabled", &LinkSwitchBody::enabled));
}

// PATCH /teams/{id}/members/{person}
struct RoleBody {
    std::string role;  // "owner" or "member"
};
constexpr auto describe(protocol::json::Tag<RoleBody>) {
    using namespace protocol::json;
    return body<RoleBody>("RoleBody", required("role", &RoleBody::role));
}

// POST /invitations/preview, POST /invitations/accept
struct TokenBody {
    std::string token;
};
constexpr auto describe(protocol::json::Tag<TokenBody>) {
    using namespace protocol::json;
    return body<TokenBody>("TokenBody", required("token", &TokenBody::token));
}

// A colour as sent: upper-case hexadecimal, padded with zeros to six digits (0xFF gives "0000FF"); a
// value above 0xFFFFFF keeps all its digits.
std::string color_text(std::uint32_t color);

}  // namespace client_core::account::http
