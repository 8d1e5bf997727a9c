// The root's largest templates, compiled once for the root's test files instead of in each file that uses
// them: the state's equality and per-field diff (RootFixture.cpp), and the names and text of an action
// (RootFixtureNames.cpp). Each walks every field or every case of the root and of its children.
#pragma once

#include "App/AppFeature.hpp"

#include <feature/case_path.hpp>
#include <feature/fields.hpp>

#include <string>

extern template bool feature::fieldsEqual<AppFeature::State>(const AppFeature::State&,
                                                             const AppFeature::State&);
extern template std::string feature::diff<AppFeature::State>(const AppFeature::State&,
                                                             const AppFeature::State&);
extern template std::string feature::caseNameOf<AppFeature::Action>(const AppFeature::Action&);
extern template std::string feature::show<AppFeature::Action>(const AppFeature::Action&);
