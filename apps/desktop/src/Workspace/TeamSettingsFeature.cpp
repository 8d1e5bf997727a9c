#include "Workspace/TeamSettingsFeature.hpp"

#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Design/PasteboardClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/Names.hpp"
#include "Workspace/TeamSettingsRules.hpp"

#include <feature/attempt.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <algorithm>
#include <utility>

FEATURE_CASES_DEFINE(TeamSettingsFeature::Action, Action);

namespace {

using Feature = TeamSettingsFeature;
using Action = Feature::Action;
using State = Feature::State;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using PeopleCall = Feature::PeopleCall;
using AccountError = client_core::AccountError;
using feature::Task;
using namespace TeamSettingsRules;

const Log::Logger& teamSettingsFeatureLog() {
    static const Log::Logger logger("teams");
    return logger;
}

std::string upper(const QUuid& id) {
    return Identifiers::upper(id);
}

bool isOwner(const State& state) {
    return state.team.myRole == Role::owner;
}

Effect report(Feature::Delegate delegate) {
    return Effect::send(Action(std::move(delegate)));
}

Effect updated(const State& state) {
    return report({Feature::Delegate::Updated{state.team}});
}

Effect endsSession(const AccountError& error) {
    if (error.kind() != AccountError::Kind::Unauthorized) return Effect::none();
    return report({Feature::Delegate::SessionEnded{error.reason()}});
}

// A rename, recolour, leave or delete failed.
Effect teamCallFailed(State& state, const AccountError& error) {
    state.error = userMessage(error);
    return endsSession(error);
}

// A people call or the people load failed.
Effect peopleCallFailed(State& state, const AccountError& error) {
    if (error.kind() == AccountError::Kind::Limited) {
        state.peopleError = Texts::localized("Too many invitations today. Try again tomorrow.");
        return Effect::none();
    }
    state.peopleError = userMessage(error);
    return endsSession(error);
}

// A refused role change or removal: 409 means the team would have no owner.
Effect memberCallFailed(State& state, const AccountError& error) {
    if (error.kind() == AccountError::Kind::Rejected && error.status() == 409) {
        static const std::string text = Texts::localized("The team needs at least one owner.");
        state.peopleError = text;
        return Effect::none();
    }
    return peopleCallFailed(state, error);
}

// Runs `call` (which logs its own success) and sends `answer` of its outcome.
template <class T, class Call, class Answer>
Effect callAnswering(Call call, Answer answer) {
    return Effect::run([call = std::move(call), answer = std::move(answer)](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        if constexpr (std::is_void_v<T>) {
            failure = co_await feature::attempt<AccountError>(call());
            send(answer(failure));
        } else {
            std::optional<T> value;
            failure = co_await feature::attempt<AccountError>(value, call());
            if (value) {
                send(answer(std::variant<T, AccountError>(std::move(*value))));
            } else {
                send(answer(std::variant<T, AccountError>(*failure)));
            }
        }
    });
}

Effect startUpdate(const State& state, std::optional<std::string> name, std::optional<std::uint32_t> color) {
    return callAnswering<Team>(
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id, name,
         color]() -> Task<Team> {
            Team answered = co_await client.updateTeam(session, team, name, color);
            teamSettingsFeatureLog().info("team {} updated, name changed: {}, color changed: {}",
                                          Log::pub(upper(team)), Log::pub(name.has_value()),
                                          Log::pub(color.has_value()));
            co_return answered;
        },
        [](Feature::Result<Team> result) { return Action(Feature::UpdateFinished{std::move(result)}); });
}

// Marks the call, clears the people error and runs it; nothing while the same marker is in flight.
template <class T, class Call, class Answer>
Effect startPeopleCall(State& state, PeopleCall marker, Call call, Answer answer) {
    if (state.peopleCalls.count(marker)) return Effect::none();
    auto calls = state.peopleCalls;
    calls.insert(std::move(marker));
    state.peopleCalls = std::move(calls);
    state.peopleError.reset();
    return callAnswering<T>(std::move(call), std::move(answer));
}

void finishPeopleCall(State& state, const PeopleCall& marker) {
    if (!state.peopleCalls.count(marker)) return;
    auto calls = state.peopleCalls;
    calls.erase(marker);
    state.peopleCalls = std::move(calls);
}

