// The bodies of the account object's exported operations: each passes its decoded values, unchanged and in
// order, to the AccountApi operation of the same name and gives back its result or error.
#include "core_export/account_exports.hpp"

#include <utility>

namespace client_core::core_export {

using meetings::Session;

std::shared_ptr<AccountApi> account_api_new(const std::string& base_url) {
    return std::make_shared<AccountApi>(base_url);
}

Outcome<meetings::RemoteTeam> account_api_accept_invitation(AccountApi& self, const Session& session,
                                                            const std::string& token) {
    return self.accept_invitation(session, token);
}
Outcome<meetings::RemoteTeam> account_api_accept_invitation_by_id(AccountApi& self, const Session& session,
                                                                  const std::string& invitation_id) {
    return self.accept_invitation_by_id(session, invitation_id);
}
Outcome<void> account_api_cancel_invitation(AccountApi& self, const Session& session,
                                            const std::string& team_id, const std::string& invitation_id) {
    return self.cancel_invitation(session, team_id, invitation_id);
}
Outcome<meetings::RemoteFolder> account_api_create_folder(AccountApi& self, const Session& session,
                                                          const std::string& team_id, const std::string& name,
                                                          std::uint32_t color) {
    return self.create_folder(session, team_id, name, color);
}
Outcome<meetings::RemoteTeam> account_api_create_team(AccountApi& self, const Session& session,
                                                      const std::string& name, std::uint32_t color) {
    return self.create_team(session, name, color);
}
Outcome<void> account_api_decline_invitation(AccountApi& self, const Session& session,
                                             const std::string& invitation_id) {
    return self.decline_invitation(session, invitation_id);
}
Outcome<void> account_api_delete_account(AccountApi& self, const Session& session) {
    return self.delete_account(session);
}
Outcome<void> account_api_delete_folder(AccountApi& self, const Session& session,
                                        const std::string& folder_id) {
    return self.delete_folder(session, folder_id);
}
Outcome<void> account_api_delete_meeting(AccountApi& self, const Session& session,
                                         std::shared_ptr<meetings::MeetingStore> store,
                                         const std::string& meeting_id) {
    return self.delete_meeting(session, std::move(store), meeting_id);
}
Outcome<void> account_api_delete_team(AccountApi& self, const Session& session, const std::string& team_id) {
    return self.delete_team(session, team_id);
}
Outcome<account::DeletionPreview> account_api_deletion_preview(AccountApi& self, const Session& session) {
    return self.deletion_preview(session);
}
Outcome<std::vector<account::PendingInvitation>> account_api_invite(AccountApi& self, const Session& session,
                                                                    const std::string& team_id,
                                                                    const std::vector<std::string>& emails) {
    return self.invite(session, team_id, emails);
}
Outcome<void> account_api_leave_team(AccountApi& self, const Session& session, const std::string& team_id) {
    return self.leave_team(session, team_id);
}
Outcome<account::RemoteAccount> account_api_me(AccountApi& self, const Session& session) {
    return self.me(session);
}
Outcome<account::InvitationPreview> account_api_preview_invitation(AccountApi& self,
                                                                   const std::string& token) {
    return self.preview_invitation(token);
}
Outcome<account::SignInCodePreview> account_api_preview_sign_in_code(AccountApi& self,
                                                                     const std::string& code) {
    return self.preview_sign_in_code(code);
}
Outcome<account::SignedIn> account_api_redeem_sign_in_code(AccountApi& self, const std::string& code,
                                                           const std::optional<std::string>& verifier,
                                                           const account::DeviceInfo& device) {
    return self.redeem_sign_in_code(code, verifier, device);
}
Outcome<void> account_api_remove_member(AccountApi& self, const Session& session, const std::string& team_id,
                                        const std::string& person_id) {
    return self.remove_member(session, team_id, person_id);
}
Outcome<void> account_api_rename(AccountApi& self, const Session& session, const std::string& name) {
    return self.rename(session, name);
}
Outcome<account::PendingInvitation> account_api_resend_invitation(AccountApi& self, const Session& session,
                                                                  const std::string& team_id,
                                                                  const std::string& invitation_id) {
    return self.resend_invitation(session, team_id, invitation_id);
}
Outcome<void> account_api_revoke_session(AccountApi& self, const Session& session,
                                         const std::string& session_id) {
    return self.revoke_session(session, session_id);
}
Outcome<account::TeamLink> account_api_rotate_team_link(AccountApi& self, const Session& session,
                                                        const std::string& team_id) {
    return self.rotate_team_link(session, team_id);
}
Outcome<std::vector<account::DeviceSession>> account_api_sessions(AccountApi& self, const Session& session) {
    return self.sessions(session);
}
Outcome<void> account_api_set_role(AccountApi& self, const Session& session, const std::string& team_id,
                                   const std::string& person_id, bool owner) {
    return self.set_role(session, team_id, person_id, owner);
}
Outcome<account::TeamLink> account_api_set_team_link(AccountApi& self, const Session& session,
                                                     const std::string& team_id, bool enabled) {
    return self.set_team_link(session, team_id, enabled);
}
Outcome<account::SignedIn> account_api_sign_in(AccountApi& self, const account::SignInRequest& request) {
    return self.sign_in(request);
}
Outcome<void> account_api_sign_out(AccountApi& self, const Session& session) {
    return self.sign_out(session);
}
Outcome<account::TeamPeople> account_api_team_people(AccountApi& self, const Session& session,
                                                     const std::string& team_id) {
    return self.team_people(session, team_id);
}
Outcome<void> account_api_update_device(AccountApi& self, const Session& session,
                                        const account::DeviceInfo& device) {
    return self.update_device(session, device);
}
Outcome<meetings::RemoteFolder> account_api_update_folder(AccountApi& self, const Session& session,
                                                          const std::string& folder_id,
                                                          const std::optional<std::string>& name,
                                                          std::optional<std::uint32_t> color) {
    return self.update_folder(session, folder_id, name, color);
}
Outcome<meetings::RemoteTeam> account_api_update_team(AccountApi& self, const Session& session,
                                                      const std::string& team_id,
                                                      const std::optional<std::string>& name,
                                                      std::optional<std::uint32_t> color) {
    return self.update_team(session, team_id, name, color);
}

}  // namespace client_core::core_export
