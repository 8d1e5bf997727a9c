// The application's handle on the core's account object: sign-in and sign-in codes, the person and their
// name, the account's computers, teams with their members, roles, invitations and join link, folders, the
// deletion of the account and of a meeting for everyone. Every method is one blocking call into the core,
// which makes one request to the Core API.
#pragma once

#include "AccountRecords.hpp"
#include "CoreInterface.hpp"
#include "SyncRecords.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core {

class MeetingStore;

// The 31 methods, for substitutes of the account object. Each throws AccountError when the core reports
// one, and CoreInterfaceError when the core or the interface fails otherwise.
class AccountApiProtocol {
  public:
    virtual ~AccountApiProtocol() = default;

    // Joins the team of an invitation link's token.
    virtual RemoteTeam acceptInvitation(const Session& session, const std::string& token) = 0;
    // Joins the team of a received invitation.
    virtual RemoteTeam acceptInvitationById(const Session& session, const std::string& invitationId) = 0;
    virtual void cancelInvitation(const Session& session, const std::string& teamId,
                                  const std::string& invitationId) = 0;
    // `color` is 0xRRGGBB.
    virtual RemoteFolder createFolder(const Session& session, const std::string& teamId,
                                      const std::string& name, std::uint32_t color) = 0;
    virtual RemoteTeam createTeam(const Session& session, const std::string& name, std::uint32_t color) = 0;
    virtual void declineInvitation(const Session& session, const std::string& invitationId) = 0;
    virtual void deleteAccount(const Session& session) = 0;
    virtual void deleteFolder(const Session& session, const std::string& folderId) = 0;
    // Deletes the meeting for everyone, and from `store` once the Core API no longer holds it.
    virtual void deleteMeeting(const Session& session, const MeetingStore& store,
                               const std::string& meetingId) = 0;
    virtual void deleteTeam(const Session& session, const std::string& teamId) = 0;
    // What deleting the account would remove and keep.
    virtual DeletionPreview deletionPreview(const Session& session) = 0;
    virtual std::vector<PendingInvitation> invite(const Session& session, const std::string& teamId,
                                                  const std::vector<std::string>& emails) = 0;
    virtual void leaveTeam(const Session& session, const std::string& teamId) = 0;
    virtual RemoteAccount me(const Session& session) = 0;
    // Needs no session.
    virtual InvitationPreview previewInvitation(const std::string& token) = 0;
    // Needs no session.
    virtual SignInCodePreview previewSignInCode(const std::string& code) = 0;
    // Needs no session.
    virtual SignedIn redeemSignInCode(const std::string& code, const std::optional<std::string>& verifier,
                                      const DeviceInfo& device) = 0;
    virtual void removeMember(const Session& session, const std::string& teamId,
                              const std::string& personId) = 0;
    // The person's display name.
    virtual void rename(const Session& session, const std::string& name) = 0;
    virtual PendingInvitation resendInvitation(const Session& session, const std::string& teamId,
                                               const std::string& invitationId) = 0;
    // Ends another session of the account.
    virtual void revokeSession(const Session& session, const std::string& sessionId) = 0;
    virtual TeamLink rotateTeamLink(const Session& session, const std::string& teamId) = 0;
    // The computers signed in to the account.
    virtual std::vector<DeviceSession> sessions(const Session& session) = 0;
    // Makes the member an owner, or a plain member.
    virtual void setRole(const Session& session, const std::string& teamId, const std::string& personId,
                         bool owner) = 0;
    virtual TeamLink setTeamLink(const Session& session, const std::string& teamId, bool enabled) = 0;
    // Needs no session.
    virtual SignedIn signIn(const SignInRequest& request) = 0;
    // Ends this computer's session.
    virtual void signOut(const Session& session) = 0;
    virtual TeamPeople teamPeople(const Session& session, const std::string& teamId) = 0;
    virtual void updateDevice(const Session& session, const DeviceInfo& device) = 0;
    // An absent name or colour is left as it is.
    virtual RemoteFolder updateFolder(const Session& session, const std::string& folderId,
                                      const std::optional<std::string>& name,
                                      const std::optional<std::uint32_t>& color) = 0;
    virtual RemoteTeam updateTeam(const Session& session, const std::string& teamId,
                                  const std::optional<std::string>& name,
                                  const std::optional<std::uint32_t>& color) = 0;
};

