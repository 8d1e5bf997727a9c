// The handlers' side of the root's dispatch (AppFeature.cpp): each Root* file declares one function per
// action case it owns,
//
//     Effect on(const AppFeature& feature, AppFeature::State& state, const AppFeature::Case& action);
//
// and the dispatch calls the owner's overload for the case. A case whose owner has no overload for it does
// not compile: an action's struct converts to no other.
#pragma once

#include "App/AppFeature.hpp"

#include <feature/fields.hpp>

#define ROOT_HANDLER(Unused, Case)                                                              \
    feature::Effect<AppFeature::Action> on(const AppFeature& feature, AppFeature::State& state, \
                                           const AppFeature::Case& action);
// Declares the handler of each named case in the enclosing namespace.
#define ROOT_HANDLERS(...) FEATURE_FOR_EACH(ROOT_HANDLER, _, __VA_ARGS__)
