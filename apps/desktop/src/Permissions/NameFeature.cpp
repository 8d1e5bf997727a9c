#include "Permissions/NameFeature.hpp"

feature::Effect<NameFeature::Action> NameFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