class AccountApi : public AccountApiProtocol {
  public:
    struct NoHandle {};

    // Makes the core's account object for the Core API at the base URL, which is taken as it is; sends
    // nothing. The first core object of the process checks the interface first.
    explicit AccountApi(const std::string& baseUrl);
    // Takes over a handle the core gave out.
    explicit AccountApi(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    // Stands for no core object, the base of a substitute that overrides every method; none of the class's
    // own methods may be called on it, and dropping it calls nothing.
    explicit AccountApi(NoHandle) : handle_(0) {}
    AccountApi(const AccountApi&) = delete;
    AccountApi& operator=(const AccountApi&) = delete;
    ~AccountApi() override;

    // A second reference to the core object, for one call.
    virtual std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }

    RemoteTeam acceptInvitation(const Session& session, const std::string& token) override;
    RemoteTeam acceptInvitationById(const Session& session, const std::string& invitationId) override;
    void cancelInvitation(const Session& session, const std::string& teamId,
                          const std::string& invitationId) override;
    RemoteFolder createFolder(const Session& session, const std::string& teamId, const std::string& name,
                              std::uint32_t color) override;
    RemoteTeam createTeam(const Session& session, const std::string& name, std::uint32_t color) override;
    void declineInvitation(const Session& session, const std::string& invitationId) override;
    void deleteAccount(const Session& session) override;
    void deleteFolder(const Session& session, const std::string& folderId) override;
    void deleteMeeting(const Session& session, const MeetingStore& store,
                       const std::string& meetingId) override;
    void deleteTeam(const Session& session, const std::string& teamId) override;
    DeletionPreview deletionPreview(const Session& session) override;
    std::vector<PendingInvitation> invite(const Session& session, const std::string& teamId,
                                          const std::vector<std::string>& emails) override;
    void leaveTeam(const Session& session, const std::string& teamId) override;
    RemoteAccount me(const Session& session) override;
    InvitationPreview previewInvitation(const std::string& token) override;
    SignInCodePreview previewSignInCode(const std::string& code) override;
    SignedIn redeemSignInCode(const std::string& code, const std::optional<std::string>& verifier,
                              const DeviceInfo& device) override;
    void removeMember(const Session& session, const std::string& teamId,
                      const std::string& personId) override;
    void rename(const Session& session, const std::string& name) override;
    PendingInvitation resendInvitation(const Session& session, const std::string& teamId,
                                       const std::string& invitationId) override;
    void revokeSession(const Session& session, const std::string& sessionId) override;
    TeamLink rotateTeamLink(const Session& session, const std::string& teamId) override;
    std::vector<DeviceSession> sessions(const Session& session) override;
    void setRole(const Session& session, const std::string& teamId, const std::string& personId,
                 bool owner) override;
    TeamLink setTeamLink(const Session& session, const std::string& teamId, bool enabled) override;
    SignedIn signIn(const SignInRequest& request) override;
    void signOut(const Session& session) override;
    TeamPeople teamPeople(const Session& session, const std::string& teamId) override;
    void updateDevice(const Session& session, const DeviceInfo& device) override;
    RemoteFolder updateFolder(const Session& session, const std::string& folderId,
                              const std::optional<std::string>& name,
                              const std::optional<std::uint32_t>& color) override;
    RemoteTeam updateTeam(const Session& session, const std::string& teamId,
                          const std::optional<std::string>& name,
                          const std::optional<std::uint32_t>& color) override;

  private:
    const std::uint64_t handle_;
};

// The value converter of AccountApi: a handle becomes an object that owns it, an object a new reference,
// and in a buffer the handle travels as 8 bytes big-endian. No operation of the interface takes or returns
// an AccountApi.
struct AccountApiConverter {
    static std::shared_ptr<AccountApi> lift(std::uint64_t handle) {
        return std::make_shared<AccountApi>(handle);
    }
    static std::uint64_t lower(const AccountApi& value) { return value.cloneHandle(); }
    static std::shared_ptr<AccountApi> read(core_export::codec::Reader& reader) { return lift(reader.u64()); }
    static void write(const AccountApi& value, core_export::codec::Writer& writer) {
        writer.u64(lower(value));
    }
};

}  // namespace client_core
