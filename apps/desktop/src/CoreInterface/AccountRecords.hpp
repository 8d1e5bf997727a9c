// The account side's records, enumerations and error as the application holds them: the core's own types
// under the application's names, their hashes and the error's description.
#pragma once

#include "RecordHasher.hpp"
#include "StoreRecords.hpp"
#include "core_export/records_account.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace client_core {

using Provider = account::Provider;
using EndReason = sync::api::EndReason;
using AccountError = account::AccountError;

using RemoteAccount = account::RemoteAccount;
using RemotePerson = account::RemotePerson;
using RemoteIdentity = account::RemoteIdentity;
using ReceivedInvitation = account::ReceivedInvitation;
using InvitationPreview = account::InvitationPreview;
using PendingInvitation = account::PendingInvitation;
using TeamPeople = account::TeamPeople;
using TeamMember = account::TeamMember;
using TeamLink = account::TeamLink;
using DeletionPreview = account::DeletionPreview;
using TeamNotes = account::TeamNotes;
using DeviceSession = account::DeviceSession;
using DeviceInfo = account::DeviceInfo;
using SignInRequest = account::SignInRequest;
using SignedIn = account::SignedIn;
using SignInCodePreview = account::SignInCodePreview;

namespace account_texts {

inline std::string_view case_name(EndReason reason) {
    return feature::name<feature::Spelling::lowerFirst>(reason);
}

inline std::string_view case_name(AccountError::Kind kind) {
    return feature::name(kind);
}

}  // namespace account_texts

// Pelmoset.AccountError.Unreachable, Pelmoset.AccountError.Unauthorized(reason: Pelmoset.EndReason.revoked),
// Pelmoset.AccountError.Rejected(status: 409), Pelmoset.AccountError.Limited(retryAfterSecs: 30)
inline std::string errorDescription(const AccountError& e) {
    std::string out = "Pelmoset.AccountError." + std::string(account_texts::case_name(e.kind()));
    switch (e.kind()) {
        case AccountError::Kind::Unauthorized:
            out += "(reason: Pelmoset.EndReason." + std::string(account_texts::case_name(e.reason())) + ")";
            break;
        case AccountError::Kind::Rejected:
            out += "(status: " + std::to_string(e.status()) + ")";
            break;
        case AccountError::Kind::Limited:
            out += "(retryAfterSecs: " + std::to_string(e.retry_after_secs()) + ")";
            break;
        case AccountError::Kind::Unreachable:
        case AccountError::Kind::ProviderUnavailable:
            break;
    }
    return out;
}

}  // namespace client_core

// The case's position from 0, then its field (the end reason by its position from 0).
template <>
struct std::hash<client_core::account::AccountError> {
    std::size_t operator()(const client_core::account::AccountError& e) const {
        using Kind = client_core::account::AccountError::Kind;
        client_core::RecordHasher h;
        h(static_cast<int>(e.kind()) - 1);
        switch (e.kind()) {
            case Kind::Unauthorized:
                h(static_cast<int>(e.reason()) - 1);
                break;
            case Kind::Rejected:
                h(e.status());
                break;
            case Kind::Limited:
                h(e.retry_after_secs());
                break;
            case Kind::Unreachable:
            case Kind::ProviderUnavailable:
                break;
        }
        return h.value();
    }
};

CLIENT_CORE_RECORD_HASH(client_core::account::RemotePerson, id, name, email, color)
CLIENT_CORE_RECORD_HASH(client_core::account::RemoteIdentity, provider, email)
CLIENT_CORE_RECORD_HASH(client_core::account::ReceivedInvitation, id, team_id, team_name, team_color,
                        inviter_name, inviter_color, expires_at_ms)
CLIENT_CORE_RECORD_HASH(client_core::account::RemoteAccount, person, teams, identities, invitations)
CLIENT_CORE_RECORD_HASH(client_core::account::InvitationPreview, team_id, team_name, team_color, inviter_name,
                        expires_at_ms)
CLIENT_CORE_RECORD_HASH(client_core::account::PendingInvitation, id, email, expires_at_ms)
CLIENT_CORE_RECORD_HASH(client_core::account::TeamMember, person_id, name, email, color, owner)
CLIENT_CORE_RECORD_HASH(client_core::account::TeamLink, enabled, url)
CLIENT_CORE_RECORD_HASH(client_core::account::TeamPeople, members, invitations, link)
CLIENT_CORE_RECORD_HASH(client_core::account::TeamNotes, team_id, name, notes)
CLIENT_CORE_RECORD_HASH(client_core::account::DeletionPreview, personal_notes, deleted_teams, kept_teams,
                        blocking_teams)
CLIENT_CORE_RECORD_HASH(client_core::account::DeviceSession, session_id, device_name, device_model,
                        last_seen_at_ms, current)
CLIENT_CORE_RECORD_HASH(client_core::account::DeviceInfo, id, name, model, os_version, app_version, locale,
                        hardware_uuid)
CLIENT_CORE_RECORD_HASH(client_core::account::SignInRequest, provider, id_token, nonce, name, device)
CLIENT_CORE_RECORD_HASH(client_core::account::SignedIn, session_id, account, created)
CLIENT_CORE_RECORD_HASH(client_core::account::SignInCodePreview, name, email)