PendingInvite pendingInvite(const client_core::PendingInvitation& invitation) {
    return {invitation.id, Texts::nfc(invitation.email),
            feature::Date{static_cast<double>(invitation.expires_at_ms) / 1000.0}};
}

// Replaces the row with the invitation's id in place, or appends it.
void putPending(Team& team, const client_core::PendingInvitation& invitation) {
    PendingInvite row = pendingInvite(invitation);
    auto at = std::find_if(team.pending.begin(), team.pending.end(),
                           [&](const PendingInvite& p) { return p.id == row.id; });
    if (at != team.pending.end()) {
        *at = std::move(row);
    } else {
        team.pending.push_back(std::move(row));
    }
}

const Member* member(const Team& team, const QUuid& id) {
    auto at =
        std::find_if(team.members.begin(), team.members.end(), [&](const Member& m) { return m.id == id; });
    return at == team.members.end() ? nullptr : &*at;
}

void clearLeaveBlockedUnlessOnlyOwner(State& state) {
    if (!isOnlyOwner(state.team)) state.leaveBlocked = false;
}

Effect mergePeople(State& state, const client_core::TeamPeople& people) {
    const Team before = state.team;
    std::optional<QUuid> me;
    for (const Member& m : state.team.members) {
        if (m.isMe) {
            me = m.id;
            break;
        }
    }
    Team team = state.team;
    team.members.clear();
    for (const auto& remote : people.members) {
        auto converted = Member::from(remote, me);
        if (!converted || member(team, converted->id)) continue;
        team.members.push_back(std::move(*converted));
    }
    for (const Member& m : team.members) {
        if (m.isMe) team.myRole = m.role;
    }
    team.pending.clear();
    for (const auto& invitation : people.invitations) {
        const bool seen = std::any_of(team.pending.begin(), team.pending.end(),
                                      [&](const PendingInvite& p) { return p.id == invitation.id; });
        if (!seen) team.pending.push_back(pendingInvite(invitation));
    }
    state.team = std::move(team);
    state.link = people.link;
    clearLeaveBlockedUnlessOnlyOwner(state);
    return state.team == before ? Effect::none() : updated(state);
}

std::string trimmedName(const std::string& text) {
    return Names::trimmed(text);
}

Effect colorPicked(State& state, std::uint32_t color) {
    if (state.isWorking) {
        state.color = color;
        state.pendingColor = color;
        return Effect::none();
    }
    if (color == state.team.color) return Effect::none();
    state.color = color;
    state.isWorking = true;
    state.error.reset();
    return startUpdate(state, std::nullopt, color);
}

Effect updateFinished(State& state, const Feature::UpdateFinished& finished) {
    state.isWorking = false;
    if (const auto* error = std::get_if<AccountError>(&finished.result)) {
        state.pendingColor.reset();
        state.name = state.team.name;
        state.color = state.team.color;
        return teamCallFailed(state, *error);
    }
    const Team& answered = feature::getOfTwo<Team>(finished.result);
    state.team.name = answered.name;
    state.team.color = answered.color;
    state.name = answered.name;
    const std::optional<std::uint32_t> pending = state.pendingColor;
    state.pendingColor.reset();
    state.color = pending.value_or(answered.color);
    if (pending && *pending != answered.color) {
        state.isWorking = true;
        state.error.reset();
        return Effect::concatenate(updated(state), startUpdate(state, std::nullopt, *pending));
    }
    return updated(state);
}

Effect rename(State& state) {
    const std::string name = trimmedName(state.name);
    if (name.empty()) {
        state.name = state.team.name;
        return Effect::none();
    }
    if (name == state.team.name) return Effect::none();
    state.isWorking = true;
    state.error.reset();
    return startUpdate(state, name, std::nullopt);
}

