#include "AccountApi.hpp"

#include "CoreCalls.hpp"

#include "MeetingStore.hpp"

namespace client_core {

// Each method clones its handle first (the core consumes the clone), then hands the arguments over in
// declaration order.

AccountApi::AccountApi(const std::string& baseUrl) : handle_(calls::account_api_new(baseUrl)) {}

AccountApi::~AccountApi() {
    if (handle_ != 0) calls::account_api_free(handle_);
}

std::uint64_t AccountApi::cloneHandle() const {
    return calls::account_api_clone(handle_);
}

RemoteTeam AccountApi::acceptInvitation(const Session& session, const std::string& token) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_accept_invitation(self, session, token);
}
RemoteTeam AccountApi::acceptInvitationById(const Session& session, const std::string& invitationId) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_accept_invitation_by_id(self, session, invitationId);
}
void AccountApi::cancelInvitation(const Session& session, const std::string& teamId,
                                  const std::string& invitationId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_cancel_invitation(self, session, teamId, invitationId);
}
RemoteFolder AccountApi::createFolder(const Session& session, const std::string& teamId,
                                      const std::string& name, std::uint32_t color) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_create_folder(self, session, teamId, name, color);
}
RemoteTeam AccountApi::createTeam(const Session& session, const std::string& name, std::uint32_t color) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_create_team(self, session, name, color);
}
void AccountApi::declineInvitation(const Session& session, const std::string& invitationId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_decline_invitation(self, session, invitationId);
}
void AccountApi::deleteAccount(const Session& session) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_delete_account(self, session);
}
void AccountApi::deleteFolder(const Session& session, const std::string& folderId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_delete_folder(self, session, folderId);
}
void AccountApi::deleteMeeting(const Session& session, const MeetingStore& store,
                               const std::string& meetingId) {
    const std::uint64_t self = cloneHandle();
    const std::uint64_t storeHandle = store.cloneHandle();
    calls::account_api_delete_meeting(self, session, storeHandle, meetingId);
}
void AccountApi::deleteTeam(const Session& session, const std::string& teamId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_delete_team(self, session, teamId);
}
DeletionPreview AccountApi::deletionPreview(const Session& session) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_deletion_preview(self, session);
}
std::vector<PendingInvitation> AccountApi::invite(const Session& session, const std::string& teamId,
                                                  const std::vector<std::string>& emails) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_invite(self, session, teamId, emails);
}
void AccountApi::leaveTeam(const Session& session, const std::string& teamId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_leave_team(self, session, teamId);
}
RemoteAccount AccountApi::me(const Session& session) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_me(self, session);
}
InvitationPreview AccountApi::previewInvitation(const std::string& token) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_preview_invitation(self, token);
}
SignInCodePreview AccountApi::previewSignInCode(const std::string& code) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_preview_sign_in_code(self, code);
}
SignedIn AccountApi::redeemSignInCode(const std::string& code, const std::optional<std::string>& verifier,
                                      const DeviceInfo& device) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_redeem_sign_in_code(self, code, verifier, device);
}
void AccountApi::removeMember(const Session& session, const std::string& teamId,
                              const std::string& personId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_remove_member(self, session, teamId, personId);
}
void AccountApi::rename(const Session& session, const std::string& name) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_rename(self, session, name);
}
PendingInvitation AccountApi::resendInvitation(const Session& session, const std::string& teamId,
                                               const std::string& invitationId) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_resend_invitation(self, session, teamId, invitationId);
}
void AccountApi::revokeSession(const Session& session, const std::string& sessionId) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_revoke_session(self, session, sessionId);
}
TeamLink AccountApi::rotateTeamLink(const Session& session, const std::string& teamId) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_rotate_team_link(self, session, teamId);
}
std::vector<DeviceSession> AccountApi::sessions(const Session& session) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_sessions(self, session);
}
void AccountApi::setRole(const Session& session, const std::string& teamId, const std::string& personId,
                         bool owner) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_set_role(self, session, teamId, personId, owner);
}
TeamLink AccountApi::setTeamLink(const Session& session, const std::string& teamId, bool enabled) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_set_team_link(self, session, teamId, enabled);
}
SignedIn AccountApi::signIn(const SignInRequest& request) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_sign_in(self, request);
}
void AccountApi::signOut(const Session& session) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_sign_out(self, session);
}
TeamPeople AccountApi::teamPeople(const Session& session, const std::string& teamId) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_team_people(self, session, teamId);
}
void AccountApi::updateDevice(const Session& session, const DeviceInfo& device) {
    const std::uint64_t self = cloneHandle();
    calls::account_api_update_device(self, session, device);
}
RemoteFolder AccountApi::updateFolder(const Session& session, const std::string& folderId,
                                      const std::optional<std::string>& name,
                                      const std::optional<std::uint32_t>& color) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_update_folder(self, session, folderId, name, color);
}
RemoteTeam AccountApi::updateTeam(const Session& session, const std::string& teamId,
                                  const std::optional<std::string>& name,
                                  const std::optional<std::uint32_t>& color) {
    const std::uint64_t self = cloneHandle();
    return calls::account_api_update_team(self, session, teamId, name, color);
}

}  // namespace client_core
