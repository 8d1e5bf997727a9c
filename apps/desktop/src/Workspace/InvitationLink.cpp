#include "Workspace/InvitationLink.hpp"

namespace InvitationLink {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a "%" without two hexadecimal digits makes the text invalid, as a URL parser has it.
std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> token(std::string_view url) {
    constexpr std::string_view prefix = "pelmoset://";
    if (url.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view rest = url.substr(prefix.size());
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    // The authority runs to the first "/" or "?"; the host follows any user information and precedes any
    // port.
    const std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        authority = authority.substr(0, colon);
    }
    if (authority != "invite") return std::nullopt;
    if (authorityEnd == std::string_view::npos) return std::nullopt;
    const std::size_t queryStart = rest.find('?', authorityEnd);
    if (queryStart == std::string_view::npos) return std::nullopt;
    std::string_view query = rest.substr(queryStart + 1);
    std::optional<std::string_view> value;
    bool found = false;
    while (!found) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const std::size_t equals = item.find('=');
        const auto name = decoded(item.substr(0, equals));
        if (!name) return std::nullopt;
        if (*name == "token") {
            found = true;
            if (equals != std::string_view::npos) value = item.substr(equals + 1);
        }
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    if (!found || !value || value->empty()) return std::nullopt;
    auto text = decoded(*value);
    // A NUL would cut the token short at the core's C interface.
    if (!text || text->empty() || text->find('\0') != std::string::npos) return std::nullopt;
    return text;
}

}  // namespace InvitationLink
