// The root's test store: the check of a step's state against the expected one, with its per-field diff.
#include "RootFixture.hpp"

template void feature::TestStore<AppFeature>::check(const feature::Location&, const std::string&,
                                                    const State&, const State&, const Mutation&);
template bool feature::fieldsEqual<AppFeature::State>(const AppFeature::State&, const AppFeature::State&);
template std::string feature::diff<AppFeature::State>(const AppFeature::State&, const AppFeature::State&);