Effect invite(State& state) {
    std::vector<std::string> addresses = invitationAddresses(state.inviteEmails, state.team);
    if (addresses.empty()) {
        state.inviteEmails.clear();
        return Effect::none();
    }
    return startPeopleCall<std::vector<client_core::PendingInvitation>>(
        state, PeopleCall::invite(),
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id,
         addresses]() -> Task<std::vector<client_core::PendingInvitation>> {
            auto sent = co_await client.invite(session, team, addresses);
            teamSettingsFeatureLog().info("{} of {} invitations sent for team {}", Log::pub(sent.size()),
                                          Log::pub(addresses.size()), Log::pub(upper(team)));
            co_return sent;
        },
        [](Feature::Result<std::vector<client_core::PendingInvitation>> result) {
            return Action(Feature::Invited{std::move(result)});
        });
}

Effect roleChanged(State& state, const Feature::RoleChanged& changed) {
    const Member* target = member(state.team, changed.person);
    if (!target || target->role == changed.role) return Effect::none();
    if (target->role == Role::owner && changed.role == Role::member && hasOneOwner(state.team)) {
        return Effect::none();
    }
    const bool owner = changed.role == Role::owner;
    return startPeopleCall<void>(
        state, PeopleCall::member(changed.person),
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id,
         person = Identifiers::lower(changed.person), owner]() -> Task<void> {
            co_await client.setRole(session, team, person, owner);
            teamSettingsFeatureLog().info("person {} is now {} of team {}", Log::pub(person),
                                          Log::pub(std::string_view(owner ? "owner" : "member")),
                                          Log::pub(upper(team)));
        },
        [person = changed.person, role = changed.role](std::optional<AccountError> error) {
            return Action(Feature::RoleSet{person, role, error});
        });
}

Effect roleSet(State& state, const Feature::RoleSet& set) {
    finishPeopleCall(state, PeopleCall::member(set.person));
    if (set.error) return memberCallFailed(state, *set.error);
    if (!member(state.team, set.person)) return Effect::none();
    Team team = state.team;
    for (Member& m : team.members) {
        if (m.id != set.person) continue;
        m.role = set.role;
        if (m.isMe) team.myRole = set.role;
    }
    state.team = std::move(team);
    clearLeaveBlockedUnlessOnlyOwner(state);
    return updated(state);
}

Effect removeTapped(State& state, const QUuid& person) {
    const Member* target = member(state.team, person);
    if (!target || target->isMe) return Effect::none();
    if (target->role == Role::owner && hasOneOwner(state.team)) return Effect::none();
    return startPeopleCall<void>(
        state, PeopleCall::member(person),
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id,
         id = Identifiers::lower(person)]() -> Task<void> {
            co_await client.removeMember(session, team, id);
            teamSettingsFeatureLog().info("person {} removed from team {}", Log::pub(id),
                                          Log::pub(upper(team)));
        },
        [person](std::optional<AccountError> error) {
            return Action(Feature::MemberRemoved{person, error});
        });
}

Effect memberRemoved(State& state, const Feature::MemberRemoved& removed) {
    finishPeopleCall(state, PeopleCall::member(removed.person));
    if (removed.error) return memberCallFailed(state, *removed.error);
    Team team = state.team;
    std::erase_if(team.members, [&](const Member& m) { return m.id == removed.person; });
    state.team = std::move(team);
    clearLeaveBlockedUnlessOnlyOwner(state);
    return updated(state);
}

Effect linkCall(State& state, std::optional<bool> enable) {
    return startPeopleCall<client_core::TeamLink>(
        state, PeopleCall::link(),
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id,
         enable]() -> Task<client_core::TeamLink> {
            if (enable) {
                client_core::TeamLink link = co_await client.setTeamLink(session, team, *enable);
                teamSettingsFeatureLog().info("invite link of team {} enabled: {}", Log::pub(upper(team)),
                                              Log::pub(*enable));
                co_return link;
            }
            client_core::TeamLink link = co_await client.rotateTeamLink(session, team);
            teamSettingsFeatureLog().info("invite link of team {} rotated", Log::pub(upper(team)));
            co_return link;
        },
        [](Feature::Result<client_core::TeamLink> result) {
            return Action(Feature::LinkUpdated{std::move(result)});
        });
}

