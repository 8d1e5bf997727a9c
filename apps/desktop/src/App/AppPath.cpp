#include "App/AppPath.hpp"

#include "feature/compose.hpp"

AppPath::CaseScope AppPath::scope(const feature::ViewStore<State, Action>& page) {
    const State* now = page.state();
    if (now && std::holds_alternative<TeamSettingsPage>(*now)) {
        return TeamSettingsStore{page.scopeCase<TeamSettingsPage, TeamSettingsAction>()};
    }
    if (now && std::holds_alternative<AccountPage>(*now)) {
        return AccountStore{page.scopeCase<AccountPage, AccountAction>()};
    }
    if (now && std::holds_alternative<PermissionsPage>(*now)) {
        return PermissionsStore{page.scopeCase<PermissionsPage, PermissionsAction>()};
    }
    return MeetingStore{page.scopeCase<MeetingPage, MeetingAction>()};
}

feature::Effect<AppPath::Action> AppPath::reduce(State& state, const Action& action) {
    return feature::Compose(state, action)
        .caseLet<MeetingPage, MeetingAction>(MeetingFeature{})
        .caseLet<TeamSettingsPage, TeamSettingsAction>(TeamSettingsFeature{})
        .caseLet<AccountPage, AccountAction>(AccountFeature{})
        .caseLet<PermissionsPage, PermissionsAction>(PermissionsFeature{})
        .done();
}
