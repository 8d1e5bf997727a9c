// Version texts of the core and of the Core API's oldest accepted client: "major.minor.patch".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace client_core::sync::api {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;

    auto operator<=>(const Version&) const = default;
};

// Exactly three parts split at full stops, each one optional "+" and then one or more digits 0-9 with a
// value below 2^64 ("00.06.01" reads as 0.6.1); none for anything else.
std::optional<Version> parse_version(std::string_view text);

// True when both texts parse and `version` is at least `minimum`.
bool is_compatible(std::string_view version, std::string_view minimum);

}  // namespace client_core::sync::api
