// The root's test store: the names and texts of actions in its failures.
#include "RootFixture.hpp"

template std::string feature::TestStore<AppFeature>::nameOf(const Action&) const;
template std::string feature::TestStore<AppFeature>::shown(const Action&) const;
template std::string feature::TestStore<AppFeature>::receivedNames() const;
template std::string feature::caseNameOf<AppFeature::Action>(const AppFeature::Action&);
template std::string feature::show<AppFeature::Action>(const AppFeature::Action&);
