#include "Workspace/InvitationFeature.hpp"

feature::Effect<InvitationFeature::Action> InvitationFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
