// Identifiers: time-ordered version-7 UUIDs, UUID text forms and the three spellings of a meeting id.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::utils::ids {

using Uuid = std::array<std::uint8_t, 16>;

// Parses the accepted text forms of a UUID: hyphenated ("67e55044-10b1-426f-9247-bb680e5fe0c8"),
// simple (32 hex digits), braced ("{…hyphenated…}") and URN ("urn:uuid:…hyphenated…"); hex digits in
// either case.
std::optional<Uuid> parse_uuid(std::string_view text);

// Lower-case hyphenated form.
std::string format_uuid(const Uuid& uuid);

// The UUID's version nibble (7 for a time-ordered one).
inline int uuid_version(const Uuid& uuid) { return uuid[6] >> 4; }

// A new version-7 UUID in lower-case hyphenated form; each value is greater than every value made
// before it in this process, also within one millisecond.
std::string new_id();

// The identifier unchanged, in lower case and in upper case (full Unicode case mappings).
std::array<std::string, 3> spellings(std::string_view id);

// Full Unicode case mappings of a UTF-8 text (invalid sequences are kept as U+FFFD).
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

}  // namespace client_core::utils::ids
