#include "RootFixture.hpp"

template class feature::TestStore<AppFeature>;
