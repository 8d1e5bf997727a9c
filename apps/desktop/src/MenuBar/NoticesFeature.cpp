#include "MenuBar/NoticesFeature.hpp"

feature::Effect<NoticesFeature::Action> NoticesFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
