// The one rule for the names a person gives: their own, a team's, a folder's, a list's. Every screen that
// saves a name trims it this way before it checks it is not empty.
#pragma once

#include <string>
#include <string_view>

namespace Names {

// The name without the Unicode white space (ICU's White_Space property: spaces, tabs, line breaks, no-break
// and other wide spaces) at either end; inner white space stays. A name of white space only gives "".
std::string trimmed(std::string_view name);

}  // namespace Names
