#include "Sync/AccountModels.hpp"

#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"

#include <algorithm>

std::string Person::initials(const std::string& name) {
    return initialsOf(name);
}

std::optional<Account> Account::from(const client_core::RemoteAccount& remote) {
    const auto personID = Identifiers::parse(remote.person.id);
    if (!personID) return std::nullopt;
    Account account;
    account.person = Person{*personID, Texts::nfc(remote.person.name), Texts::nfc(remote.person.email),
                            remote.person.color};
    for (const auto& record : remote.teams) {
        auto team = Team::from(record);
        if (!team) return std::nullopt;
        account.teams.push_back(std::move(*team));
    }
    for (const auto& record : remote.invitations) {
        const auto id = Identifiers::parse(record.id);
        const auto teamID = Identifiers::parse(record.team_id);
        if (!id || !teamID) continue;
        account.invitations.push_back(Invitation{
            *id, Team{*teamID, Texts::nfc(record.team_name), record.team_color, Role::member, {}, {}, false},
            Texts::nfc(record.inviter_name), record.inviter_color, Invitation::Source::received(*id),
            feature::Date{static_cast<double>(record.expires_at_ms) / 1000.0}});
    }
    for (const auto& identity : remote.identities) {
        std::optional<std::string> email;
        if (identity.email) email = Texts::nfc(*identity.email);
        account.identities.push_back(Identity{identity.provider, email});
    }
    return account;
}

std::optional<Account> Account::from(const client_core::LocalAccount& local, const std::vector<Team>& teams) {
    const auto personID = Identifiers::parse(local.person_id);
    if (!personID) return std::nullopt;
    const auto personalID = Identifiers::parse(local.personal_team_id);
    if (!personalID) return std::nullopt;
    Account account;
    account.person = Person{*personID, Texts::nfc(local.name), Texts::nfc(local.email), local.color};
    const bool present =
        std::any_of(teams.begin(), teams.end(), [&](const Team& t) { return t.id == *personalID; });
    if (!present) account.teams.push_back(Team::personal(*personalID));
    account.teams.insert(account.teams.end(), teams.begin(), teams.end());
    return account;
}

std::optional<QUuid> Account::personalTeamID() const {
    for (const Team& team : teams) {
        if (team.isPersonal) return team.id;
    }
    return std::nullopt;
}

std::optional<client_core::LocalAccount> Account::localAccount() const {
    const auto personal = personalTeamID();
    if (!personal) return std::nullopt;
    return client_core::LocalAccount{Identifiers::lower(person.id), person.name, person.email, person.color,
                                     Identifiers::lower(*personal)};
}

ComputerSession ComputerSession::from(const client_core::DeviceSession& session) {
    return ComputerSession{
        session.session_id, Texts::nfc(session.device_name), Texts::nfc(session.device_model),
        feature::Date{static_cast<double>(session.last_seen_at_ms) / 1000.0}, session.current};
}
