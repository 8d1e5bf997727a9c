#include "sync/api/version.hpp"

#include <array>
#include <limits>

namespace client_core::sync::api {

namespace {

std::optional<std::uint64_t> parse_part(std::string_view part) {
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
    std::array<std::uint64_t, 3> parts{};
    std::size_t count = 0;
    for (;;) {
        const auto dot = text.find('.');
        if (count == parts.size()) return std::nullopt;
        auto value = parse_part(text.substr(0, dot));
        if (!value) return std::nullopt;
        parts[count++] = *value;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (count != parts.size()) return std::nullopt;
    return Version{parts[0], parts[1], parts[2]};
}

bool is_compatible(std::string_view version, std::string_view minimum) {
    const auto have = parse_version(version);
    const auto need = parse_version(minimum);
    return have && need && *have >= *need;
}

}  // namespace client_core::sync::api
