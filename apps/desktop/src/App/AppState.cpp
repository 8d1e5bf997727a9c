// The root state's construction, copies, moves and destruction, compiled once for every file that passes it
// along.
#include "App/AppFeature.hpp"

AppFeature::State::State() = default;
AppFeature::State::State(const State&) = default;
AppFeature::State::State(State&&) noexcept = default;
AppFeature::State& AppFeature::State::operator=(const State&) = default;
AppFeature::State& AppFeature::State::operator=(State&&) noexcept = default;
AppFeature::State::~State() = default;
