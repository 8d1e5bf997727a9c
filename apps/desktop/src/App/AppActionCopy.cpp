// The root action's copy, compiled once for every file that passes one along.
#include "App/AppFeature.hpp"

FEATURE_CASES_DEFINE_COPY(AppFeature::Action, Action);
