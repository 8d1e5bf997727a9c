#include "Account/SignInLink.hpp"

#include <cstddef>

namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A character that an address may hold as it is written (RFC 3986's reserved and unreserved characters and
// "%"); a space, a control character or a letter outside ASCII makes the text no address at all.
bool isAddressCharacter(char c) {
    if (isAlpha(c) || isDigit(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':  // unreserved
        case ':':
        case '/':
        case '?':
        case '#':
        case '[':
        case ']':
        case '@':  // gen-delims
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':  // sub-delims
        case '%':
            return true;
        default:
            return false;
    }
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (byte < 0x80) {
            length = 1;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        if (length == 3) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if ((byte == 0xE0 && next < 0xA0) || (byte == 0xED && next >= 0xA0)) return false;
        } else if (length == 4) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if ((byte == 0xF0 && next < 0x90) || (byte == 0xF4 && next >= 0x90)) return false;
        }
        i += length;
    }
    return true;
}

// Decodes "%XX" sequences and nothing else: a "+" stays a "+". None for a broken sequence, for bytes that
// are not UTF-8 and for a NUL.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isValidUtf8(out) || out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

// The query of a sign-in link as written; none when the text is no sign-in link or has no query.
std::optional<std::string_view> signInQuery(std::string_view link) {
    for (char c : link) {
        if (!isAddressCharacter(c)) return std::nullopt;
    }

    // The scheme: a letter, then letters, digits, "+", "-" or ".", up to the first ":". Compared exactly.
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(link[0])) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = link[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    if (link.substr(0, colon) != SignInLink::kScheme) return std::nullopt;

    // The host: only an address with an authority ("//") has one; it is compared as written, not decoded.
    std::string_view rest = link.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return std::nullopt;
    rest.remove_prefix(2);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    if (const std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
        const std::string_view port = authority.substr(portColon + 1);
        for (char c : port) {
            if (!isDigit(c)) return std::nullopt;
        }
        host = authority.substr(0, portColon);
    }
    if (host != SignInLink::kHost) return std::nullopt;

    // The query: after the first "?", up to the fragment.
    const std::size_t fragment = rest.find('#');
    const std::string_view beforeFragment = rest.substr(0, fragment);
    const std::size_t question = beforeFragment.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    return beforeFragment.substr(question + 1);
}

// The value of the first query item named exactly `name`; none when that item has no value or an empty one,
// and when any item of the query does not decode (the address then does not split into its parts).
std::optional<std::string> firstItem(std::string_view link, std::string_view name) {
    const std::optional<std::string_view> query = signInQuery(link);
    if (!query) return std::nullopt;

    std::optional<std::string> found;
    bool seen = false;
    std::size_t start = 0;
    while (start <= query->size()) {
        std::size_t end = query->find('&', start);
        if (end == std::string_view::npos) end = query->size();
        const std::string_view item = query->substr(start, end - start);
        const std::size_t equals = item.find('=');
        const std::optional<std::string> itemName = percentDecoded(item.substr(0, equals));
        if (!itemName) return std::nullopt;
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = percentDecoded(item.substr(equals + 1));
            if (!value) return std::nullopt;
        }
        if (!seen && *itemName == name) {
            seen = true;
            found = std::move(value);
        }
        start = end + 1;
    }
    if (!found || found->empty()) return std::nullopt;
    return found;
}

}  // namespace

namespace SignInLink {

std::optional<std::string> code(std::string_view link) {
    return firstItem(link, "code");
}

std::optional<std::string> state(std::string_view link) {
    return firstItem(link, "state");
}

}  // namespace SignInLink