Effect invitationCall(State& state, const std::string& id, bool resend) {
    auto client = feature::dependency<AccountClient>();
    if (resend) {
        return startPeopleCall<client_core::PendingInvitation>(
            state, PeopleCall::invitation(id),
            [client, session = state.session, team = state.team.id,
             id]() -> Task<client_core::PendingInvitation> {
                client_core::PendingInvitation renewed = co_await client.resendInvitation(session, team, id);
                teamSettingsFeatureLog().info("invitation {} resent", Log::pub(id));
                co_return renewed;
            },
            [id](Feature::Result<client_core::PendingInvitation> result) {
                return Action(Feature::Resent{id, std::move(result)});
            });
    }
    return startPeopleCall<void>(
        state, PeopleCall::invitation(id),
        [client, session = state.session, team = state.team.id, id]() -> Task<void> {
            co_await client.cancelInvitation(session, team, id);
            teamSettingsFeatureLog().info("invitation {} cancelled", Log::pub(id));
        },
        [id](std::optional<AccountError> error) {
            return Action(Feature::InviteCanceled{id, error});
        });
}

Effect teamCall(State& state, bool leave) {
    state.isWorking = true;
    state.error.reset();
    return callAnswering<void>(
        [client = feature::dependency<AccountClient>(), session = state.session, team = state.team.id,
         leave]() -> Task<void> {
            if (leave) {
                co_await client.leaveTeam(session, team);
                teamSettingsFeatureLog().info("left team {}", Log::pub(upper(team)));
            } else {
                co_await client.deleteTeam(session, team);
                teamSettingsFeatureLog().info("team {} deleted", Log::pub(upper(team)));
            }
        },
        [leave](std::optional<AccountError> error) {
            return leave ? Action(Feature::LeaveFinished{error}) : Action(Feature::DeleteFinished{error});
        });
}

}  // namespace

TeamSettingsFeature::State::State(Team team, client_core::Session session, std::int64_t folderCount)
    : team(std::move(team)), session(std::move(session)), folderCount(folderCount) {
    name = this->team.name;
    color = this->team.color;
}

