#include "account/account_api.hpp"

#include <cstdio>
#include <type_traits>

#include "account/http/bodies.hpp"
#include "account/http/requests.hpp"
#include "logging/logging.hpp"
#include "sync/http/bodies.hpp"
#include "sync/http/transport.hpp"

namespace client_core::account {
namespace {

namespace sh = sync::http;
namespace ah = account::http;
using sh::Method;

constexpr std::string_view kTarget = "client_core::account";

enum class Kind { Read, Action };

template <typename T>
Outcome<T> logged(Kind kind, std::string_view action, Outcome<T> outcome) {
    if (outcome.ok()) {
        if (kind == Kind::Read) {
            logging::debug(kTarget, "account read done", {{"action", action}});
        } else {
            logging::info(kTarget, "account action done", {{"action", action}});
        }
    } else {
        logging::warn(kTarget, kind == Kind::Read ? "account read failed" : "account action failed",
                      {{"action", action}, {"error", debug_text(outcome.error())}});
    }
    return outcome;
}

ah::DeviceBody device_body(const DeviceInfo& d, bool with_id) {
    ah::DeviceBody b;
    if (with_id) b.id = d.id;
    b.name = d.name;
    b.model = d.model;
    b.os_version = d.os_version;
    b.app_version = d.app_version;
    b.locale = d.locale;
    b.hardware_uuid = d.hardware_uuid;
    return b;
}

template <typename T>
inline constexpr bool is_optional_v = false;
template <typename T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

sh::Path seg(const std::string& id) {
    return sh::segment(id);
}

}  // namespace

std::string_view provider_text(Provider provider) {
    return feature::name<feature::Spelling::lowerFirst>(provider);
}

// One request of an operation, from its forming to its answer.
struct AccountApi::Call {
    const AccountApi& api;
    sh::Request request;
    bool sign_in = false;

    template <typename B>
    Call&& json(const B& body) && {
        sh::json_body(request, body);
        return std::move(*this);
    }
    Call&& empty() && {
        sh::empty_body(request);
        return std::move(*this);
    }
    Call&& as_sign_in() && {
        sign_in = true;
        return std::move(*this);
    }

    // The answer of a success; the failures of sending, of sign-in's 404 and of the status rule.
    utils::Result<sh::Answer, AccountError> exchange() && {
        auto sent = api.agent_.send(std::move(request));
        if (!sent.ok()) return utils::Err{AccountError::unreachable()};
        sh::Answer& answer = *sent;
        if (sign_in && answer.status() == 404) {
            answer.discard();
            return utils::Err{AccountError::provider_unavailable()};
        }
        if (std::optional<AccountError> error = account::status_error(answer)) return utils::Err{*error};
        return std::move(*sent);
    }

    // Success on any 2xx, the body dropped unread.
    Outcome<void> done() && {
        auto answer = std::move(*this).exchange();
        if (!answer.ok()) return utils::Err{answer.error()};
        answer->discard();
        return {};
    }

