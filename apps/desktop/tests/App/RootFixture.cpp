// The root's test store, compiled once for every root test file and in three units: its steps here, the
// state check with its per-field diff in RootFixtureCheck.cpp, the names and texts of actions in
// RootFixtureNames.cpp.
#include "RootFixture.hpp"

template feature::TestStore<AppFeature>::TestStore(State, AppFeature,
                                                   std::function<void(feature::DependencyValues&)>);
template feature::TestStore<AppFeature>::~TestStore();
template const AppFeature::State& feature::TestStore<AppFeature>::state() const;
template std::size_t feature::TestStore<AppFeature>::runningEffects() const;
template void feature::TestStore<AppFeature>::settle();
template void feature::TestStore<AppFeature>::send(Action, Mutation, feature::Location);
template void feature::TestStore<AppFeature>::skipReceivedActions();
template void feature::TestStore<AppFeature>::skipInFlightEffects();
template void feature::TestStore<AppFeature>::finish(feature::Location);
