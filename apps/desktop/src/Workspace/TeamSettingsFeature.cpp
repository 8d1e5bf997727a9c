#include "Workspace/TeamSettingsFeature.hpp"

TeamSettingsFeature::State::State(Team team, client_core::Session session, std::int64_t folderCount)
    : team(std::move(team)), session(std::move(session)), folderCount(folderCount) {
    name = this->team.name;
    color = this->team.color;
}

feature::Effect<TeamSettingsFeature::Action> TeamSettingsFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
