#include "Workspace/InvitationFeature.hpp"

#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/TeamSettingsRules.hpp"

#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

namespace {

using Feature = InvitationFeature;
using Action = Feature::Action;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using AccountError = client_core::AccountError;
using feature::Task;

const Log::Logger& log() {
    static const Log::Logger logger("teams");
    return logger;
}

Effect report(Feature::Delegate delegate) {
    return Effect::send(Action(std::move(delegate)));
}

bool isGone(const AccountError& error) {
    return error.kind() == AccountError::Kind::Rejected && error.status() == 404;
}

// The error's text on the sheet; an ended session also goes to the root.
Effect failed(Feature::State& state, const AccountError& error) {
    state.error = TeamSettingsRules::userMessage(error);
    if (error.kind() != AccountError::Kind::Unauthorized) return Effect::none();
    return report({Feature::Delegate::SessionEnded{error.reason()}});
}

Effect acceptEffect(const Feature::State& state) {
    return Effect::run([client = feature::dependency<AccountClient>(), session = state.session,
                        source = state.invitation.source](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        try {
            std::optional<Team> joined;
            if (const auto* token = std::get_if<std::string>(&source.value)) {
                joined = co_await client.acceptInvitation(session, *token);
            } else {
                joined =
                    co_await client.acceptInvitationByID(session, feature::getOfTwo<QUuid>(source.value));
            }
            log().info("invitation to team {} accepted", Log::pub(Identifiers::upper(joined->id)));
            send(Feature::AcceptFinished{std::move(*joined)});
            co_return;
        } catch (const AccountError& error) {
            failure = error;
        }
        send(Feature::AcceptFinished{*failure});
    });
}

Effect declineEffect(const Feature::State& state, const QUuid& id) {
    return Effect::run([client = feature::dependency<AccountClient>(), session = state.session,
                        id](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        try {
            co_await client.declineInvitation(session, id);
            log().info("invitation {} declined", Log::pub(Identifiers::upper(id)));
        } catch (const AccountError& error) {
            failure = error;
        }
        send(Feature::DeclineFinished{failure});
    });
}

}  // namespace

feature::Effect<InvitationFeature::Action> InvitationFeature::reduce(State& state, const Action& action) {
    if (std::holds_alternative<AcceptTapped>(action)) {
        if (state.isWorking) return Effect::none();
        state.isWorking = true;
        state.error.reset();
        return acceptEffect(state);
    }
    if (std::holds_alternative<DeclineTapped>(action)) {
        if (state.isWorking) return Effect::none();
        const auto* received = std::get_if<QUuid>(&state.invitation.source.value);
        if (!received) return report({Delegate::Declined{state.invitation.id}});
        state.isWorking = true;
        state.error.reset();
        return declineEffect(state, *received);
    }
    if (const auto* finished = std::get_if<AcceptFinished>(&action)) {
        state.isWorking = false;
        if (const auto* team = std::get_if<Team>(&finished->result)) {
            return report({Delegate::Accepted{state.invitation, *team}});
        }
        const auto& error = feature::getOfTwo<AccountError>(finished->result);
        if (isGone(error)) return report({Delegate::Gone{state.invitation.id}});
        return failed(state, error);
    }
    if (const auto* finished = std::get_if<DeclineFinished>(&action)) {
        state.isWorking = false;
        if (!finished->error || isGone(*finished->error)) return report({Delegate::Declined{state.invitation.id}});
        return failed(state, *finished->error);
    }
    return Effect::none();  // delegate
}
