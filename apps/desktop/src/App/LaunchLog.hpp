// The application's launch line, to standard error and the systemd journal.
#pragma once

#include <string_view>

namespace pelmoset {

// "pelmoset <version> launching", subsystem "dev.pelmoset.macos", category "app".
void logLaunch(std::string_view version);

}  // namespace pelmoset
