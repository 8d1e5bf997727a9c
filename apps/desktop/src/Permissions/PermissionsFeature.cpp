#include "Permissions/PermissionsFeature.hpp"

feature::Effect<PermissionsFeature::Action> PermissionsFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
