// The invitation link, pelmoset://invite?token=TOKEN, read from its raw text: the scheme and the host compared
// exactly (no case folding, an encoded host does not match), the first "token" query item only, its value
// percent-decoded with "+" kept. A path, port, user information, fragment and other items are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace InvitationLink {

// The token, or none when the link is no invitation link or its first "token" item is empty or valueless.
std::optional<std::string> token(std::string_view url);

}  // namespace InvitationLink
