// The bodies of the account object's exported operations, one per entry point: each takes the decoded values
// and gives the AccountApi operation's result or its AccountError.
#pragma once

#include "account/account_api.hpp"
#include "meetings/store.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core::core_export {

using account::AccountApi;
using account::Outcome;

// An AccountApi with its own agent; sends nothing.
std::shared_ptr<AccountApi> account_api_new(const std::string& base_url);

Outcome<meetings::RemoteTeam> account_api_accept_invitation(AccountApi& self,
                                                            const meetings::Session& session,
                                                            const std::string& token);
Outcome<meetings::RemoteTeam> account_api_accept_invitation_by_id(AccountApi& self,
                                                                  const meetings::Session& session,
                                                                  const std::string& invitation_id);
Outcome<void> account_api_cancel_invitation(AccountApi& self, const meetings::Session& session,
                                            const std::string& team_id, const std::string& invitation_id);
Outcome<meetings::RemoteFolder> account_api_create_folder(AccountApi& self, const meetings::Session& session,
                                                          const std::string& team_id, const std::string& name,
                                                          std::uint32_t color);
Outcome<meetings::RemoteTeam> account_api_create_team(AccountApi& self, const meetings::Session& session,
                                                      const std::string& name, std::uint32_t color);
Outcome<void> account_api_decline_invitation(AccountApi& self, const meetings::Session& session,
                                             const std::string& invitation_id);
Outcome<void> account_api_delete_account(AccountApi& self, const meetings::Session& session);
Outcome<void> account_api_delete_folder(AccountApi& self, const meetings::Session& session,
                                        const std::string& folder_id);
// Hands the store reference to the operation, which lets go of it before returning.
Outcome<void> account_api_delete_meeting(AccountApi& self, const meetings::Session& session,
                                         std::shared_ptr<meetings::MeetingStore> store,
                                         const std::string& meeting_id);
Outcome<void> account_api_delete_team(AccountApi& self, const meetings::Session& session,
                                      const std::string& team_id);
Outcome<account::DeletionPreview> account_api_deletion_preview(AccountApi& self,
                                                               const meetings::Session& session);
Outcome<std::vector<account::PendingInvitation>> account_api_invite(AccountApi& self,
                                                                    const meetings::Session& session,
                                                                    const std::string& team_id,
                                                                    const std::vector<std::string>& emails);
Outcome<void> account_api_leave_team(AccountApi& self, const meetings::Session& session,
                                     const std::string& team_id);
Outcome<account::RemoteAccount> account_api_me(AccountApi& self, const meetings::Session& session);
Outcome<account::InvitationPreview> account_api_preview_invitation(AccountApi& self,
                                                                   const std::string& token);
Outcome<account::SignInCodePreview> account_api_preview_sign_in_code(AccountApi& self,
                                                                     const std::string& code);
Outcome<account::SignedIn> account_api_redeem_sign_in_code(AccountApi& self, const std::string& code,
                                                           const std::optional<std::string>& verifier,
                                                           const account::DeviceInfo& device);
Outcome<void> account_api_remove_member(AccountApi& self, const meetings::Session& session,
                                        const std::string& team_id, const std::string& person_id);
Outcome<void> account_api_rename(AccountApi& self, const meetings::Session& session, const std::string& name);
Outcome<account::PendingInvitation> account_api_resend_invitation(AccountApi& self,
                                                                  const meetings::Session& session,
                                                                  const std::string& team_id,
                                                                  const std::string& invitation_id);
Outcome<void> account_api_revoke_session(AccountApi& self, const meetings::Session& session,
                                         const std::string& session_id);
Outcome<account::TeamLink> account_api_rotate_team_link(AccountApi& self, const meetings::Session& session,
                                                        const std::string& team_id);
Outcome<std::vector<account::DeviceSession>> account_api_sessions(AccountApi& self,
                                                                  const meetings::Session& session);
Outcome<void> account_api_set_role(AccountApi& self, const meetings::Session& session,
                                   const std::string& team_id, const std::string& person_id, bool owner);
Outcome<account::TeamLink> account_api_set_team_link(AccountApi& self, const meetings::Session& session,
                                                     const std::string& team_id, bool enabled);
Outcome<account::SignedIn> account_api_sign_in(AccountApi& self, const account::SignInRequest& request);
Outcome<void> account_api_sign_out(AccountApi& self, const meetings::Session& session);
Outcome<account::TeamPeople> account_api_team_people(AccountApi& self, const meetings::Session& session,
                                                     const std::string& team_id);
Outcome<void> account_api_update_device(AccountApi& self, const meetings::Session& session,
                                        const account::DeviceInfo& device);
Outcome<meetings::RemoteFolder> account_api_update_folder(AccountApi& self, const meetings::Session& session,
                                                          const std::string& folder_id,
                                                          const std::optional<std::string>& name,
                                                          std::optional<std::uint32_t> color);
Outcome<meetings::RemoteTeam> account_api_update_team(AccountApi& self, const meetings::Session& session,
                                                      const std::string& team_id,
                                                      const std::optional<std::string>& name,
                                                      std::optional<std::uint32_t> color);

}  // namespace client_core::core_export
