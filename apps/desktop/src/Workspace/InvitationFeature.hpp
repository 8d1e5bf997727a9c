// The invitation sheet: the signed-in person accepts or declines one invitation to join a team, from a
// link or listed on their account; the root feature hears the outcome through delegate actions.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"
#include "SyncRecords.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <QUuid>

#include <optional>
#include <string>
#include <utility>
#include <variant>

struct InvitationFeature {
    template <class T>
    using Result = std::variant<T, client_core::AccountError>;

    struct State {
        Invitation invitation;
        client_core::Session session;
        bool isWorking = false;  // an accept or decline call is in flight
        std::optional<std::string> error;

        State(Invitation invitation, client_core::Session session)
            : invitation(std::move(invitation)), session(std::move(session)) {}

        FEATURE_FIELDS(State, invitation, session, isWorking, error)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        // The person joined the team the server returned.
        struct Accepted {
            Invitation invitation;
            Team team;
            bool operator==(const Accepted&) const = default;
        };
        // Declined, or already gone when declining: the invitation's id.
        struct Declined {
            QUuid invitation;
            bool operator==(const Declined&) const = default;
        };
        // Accepting found the invitation gone.
        struct Gone {
            QUuid invitation;
            bool operator==(const Gone&) const = default;
        };
        struct SessionEnded {
            client_core::EndReason reason;
            bool operator==(const SessionEnded&) const = default;
        };
        std::variant<Accepted, Declined, Gone, SessionEnded> action;
        bool operator==(const Delegate&) const = default;
    };

    struct AcceptFinished {
        Result<Team> result;
        bool operator==(const AcceptFinished&) const = default;
    };
    // No error: declined.
    struct DeclineFinished {
        std::optional<client_core::AccountError> error;
        bool operator==(const DeclineFinished&) const = default;
    };
    struct AcceptTapped {
        bool operator==(const AcceptTapped&) const = default;
    };
    struct DeclineTapped {
        bool operator==(const DeclineTapped&) const = default;
    };
    using Action = std::variant<AcceptFinished, DeclineFinished, Delegate, AcceptTapped, DeclineTapped>;

    feature::Effect<Action> reduce(State& state, const Action& action);
};
