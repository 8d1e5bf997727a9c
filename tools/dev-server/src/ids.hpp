// Identifiers as a server compares them: a UUID text matches in either letter case, anything else exactly.
#pragma once

#include <string>
#include <string_view>

namespace dev_server {

// The key of an identifier: each '/'-separated part that is a hyphenated UUID text in lower case, the rest
// as it stands ("0A1B…/0c2d…" and "0a1b…/0C2D…" give one key).
std::string canonical_id(std::string_view id);
bool same_id(std::string_view a, std::string_view b);

}  // namespace dev_server
