// What the name step's feature and view share: the trimmed name and when Continue may be pressed.
#pragma once

#include "Permissions/NameFeature.hpp"

#include <string>

namespace NameStep {

// Without leading and trailing white space and line breaks.
std::string trimmed(const std::string& name);
// A non-blank name and no save under way.
bool canContinue(const NameFeature::State& state);
// The one message of a failed save, in the current locale.
const std::string& failureText();

}  // namespace NameStep
