// The root action's move, destruction and assignments, compiled once for every file that passes one along.
#include "App/AppFeature.hpp"

FEATURE_CASES_DEFINE_MOVE(AppFeature::Action, Action)
