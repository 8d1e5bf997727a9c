// The root store as the views see it: they read its state and send its actions.
#pragma once

#include "App/AppFeature.hpp"

#include <feature/store.hpp>

using RootViewStore = feature::ViewStore<AppFeature::State, AppFeature::Action>;
