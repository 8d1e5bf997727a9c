// The interface encoding of the account side's values: the identity provider, the end reason of a
// refused session, the account error and the records that AccountApi takes and gives. Shared by the
// core's exports and the application's bindings.
#pragma once

#include <cstdint>
#include <string>

#include "account/error.hpp"
#include "account/records.hpp"
#include "core_export/codec.hpp"
#include "core_export/records_store.hpp"
#include "core_export/records_sync.hpp"

CORE_CODEC_ENUM(client_core::account::Provider, "Provider", Apple, Google, Dev)
CORE_CODEC_ENUM(client_core::sync::api::EndReason, "EndReason", Ended, Revoked, AccountDeleted)

CORE_CODEC_RECORD(client_core::account::DeviceInfo, id, name, model, os_version, app_version, locale,
                  hardware_uuid)
CORE_CODEC_RECORD(client_core::account::SignInRequest, provider, id_token, nonce, name, device)
CORE_CODEC_RECORD(client_core::account::RemotePerson, id, name, email, color)
CORE_CODEC_RECORD(client_core::account::RemoteIdentity, provider, email)
CORE_CODEC_RECORD(client_core::account::ReceivedInvitation, id, team_id, team_name, team_color, inviter_name,
                  inviter_color, expires_at_ms)
CORE_CODEC_RECORD(client_core::account::RemoteAccount, person, teams, identities, invitations)
CORE_CODEC_RECORD(client_core::account::SignedIn, session_id, account, created)
CORE_CODEC_RECORD(client_core::account::SignInCodePreview, name, email)
CORE_CODEC_RECORD(client_core::account::TeamMember, person_id, name, email, color, owner)
CORE_CODEC_RECORD(client_core::account::PendingInvitation, id, email, expires_at_ms)
CORE_CODEC_RECORD(client_core::account::TeamLink, enabled, url)
CORE_CODEC_RECORD(client_core::account::TeamPeople, members, invitations, link)
CORE_CODEC_RECORD(client_core::account::InvitationPreview, team_id, team_name, team_color, inviter_name,
                  expires_at_ms)
CORE_CODEC_RECORD(client_core::account::DeviceSession, session_id, device_name, device_model, last_seen_at_ms,
                  current)
CORE_CODEC_RECORD(client_core::account::TeamNotes, team_id, name, notes)
CORE_CODEC_RECORD(client_core::account::DeletionPreview, personal_notes, deleted_teams, kept_teams,
                  blocking_teams)

namespace client_core::core_export::codec {

// Case number, then the case's one field where it has one.
template <>
struct Codec<account::AccountError> {
    using E = account::AccountError;
    static void write(Writer& w, const E& e) {
        w.case_number(static_cast<std::int32_t>(e.kind()));
        switch (e.kind()) {
            case E::Kind::Unauthorized:
                put(w, e.reason());
                break;
            case E::Kind::Rejected:
                w.u16(e.status());
                break;
            case E::Kind::Limited:
                w.u64(e.retry_after_secs());
                break;
            case E::Kind::Unreachable:
            case E::Kind::ProviderUnavailable:
                break;
        }
    }
    static E read(Reader& r) {
        std::int32_t number = r.case_number();
        switch (number) {
            case 1:
                return E::unreachable();
            case 2:
                return E::unauthorized(get<sync::api::EndReason>(r));
            case 3:
                return E::provider_unavailable();
            case 4:
                return E::rejected(r.u16());
            case 5:
                return E::limited(r.u64());
            default:
                r.bad_case("AccountError", number);
        }
    }
};

}  // namespace client_core::core_export::codec
