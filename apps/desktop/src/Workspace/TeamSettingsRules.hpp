// Rules the team pages share: who is the team's only owner, the text a failed account call shows, and how
// the invite field's text is cut into addresses.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace TeamSettingsRules {

// The person owns the team and fewer than two of its loaded members are owners (none loaded counts).
bool isOnlyOwner(const Team& team);
// Exactly one member of the loaded list is an owner: that owner is neither demoted nor removed.
bool hasOneOwner(const Team& team);

// "No connection to the server. Try again." when unreachable, else "That didn't work. Try again.".
std::string userMessage(const client_core::AccountError& error);

// The invite text cut at every comma, space and line feed, empty pieces dropped, order kept.
std::vector<std::string> inviteTextPieces(std::string_view text);
// The addresses to invite: each piece trimmed of spaces and tabs and lower-cased, kept when it holds "@",
// is not a member's or pending address as held, and was not kept already.
std::vector<std::string> invitationAddresses(std::string_view text, const Team& team);

}  // namespace TeamSettingsRules
