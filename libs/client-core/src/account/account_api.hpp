// The account object of the core: each operation is one blocking HTTPS request to the Core API whose
// answer goes straight back to the caller; nothing is kept between calls. Immutable after construction,
// so any number of operations may run at once from any threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/error.hpp"
#include "account/records.hpp"
#include "meetings/records.hpp"
#include "sync/http/agent.hpp"
#include "utils/result.hpp"

namespace client_core::sync::http {
class Path;
}

namespace client_core::account {

using meetings::Session;

template <typename T>
using Outcome = utils::Result<T, AccountError>;

class AccountApi {
  public:
    // Installs the core's logging and builds the agent; sends nothing. The base URL is kept exactly as
    // given (a trailing "/" gives "//" before each path).
    explicit AccountApi(std::string base_url);
    AccountApi(std::string base_url, sync::http::Agent agent);

    const std::string& base_url() const { return base_url_; }

    // The removal of a meeting from the local store, run by delete_meeting once the server no longer
    // holds it; its own outcome does not change delete_meeting's.
    using LocalRemoval = std::function<void(const std::string& meeting_id)>;

    // In the interface's order.
    Outcome<RemoteTeam> accept_invitation(const Session& session, const std::string& token) const;
    Outcome<RemoteTeam> accept_invitation_by_id(const Session& session,
                                                const std::string& invitation_id) const;
    Outcome<void> cancel_invitation(const Session& session, const std::string& team_id,
                                    const std::string& invitation_id) const;
    Outcome<meetings::RemoteFolder> create_folder(const Session& session, const std::string& team_id,
                                                  const std::string& name, std::uint32_t color) const;
    Outcome<RemoteTeam> create_team(const Session& session, const std::string& name,
                                    std::uint32_t color) const;
    Outcome<void> decline_invitation(const Session& session, const std::string& invitation_id) const;
    Outcome<void> delete_account(const Session& session) const;
    Outcome<void> delete_folder(const Session& session, const std::string& folder_id) const;
    Outcome<void> delete_meeting(const Session& session, const LocalRemoval& remove_locally,
                                 const std::string& meeting_id) const;
    // With the local store: its delete_meeting removes the meeting; the reference is released before
    // this returns.
    template <typename Store>
    Outcome<void> delete_meeting(const Session& session, std::shared_ptr<Store> store,
                                 const std::string& meeting_id) const {
        return delete_meeting(
            session, [store = std::move(store)](const std::string& id) { (void)store->delete_meeting(id); },
            meeting_id);
    }
    Outcome<void> delete_team(const Session& session, const std::string& team_id) const;
    Outcome<DeletionPreview> deletion_preview(const Session& session) const;
    Outcome<std::vector<PendingInvitation>> invite(const Session& session, const std::string& team_id,
                                                   const std::vector<std::string>& emails) const;
    Outcome<void> leave_team(const Session& session, const std::string& team_id) const;
    Outcome<RemoteAccount> me(const Session& session) const;
    Outcome<InvitationPreview> preview_invitation(const std::string& token) const;
    Outcome<SignInCodePreview> preview_sign_in_code(const std::string& code) const;
    Outcome<SignedIn> redeem_sign_in_code(const std::string& code, const std::optional<std::string>& verifier,
                                          const DeviceInfo& device) const;
    Outcome<void> remove_member(const Session& session, const std::string& team_id,
                                const std::string& person_id) const;
    Outcome<void> rename(const Session& session, const std::string& name) const;
    Outcome<PendingInvitation> resend_invitation(const Session& session, const std::string& team_id,
                                                 const std::string& invitation_id) const;
    Outcome<void> revoke_session(const Session& session, const std::string& session_id) const;
    Outcome<TeamLink> rotate_team_link(const Session& session, const std::string& team_id) const;
    Outcome<std::vector<DeviceSession>> sessions(const Session& session) const;
    Outcome<void> set_role(const Session& session, const std::string& team_id, const std::string& person_id,
                           bool owner) const;
    Outcome<TeamLink> set_team_link(const Session& session, const std::string& team_id, bool enabled) const;
    Outcome<SignedIn> sign_in(const SignInRequest& request) const;
    Outcome<void> sign_out(const Session& session) const;
    Outcome<TeamPeople> team_people(const Session& session, const std::string& team_id) const;
    Outcome<void> update_device(const Session& session, const DeviceInfo& device) const;
    Outcome<meetings::RemoteFolder> update_folder(const Session& session, const std::string& folder_id,
                                                  const std::optional<std::string>& name,
                                                  std::optional<std::uint32_t> color) const;
    Outcome<RemoteTeam> update_team(const Session& session, const std::string& team_id,
                                    const std::optional<std::string>& name,
                                    std::optional<std::uint32_t> color) const;

  private:
    struct Call;
    Call call(sync::http::Method method, const sync::http::Path& path, const Session* session) const;

    std::string base_url_;
    sync::http::Agent agent_;
};

// The text a provider is sent as: "apple", "google", "dev".
std::string_view provider_text(Provider provider);

}  // namespace client_core::account