    // The 2xx body read as Body and converted into R; a body that cannot be read, decoded or converted
    // is Rejected with the answer's status.
    // What is fetched (the account, its teams, people, sessions) has its texts repaired first: one bad
    // byte in a team's or a person's name costs that character, not the whole answer.
    template <typename R, typename Body, typename Convert>
    Outcome<R> read(Convert convert) && {
        const bool fetched = request.method == Method::Get;
        const std::string path = request.url.substr(api.base_url_.size());
        auto answer = std::move(*this).exchange();
        if (!answer.ok()) return utils::Err{answer.error()};
        std::uint16_t status = answer->status();
        auto bytes = answer->read_body(protocol::json::kAnswerLimit);
        if (!bytes.ok()) return utils::Err{AccountError::rejected(status)};
        if (fetched) sh::repair_pulled(*bytes, path);
        auto body = protocol::json::read_body_from_bytes<Body>(*bytes);
        if (!body.ok()) return utils::Err{AccountError::rejected(status)};
        auto converted = convert(*body);
        if constexpr (is_optional_v<decltype(converted)>) {
            if (!converted) return utils::Err{AccountError::rejected(status)};
            return R(std::move(*converted));
        } else {
            return R(std::move(converted));
        }
    }
};

AccountApi::AccountApi(std::string base_url) : AccountApi(std::move(base_url), sh::agent()) {}

AccountApi::AccountApi(std::string base_url, sh::Agent agent)
    : base_url_(std::move(base_url)), agent_(std::move(agent)) {
    logging::init();
}

AccountApi::Call AccountApi::call(Method method, const sh::Path& path, const Session* session) const {
    sh::Request r = sh::path_request(method, base_url_, path);
    if (session != nullptr) sh::authorize(r, *session);
    return Call{*this, std::move(r)};
}

// --- sign-in, the person, sessions, the device ---

Outcome<SignedIn> AccountApi::sign_in(const SignInRequest& request) const {
    ah::SignInBody body{std::string(provider_text(request.provider)), request.id_token, request.nonce,
                        request.name, device_body(request.device, true)};
    return logged(Kind::Action, "sign_in",
                  call(Method::Post, "/sessions", nullptr)
                      .json(body)
                      .as_sign_in()
                      .read<SignedIn, ah::SignedInBody>(ah::to_signed_in));
}

Outcome<SignInCodePreview> AccountApi::preview_sign_in_code(const std::string& code) const {
    return logged(Kind::Read, "preview_sign_in_code",
                  call(Method::Post, "/sessions/code/preview", nullptr)
                      .json(ah::CodePreviewBody{code})
                      .read<SignInCodePreview, ah::PreviewReplyBody>(ah::to_preview));
}

Outcome<SignedIn> AccountApi::redeem_sign_in_code(const std::string& code,
                                                  const std::optional<std::string>& verifier,
                                                  const DeviceInfo& device) const {
    return logged(Kind::Action, "redeem_sign_in_code",
                  call(Method::Post, "/sessions/code", nullptr)
                      .json(ah::CodeBody{code, verifier, device_body(device, true)})
                      .read<SignedIn, ah::SignedInBody>(ah::to_signed_in));
}

Outcome<RemoteAccount> AccountApi::me(const Session& session) const {
    return logged(Kind::Read, "me",
                  call(Method::Get, "/me", &session).read<RemoteAccount, ah::AccountBody>(ah::to_account));
}

Outcome<void> AccountApi::rename(const Session& session, const std::string& name) const {
    return logged(Kind::Action, "rename",
                  call(Method::Patch, "/me", &session).json(ah::RenameBody{name}).done());
}

Outcome<void> AccountApi::update_device(const Session& session, const DeviceInfo& device) const {
    return logged(Kind::Action, "update_device",
                  call(Method::Put, "/devices/current", &session).json(device_body(device, false)).done());
}

Outcome<void> AccountApi::sign_out(const Session& session) const {
    return logged(Kind::Action, "sign_out", call(Method::Delete, "/sessions/current", &session).done());
}

Outcome<std::vector<DeviceSession>> AccountApi::sessions(const Session& session) const {
    auto convert = [](const std::vector<ah::SessionBody>& bodies) {
        std::vector<DeviceSession> out;
        out.reserve(bodies.size());
        for (const auto& b : bodies) out.push_back(ah::to_device_session(b));
        return out;
    };
    return logged(Kind::Read, "sessions",
                  call(Method::Get, "/sessions", &session)
                      .read<std::vector<DeviceSession>, std::vector<ah::SessionBody>>(convert));
}

Outcome<void> AccountApi::revoke_session(const Session& session, const std::string& session_id) const {
    return logged(Kind::Action, "revoke_session",
                  call(Method::Delete, "/sessions/" + seg(session_id), &session).done());
}

Outcome<DeletionPreview> AccountApi::deletion_preview(const Session& session) const {
    return logged(Kind::Read, "deletion_preview",
                  call(Method::Get, "/me/deletion", &session)
                      .read<DeletionPreview, ah::DeletionBody>(ah::to_deletion_preview));
}

Outcome<void> AccountApi::delete_account(const Session& session) const {
    return logged(Kind::Action, "delete_account", call(Method::Delete, "/me", &session).done());
}

Outcome<void> AccountApi::delete_meeting(const Session& session, const LocalRemoval& remove_locally,
                                         const std::string& meeting_id) const {
    Outcome<void> sent = call(Method::Delete, "/meetings/" + seg(meeting_id), &session).done();
    if (sent.ok() || sent.error() == AccountError::rejected(404)) {
        logging::info(kTarget, "meeting deleted for everyone", {{"meeting_id", meeting_id}});
        if (remove_locally) remove_locally(meeting_id);
        return {};
    }
    logging::warn(kTarget, "could not delete a meeting",
                  {{"meeting_id", meeting_id}, {"error", debug_text(sent.error())}});
    return sent;
}

// --- teams ---

Outcome<RemoteTeam> AccountApi::create_team(const Session& session, const std::string& name,
                                            std::uint32_t color) const {
    return logged(Kind::Action, "create_team",
                  call(Method::Post, "/teams", &session)
                      .json(ah::NameColorBody{name, ah::color_text(color)})
                      .read<RemoteTeam, ah::TeamBody>(ah::to_team));
}

Outcome<RemoteTeam> AccountApi::update_team(const Session& session, const std::string& team_id,
                                            const std::optional<std::string>& name,
                                            std::optional<std::uint32_t> color) const {
    ah::ChangeBody body{name, color ? std::optional<std::string>(ah::color_text(*color)) : std::nullopt};
    return logged(Kind::Action, "update_team",
                  call(Method::Patch, "/teams/" + seg(team_id), &session)
                      .json(body)
                      .read<RemoteTeam, ah::TeamBody>(ah::to_team));
}

Outcome<void> AccountApi::leave_team(const Session& session, const std::string& team_id) const {
    return logged(Kind::Action, "leave_team",
                  call(Method::Post, "/teams/" + seg(team_id) + "/leave", &session).empty().done());
}

Outcome<void> AccountApi::delete_team(const Session& session, const std::string& team_id) const {
    return logged(Kind::Action, "delete_team",
                  call(Method::Delete, "/teams/" + seg(team_id), &session).done());
}

// --- people, roles, invitations sent ---

Outcome<TeamPeople> AccountApi::team_people(const Session& session, const std::string& team_id) const {
    return logged(Kind::Read, "team_people",
                  call(Method::Get, "/teams/" + seg(team_id) + "/people", &session)
                      .read<TeamPeople, ah::PeopleBody>(ah::to_people));
}

Outcome<void> AccountApi::set_role(const Session& session, const std::string& team_id,
                                   const std::string& person_id, bool owner) const {
    return logged(Kind::Action, "set_role",
                  call(Method::Patch, "/teams/" + seg(team_id) + "/members/" + seg(person_id), &session)
                      .json(ah::RoleBody{owner ? "owner" : "member"})
                      .done());
}

Outcome<void> AccountApi::remove_member(const Session& session, const std::string& team_id,
                                        const std::string& person_id) const {
    return logged(
        Kind::Action, "remove_member",
        call(Method::Delete, "/teams/" + seg(team_id) + "/members/" + seg(person_id), &session).done());
}

Outcome<std::vector<PendingInvitation>> AccountApi::invite(const Session& session, const std::string& team_id,
                                                           const std::vector<std::string>& emails) const {
    auto convert = [](const std::vector<ah::InvitationBody>& bodies) {
        std::vector<PendingInvitation> out;
        out.reserve(bodies.size());
        for (const auto& b : bodies) out.push_back(ah::to_pending(b));
        return out;
    };
    return logged(Kind::Action, "invite",
                  call(Method::Post, "/teams/" + seg(team_id) + "/invitations", &session)
                      .json(ah::EmailsBody{emails})
                      .read<std::vector<PendingInvitation>, std::vector<ah::InvitationBody>>(convert));
}

Outcome<PendingInvitation> AccountApi::resend_invitation(const Session& session, const std::string& team_id,
                                                         const std::string& invitation_id) const {
    return logged(Kind::Action, "resend_invitation",
                  call(Method::Post,
                       "/teams/" + seg(team_id) + "/invitations/" + seg(invitation_id) + "/resend", &session)
                      .empty()
                      .read<PendingInvitation, ah::InvitationBody>(ah::to_pending));
}

Outcome<void> AccountApi::cancel_invitation(const Session& session, const std::string& team_id,
                                            const std::string& invitation_id) const {
    return logged(
        Kind::Action, "cancel_invitation",
        call(Method::Delete, "/teams/" + seg(team_id) + "/invitations/" + seg(invitation_id), &session)
            .done());
}

// --- join link ---

Outcome<TeamLink> AccountApi::set_team_link(const Session& session, const std::string& team_id,
                                            bool enabled) const {
    return logged(Kind::Action, "set_team_link",
                  call(Method::Put, "/teams/" + seg(team_id) + "/link", &session)
                      .json(ah::LinkSwitchBody{enabled})
                      .read<TeamLink, ah::LinkBody>(ah::to_link));
}

Outcome<TeamLink> AccountApi::rotate_team_link(const Session& session, const std::string& team_id) const {
    return logged(Kind::Action, "rotate_team_link",
                  call(Method::Post, "/teams/" + seg(team_id) + "/link/rotate", &session)
                      .empty()
                      .read<TeamLink, ah::LinkBody>(ah::to_link));
}

// --- invitations received ---

Outcome<InvitationPreview> AccountApi::preview_invitation(const std::string& token) const {
    return logged(Kind::Read, "preview_invitation",
                  call(Method::Post, "/invitations/preview", nullptr)
                      .json(ah::TokenBody{token})
                      .read<InvitationPreview, ah::InvitationPreviewBody>(ah::to_invitation_preview));
}

Outcome<RemoteTeam> AccountApi::accept_invitation(const Session& session, const std::string& token) const {
    return logged(Kind::Action, "accept_invitation",
                  call(Method::Post, "/invitations/accept", &session)
                      .json(ah::TokenBody{token})
                      .read<RemoteTeam, ah::TeamBody>(ah::to_team));
}

Outcome<RemoteTeam> AccountApi::accept_invitation_by_id(const Session& session,
                                                        const std::string& invitation_id) const {
    return logged(Kind::Action, "accept_invitation_by_id",
                  call(Method::Post, "/invitations/" + seg(invitation_id) + "/accept", &session)
                      .empty()
                      .read<RemoteTeam, ah::TeamBody>(ah::to_team));
}

Outcome<void> AccountApi::decline_invitation(const Session& session, const std::string& invitation_id) const {
    return logged(
        Kind::Action, "decline_invitation",
        call(Method::Post, "/invitations/" + seg(invitation_id) + "/decline", &session).empty().done());
}

// --- folders ---

Outcome<meetings::RemoteFolder> AccountApi::create_folder(const Session& session, const std::string& team_id,
                                                          const std::string& name,
                                                          std::uint32_t color) const {
    return logged(
        Kind::Action, "create_folder",
        call(Method::Post, "/teams/" + seg(team_id) + "/folders", &session)
            .json(ah::NameColorBody{name, ah::color_text(color)})
            .read<meetings::RemoteFolder, sh::FolderBody>(sh::strict_folder<meetings::RemoteFolder>));
}

Outcome<meetings::RemoteFolder> AccountApi::update_folder(const Session& session,
                                                          const std::string& folder_id,
                                                          const std::optional<std::string>& name,
                                                          std::optional<std::uint32_t> color) const {
    ah::ChangeBody body{name, color ? std::optional<std::string>(ah::color_text(*color)) : std::nullopt};
    return logged(
        Kind::Action, "update_folder",
        call(Method::Patch, "/folders/" + seg(folder_id), &session)
            .json(body)
            .read<meetings::RemoteFolder, sh::FolderBody>(sh::strict_folder<meetings::RemoteFolder>));
}

Outcome<void> AccountApi::delete_folder(const Session& session, const std::string& folder_id) const {
    return logged(Kind::Action, "delete_folder",
                  call(Method::Delete, "/folders/" + seg(folder_id), &session).done());
}

namespace http {

std::string color_text(std::uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
    return text;
}

}  // namespace http

}  // namespace client_core::account