feature::Effect<TeamSettingsFeature::Action> TeamSettingsFeature::reduce(State& state, const Action& action) {
    if (const auto* binding = std::get_if<Binding>(&action)) {
        if (const auto* set = std::get_if<Binding::SetName>(&binding->change)) {
            if (state.name != set->value) state.name = set->value;
            if (!isOwner(state) && state.name != state.team.name) state.name = state.team.name;
        } else {
            const auto& emails = feature::getOfTwo<Binding::SetInviteEmails>(binding->change);
            if (state.inviteEmails != emails.value) state.inviteEmails = emails.value;
        }
        return Effect::none();
    }
    if (std::holds_alternative<Task>(action)) {
        return callAnswering<client_core::TeamPeople>(
            [client = feature::dependency<AccountClient>(), session = state.session,
             team = state.team.id]() -> feature::Task<client_core::TeamPeople> {
                client_core::TeamPeople people = co_await client.teamPeople(session, team);
                co_return people;
            },
            [](Result<client_core::TeamPeople> result) { return Action(PeopleLoaded{std::move(result)}); });
    }
    if (const auto* loaded = std::get_if<PeopleLoaded>(&action)) {
        if (const auto* error = std::get_if<AccountError>(&loaded->result))
            return peopleCallFailed(state, *error);
        return mergePeople(state, feature::getOfTwo<client_core::TeamPeople>(loaded->result));
    }
    if (std::holds_alternative<NameSubmitted>(action)) {
        if (!isOwner(state) || state.isWorking) return Effect::none();
        return rename(state);
    }
    if (const auto* picked = std::get_if<ColorPicked>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return colorPicked(state, picked->color);
    }
    if (const auto* finished = std::get_if<UpdateFinished>(&action)) return updateFinished(state, *finished);
    if (std::holds_alternative<InviteTapped>(action)) {
        if (!isOwner(state)) return Effect::none();
        return invite(state);
    }
    if (const auto* invited = std::get_if<Invited>(&action)) {
        finishPeopleCall(state, PeopleCall::invite());
        if (const auto* error = std::get_if<AccountError>(&invited->result))
            return peopleCallFailed(state, *error);
        state.inviteEmails.clear();
        Team team = state.team;
        for (const auto& invitation :
             feature::getOfTwo<std::vector<client_core::PendingInvitation>>(invited->result)) {
            putPending(team, invitation);
        }
        state.team = std::move(team);
        return Effect::none();
    }
    if (const auto* tapped = std::get_if<ResendTapped>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return invitationCall(state, tapped->invitation, true);
    }
    if (const auto* resent = std::get_if<Resent>(&action)) {
        finishPeopleCall(state, PeopleCall::invitation(resent->invitation));
        if (const auto* error = std::get_if<AccountError>(&resent->result))
            return peopleCallFailed(state, *error);
        Team team = state.team;
        putPending(team, feature::getOfTwo<client_core::PendingInvitation>(resent->result));
        state.team = std::move(team);
        return Effect::none();
    }
    if (const auto* tapped = std::get_if<CancelInviteTapped>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return invitationCall(state, tapped->invitation, false);
    }
    if (const auto* canceled = std::get_if<InviteCanceled>(&action)) {
        finishPeopleCall(state, PeopleCall::invitation(canceled->invitation));
        if (canceled->error) return peopleCallFailed(state, *canceled->error);
        Team team = state.team;
        std::erase_if(team.pending, [&](const PendingInvite& p) { return p.id == canceled->invitation; });
        state.team = std::move(team);
        return Effect::none();
    }
    if (const auto* changed = std::get_if<RoleChanged>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return roleChanged(state, *changed);
    }
    if (const auto* set = std::get_if<RoleSet>(&action)) return roleSet(state, *set);
    if (const auto* tapped = std::get_if<RemoveTapped>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return removeTapped(state, tapped->person);
    }
    if (const auto* removed = std::get_if<MemberRemoved>(&action)) return memberRemoved(state, *removed);
    if (const auto* toggled = std::get_if<LinkToggled>(&action)) {
        if (!isOwner(state)) return Effect::none();
        return linkCall(state, toggled->on);
    }
    if (std::holds_alternative<CopyLinkTapped>(action)) {
        if (!isOwner(state) || !state.link || !state.link->enabled) return Effect::none();
        return Effect::run([pasteboard = feature::dependency<PasteboardClient>(),
                            url = QString::fromStdString(state.link->url)](Send) -> feature::Task<void> {
            pasteboard.copy(url);
            co_return;
        });
    }
    if (std::holds_alternative<RotateLinkTapped>(action)) {
        if (!isOwner(state)) return Effect::none();
        return linkCall(state, std::nullopt);
    }
    if (const auto* linkUpdated = std::get_if<LinkUpdated>(&action)) {
        finishPeopleCall(state, PeopleCall::link());
        if (const auto* error = std::get_if<AccountError>(&linkUpdated->result)) {
            return peopleCallFailed(state, *error);
        }
        state.link = feature::getOfTwo<client_core::TeamLink>(linkUpdated->result);
        return Effect::none();
    }
    if (std::holds_alternative<LeaveTapped>(action)) {
        if (state.isWorking) return Effect::none();
        return teamCall(state, true);
    }
    if (const auto* finished = std::get_if<LeaveFinished>(&action)) {
        state.isWorking = false;
        if (!finished->error) return report({Delegate::Left{state.team.id}});
        if (finished->error->kind() == AccountError::Kind::Rejected && finished->error->status() == 409) {
            state.leaveBlocked = true;
            return Effect::none();
        }
        return teamCallFailed(state, *finished->error);
    }
    if (std::holds_alternative<DeleteTapped>(action)) {
        if (isOwner(state)) state.isConfirmingDelete = true;
        return Effect::none();
    }
    if (std::holds_alternative<DeleteCancelled>(action)) {
        state.isConfirmingDelete = false;
        return Effect::none();
    }
    if (std::holds_alternative<DeleteConfirmed>(action)) {
        if (!isOwner(state) || state.isWorking) return Effect::none();
        state.isConfirmingDelete = false;
        return teamCall(state, false);
    }
    if (const auto* finished = std::get_if<DeleteFinished>(&action)) {
        state.isWorking = false;
        if (!finished->error) return report({Delegate::Deleted{state.team.id}});
        return teamCallFailed(state, *finished->error);
    }
    if (std::holds_alternative<BackTapped>(action)) {
        return Effect::run([dismiss = feature::dependencies().dismiss](Send) -> feature::Task<void> {
            dismiss();
            co_return;
        });
    }
    return Effect::none();  // delegate
}
