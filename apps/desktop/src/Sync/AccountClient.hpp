// The features' way to the server's account, team, invitation, folder, session and device operations: one
// operation per method of the core's AccountApi. Each live call runs on the account pool of its own,
// detached from the caller's cancellation, is timed and logged in "api", and fails only with AccountError.
#pragma once

#include "Sync/AccountModels.hpp"
#include "AccountApi.hpp"
#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/task.hpp>

#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using AccountError = client_core::AccountError;

struct AccountClient {
    template <class T>
    using Task = feature::Task<T>;
    using Session = client_core::Session;

    std::function<Task<client_core::SignedIn>(client_core::SignInRequest request)> signIn;
    std::function<Task<client_core::SignInCodePreview>(std::string code)> previewCode;
    std::function<Task<client_core::SignedIn>(std::string code, std::optional<std::string> verifier,
                                              client_core::DeviceInfo device)>
        redeemCode;
    std::function<Task<Account>(Session session)> me;
    std::function<Task<void>(Session session, std::string name)> rename;
    std::function<Task<void>(Session session, client_core::DeviceInfo device)> updateDevice;
    std::function<Task<void>(Session session)> signOut;
    std::function<Task<Team>(Session session, std::string name, std::uint32_t color)> createTeam;
    std::function<Task<Team>(Session session, QUuid team, std::optional<std::string> name,
                             std::optional<std::uint32_t> color)>
        updateTeam;
    std::function<Task<void>(Session session, QUuid team)> leaveTeam;
    std::function<Task<void>(Session session, QUuid team)> deleteTeam;
    std::function<Task<std::vector<ComputerSession>>(Session session)> sessions;
    std::function<Task<void>(Session session, std::string sessionID)> revokeSession;
    std::function<Task<client_core::DeletionPreview>(Session session)> deletionPreview;
    std::function<Task<void>(Session session)> deleteAccount;
    std::function<Task<client_core::TeamPeople>(Session session, QUuid team)> teamPeople;
    std::function<Task<std::vector<client_core::PendingInvitation>>(Session session, QUuid team,
                                                                    std::vector<std::string> emails)>
        invite;
    std::function<Task<client_core::PendingInvitation>(Session session, QUuid team, std::string invitation)>
        resendInvitation;
    std::function<Task<void>(Session session, QUuid team, std::string invitation)> cancelInvitation;
    std::function<Task<client_core::TeamLink>(Session session, QUuid team, bool enabled)> setTeamLink;
    std::function<Task<client_core::TeamLink>(Session session, QUuid team)> rotateTeamLink;
    std::function<Task<void>(Session session, QUuid team, std::string person, bool owner)> setRole;
    std::function<Task<void>(Session session, QUuid team, std::string person)> removeMember;
    std::function<Task<Invitation>(std::string token)> previewInvitation;
    std::function<Task<Team>(Session session, std::string token)> acceptInvitation;
    std::function<Task<Team>(Session session, QUuid invitation)> acceptInvitationByID;
    std::function<Task<void>(Session session, QUuid invitation)> declineInvitation;
    std::function<Task<Folder>(Session session, QUuid team, std::string name, std::uint32_t color)>
        createFolder;
    std::function<Task<Folder>(Session session, QUuid folder, std::optional<std::string> name,
                               std::optional<std::uint32_t> color)>
        updateFolder;
    std::function<Task<void>(Session session, QUuid folder)> deleteFolder;
    std::function<Task<void>(Session session, QUuid meeting)> deleteMeeting;

    // What the live client is made of; tests replace the clock and the making of the core object.
    struct Options {
        std::string baseURL;
        StoreProvider storeProvider;
        // The one AccountApi, made on the first call.
        std::function<std::shared_ptr<client_core::AccountApiProtocol>(const std::string& baseURL)> makeApi;
        // A monotonic clock that keeps counting through suspend (CLOCK_BOOTTIME).
        std::function<std::chrono::nanoseconds()> now;
    };
    static AccountClient live(std::string baseURL, StoreProvider storeProvider);
    static AccountClient live(Options options);
    static AccountClient liveValue();
    static AccountClient testValue();
};

// Unauthorized, for whatever reason.
bool isUnauthorized(const AccountError& error);
// Rejected with status 0 (a record that did not convert) or 200 to 299 (a success the core could not read).
bool isUnreadableAnswer(const AccountError& error);
