#include "Workspace/TeamSettingsRules.hpp"

#include "Base/Texts.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>

namespace TeamSettingsRules {

namespace {

std::size_t owners(const Team& team) {
    return static_cast<std::size_t>(std::count_if(team.members.begin(), team.members.end(),
                                                  [](const Member& m) { return m.role == Role::owner; }));
}

std::string lowered(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace

bool isOnlyOwner(const Team& team) {
    return team.myRole == Role::owner && owners(team) < 2;
}

bool hasOneOwner(const Team& team) {
    return owners(team) == 1;
}

std::string userMessage(const client_core::AccountError& error) {
    if (error.kind() == client_core::AccountError::Kind::Unreachable) {
        return Texts::localized("No connection to the server. Try again.");
    }
    return Texts::localized("That didn't work. Try again.");
}

std::vector<std::string> inviteTextPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A carriage return and line feed are one character, which is no line feed.
        const bool lineFeed = c == '\n' && (i == 0 || text[i - 1] != '\r');
        if (c == ',' || c == ' ' || lineFeed) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

std::vector<std::string> invitationAddresses(std::string_view text, const Team& team) {
    std::set<std::string> known;
    for (const Member& member : team.members) known.insert(member.email);
    for (const PendingInvite& invite : team.pending) known.insert(invite.email);
    std::vector<std::string> addresses;
    for (std::string piece : inviteTextPieces(text)) {
        const auto first = piece.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        piece = lowered(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
        if (piece.find('@') == std::string::npos || known.count(piece)) continue;
        if (std::find(addresses.begin(), addresses.end(), piece) != addresses.end()) continue;
        addresses.push_back(std::move(piece));
    }
    return addresses;
}

}  // namespace TeamSettingsRules
