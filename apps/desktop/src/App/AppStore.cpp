// The root's store, compiled once: its action tree is large.
#include "App/AppFeature.hpp"

template class feature::detail::StoreCore<AppFeature>;
template class feature::Store<AppFeature>;
