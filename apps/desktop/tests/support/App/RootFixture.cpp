// The root's test store, compiled once for every root test file and in two units: its steps and the check of
// each step's state with its per-field diff here, the names and texts of actions in RootFixtureNames.cpp.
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
template void feature::TestStore<AppFeature>::receiveMatching(const std::string&,
                                                              const std::function<bool(const Action&)>&,
                                                              const Mutation&, const feature::Location&);
template void feature::TestStore<AppFeature>::check(const feature::Location&, const std::string&,
                                                    const State&, const State&, const Mutation&);
template bool feature::fieldsEqual<AppFeature::State>(const AppFeature::State&, const AppFeature::State&);
template std::string feature::diff<AppFeature::State>(const AppFeature::State&, const AppFeature::State&);
