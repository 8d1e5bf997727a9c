// The root state's construction, copies, moves, destruction and equality, compiled once for every file that
// passes it along.
#include "App/AppFeature.hpp"

#include <feature/fields.hpp>

AppFeature::State::State() = default;
AppFeature::State::State(const State&) = default;
AppFeature::State::State(State&&) noexcept = default;
AppFeature::State& AppFeature::State::operator=(const State&) = default;
AppFeature::State& AppFeature::State::operator=(State&&) noexcept = default;
AppFeature::State::~State() = default;

FEATURE_FIELDS_EQUALITY(AppFeature::State)
