// The team settings page: one shared team's name and colour, its people and pending invitations, its
// invitation link, and leaving or deleting the team.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"
#include "SyncRecords.hpp"

#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct TeamSettingsFeature {
    template <class T>
    using Result = std::variant<T, client_core::AccountError>;

    // A people call in flight, marking its row or control busy.
    struct PeopleCall {
        // Sending the typed invitations.
        struct Invite {
            friend auto operator<=>(const Invite&, const Invite&) = default;
        };
        // Resending or cancelling a pending invitation.
        struct Invitation {
            std::string id;
            friend auto operator<=>(const Invitation&, const Invitation&) = default;
        };
        // Switching the link, or making a new one.
        struct Link {
            friend auto operator<=>(const Link&, const Link&) = default;
        };
        // Changing a member's role or removing the member.
        struct Member {
            QUuid person;
            friend bool operator==(const Member&, const Member&) = default;
            friend bool operator<(const Member& a, const Member& b) { return a.person < b.person; }
        };
        std::variant<Invite, Invitation, Link, Member> value;

        static PeopleCall invite() { return {Invite{}}; }
        static PeopleCall invitation(std::string id) { return {Invitation{std::move(id)}}; }
        static PeopleCall link() { return {Link{}}; }
        static PeopleCall member(const QUuid& person) { return {Member{person}}; }

        friend bool operator==(const PeopleCall&, const PeopleCall&) = default;
        friend bool operator<(const PeopleCall& a, const PeopleCall& b) { return a.value < b.value; }
    };

    struct State {
        Team team;
        client_core::Session session;  // constant
        std::int64_t folderCount = 0;
        std::string name;
        std::uint32_t color = 0;                    // 0xRRGGBB
        std::optional<std::uint32_t> pendingColor;  // picked while a team call ran
        std::string inviteEmails;
        std::optional<client_core::TeamLink> link;  // none until the people are loaded
        std::optional<std::string> peopleError;
        std::set<PeopleCall> peopleCalls;
        bool isConfirmingDelete = false;
        bool leaveBlocked = false;  // refused as the team's only owner
        bool isWorking = false;     // rename or recolour, leave, delete
        std::optional<std::string> error;

        // `name` and `color` from the team.
        State(Team team, client_core::Session session, std::int64_t folderCount);

        FEATURE_FIELDS(State, team, session, folderCount, name, color, pendingColor, inviteEmails, link,
                       peopleError, peopleCalls, isConfirmingDelete, leaveBlocked, isWorking, error)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        struct Updated {
            Team team;
            bool operator==(const Updated&) const = default;
        };
        struct Left {
            QUuid team;
            bool operator==(const Left&) const = default;
        };
        struct Deleted {
            QUuid team;
            bool operator==(const Deleted&) const = default;
        };
        struct SessionEnded {
            client_core::EndReason reason;
            bool operator==(const SessionEnded&) const = default;
        };
        std::variant<Updated, Left, Deleted, SessionEnded> action;
        bool operator==(const Delegate&) const = default;
    };

    // The name field's or the invite field's write.
    struct Binding {
        struct SetName {
            std::string value;
            bool operator==(const SetName&) const = default;
        };
        struct SetInviteEmails {
            std::string value;
            bool operator==(const SetInviteEmails&) const = default;
        };
        std::variant<SetName, SetInviteEmails> change;
        bool operator==(const Binding&) const = default;
    };
    // The page appeared.
    struct Task {
        bool operator==(const Task&) const = default;
    };
    struct PeopleLoaded {
        Result<client_core::TeamPeople> result;
        bool operator==(const PeopleLoaded&) const = default;
    };
    struct NameSubmitted {
        bool operator==(const NameSubmitted&) const = default;
    };
    struct ColorPicked {
        std::uint32_t color = 0;
        bool operator==(const ColorPicked&) const = default;
    };
    // The answer to a rename or recolour.
    struct UpdateFinished {
        Result<Team> result;
        bool operator==(const UpdateFinished&) const = default;
    };
    struct InviteTapped {
        bool operator==(const InviteTapped&) const = default;
    };
    struct Invited {
        Result<std::vector<client_core::PendingInvitation>> result;
        bool operator==(const Invited&) const = default;
    };
    struct ResendTapped {
        std::string invitation;
        bool operator==(const ResendTapped&) const = default;
    };
    struct Resent {
        std::string invitation;
        Result<client_core::PendingInvitation> result;
        bool operator==(const Resent&) const = default;
    };
    struct CancelInviteTapped {
        std::string invitation;
        bool operator==(const CancelInviteTapped&) const = default;
    };
    // No error: done.
    struct InviteCanceled {
        std::string invitation;
        std::optional<client_core::AccountError> error;
        bool operator==(const InviteCanceled&) const = default;
    };
    struct RoleChanged {
        QUuid person;
        Role role = Role::member;
        bool operator==(const RoleChanged&) const = default;
    };
    struct RoleSet {
        QUuid person;
        Role role = Role::member;
        std::optional<client_core::AccountError> error;
        bool operator==(const RoleSet&) const = default;
    };
    struct RemoveTapped {
        QUuid person;
        bool operator==(const RemoveTapped&) const = default;
    };
    struct MemberRemoved {
        QUuid person;
        std::optional<client_core::AccountError> error;
        bool operator==(const MemberRemoved&) const = default;
    };
    struct LinkToggled {
        bool on = false;
        bool operator==(const LinkToggled&) const = default;
    };
    struct CopyLinkTapped {
        bool operator==(const CopyLinkTapped&) const = default;
    };
    struct RotateLinkTapped {
        bool operator==(const RotateLinkTapped&) const = default;
    };
    struct LinkUpdated {
        Result<client_core::TeamLink> result;
        bool operator==(const LinkUpdated&) const = default;
    };
    struct LeaveTapped {
        bool operator==(const LeaveTapped&) const = default;
    };
    struct LeaveFinished {
        std::optional<client_core::AccountError> error;
        bool operator==(const LeaveFinished&) const = default;
    };
    struct DeleteTapped {
        bool operator==(const DeleteTapped&) const = default;
    };
    struct DeleteCancelled {
        bool operator==(const DeleteCancelled&) const = default;
    };
    struct DeleteConfirmed {
        bool operator==(const DeleteConfirmed&) const = default;
    };
    struct DeleteFinished {
        std::optional<client_core::AccountError> error;
        bool operator==(const DeleteFinished&) const = default;
    };
    struct BackTapped {
        bool operator==(const BackTapped&) const = default;
    };
    FEATURE_CASES(Action,Binding, Task, PeopleLoaded, NameSubmitted, ColorPicked, UpdateFinished, InviteTapped,
                     Invited, ResendTapped, Resent, CancelInviteTapped, InviteCanceled, RoleChanged, RoleSet,
                     RemoveTapped, MemberRemoved, LinkToggled, CopyLinkTapped, RotateLinkTapped, LinkUpdated,
                     LeaveTapped, LeaveFinished, DeleteTapped, DeleteCancelled, DeleteConfirmed,
                     DeleteFinished, BackTapped, Delegate);

    feature::Effect<Action> reduce(State& state, const Action& action);
};
