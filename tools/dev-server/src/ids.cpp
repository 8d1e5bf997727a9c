#include "ids.hpp"

#include <cctype>

namespace dev_server {
namespace {

bool is_uuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string canonical_id(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    while (true) {
        const std::size_t slash = id.find('/');
        const std::string_view part = id.substr(0, slash);
        for (char c : part)
            out.push_back(is_uuid(part) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c);
        if (slash == std::string_view::npos) break;
        out.push_back('/');
        id.remove_prefix(slash + 1);
    }
    return out;
}

bool same_id(std::string_view a, std::string_view b) {
    return canonical_id(a) == canonical_id(b);
}

}  // namespace dev_server
