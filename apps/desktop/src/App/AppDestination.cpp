#include "App/AppDestination.hpp"

#include "feature/compose.hpp"

AppDestination::CaseScope AppDestination::scope(const feature::ViewStore<State, Action>& sheet) {
    const State* now = sheet.state();
    if (now && std::holds_alternative<CreateFolderSheet>(*now)) {
        return CreateFolderStore{sheet.scopeCase<CreateFolderSheet, CreateFolderAction>()};
    }
    if (now && std::holds_alternative<EditFolderSheet>(*now)) {
        return EditFolderStore{sheet.scopeCase<EditFolderSheet, EditFolderAction>()};
    }
    if (now && std::holds_alternative<InvitationSheet>(*now)) {
        return InvitationStore{sheet.scopeCase<InvitationSheet, InvitationAction>()};
    }
    return CreateTeamStore{sheet.scopeCase<CreateTeamSheet, CreateTeamAction>()};
}

feature::Effect<AppDestination::Action> AppDestination::reduce(State& state, const Action& action) {
    return feature::Compose(state, action)
        .caseLet<CreateTeamSheet, CreateTeamAction>(NameColorFeature{})
        .caseLet<CreateFolderSheet, CreateFolderAction>(NameColorFeature{})
        .caseLet<EditFolderSheet, EditFolderAction>(NameColorFeature{})
        .caseLet<InvitationSheet, InvitationAction>(InvitationFeature{})
        .done();
}
