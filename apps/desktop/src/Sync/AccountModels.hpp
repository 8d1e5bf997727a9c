// The signed-in person and their account as the application holds them, the computers signed in to it,
// and the conversions from and to the core's account records.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"
#include "StoreRecords.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Person {
    QUuid id;
    std::string name;
    std::string email;
    std::uint32_t color = 0;

    // The first characters (with their combining marks) of the first two words split at U+0020 only,
    // upper-cased by the full Unicode mapping: "Ana Maria Souza" gives "AM", "ßen" gives "SS".
    static std::string initials(const std::string& name);

    friend bool operator==(const Person&, const Person&) = default;
};

struct Identity {
    client_core::Provider provider = client_core::Provider::Apple;
    std::optional<std::string> email;
    friend bool operator==(const Identity&, const Identity&) = default;
};

struct Account {
    Person person;
    std::vector<Team> teams;
    std::vector<Identity> identities;
    std::vector<Invitation> invitations;

    // None when the person's id or any team's id is no UUID; invitations with a bad id or team id are
    // left out one by one.
    static std::optional<Account> from(const client_core::RemoteAccount& remote);
    // The account cached in the local store with the stored teams, the personal team made up when they
    // lack it; none when a cached id is no UUID.
    static std::optional<Account> from(const client_core::LocalAccount& local,
                                       const std::vector<Team>& teams);
    // The first personal team's id.
    std::optional<QUuid> personalTeamID() const;
    // The record the local store caches, ids lower-case; none without a personal team.
    std::optional<client_core::LocalAccount> localAccount() const;

    friend bool operator==(const Account&, const Account&) = default;
};

struct ComputerSession {
    std::string id;
    std::string name;
    std::string model;
    feature::Date lastSeenAt;
    bool isCurrent = false;

    static ComputerSession from(const client_core::DeviceSession& session);

    friend bool operator==(const ComputerSession&, const ComputerSession&) = default;
};
