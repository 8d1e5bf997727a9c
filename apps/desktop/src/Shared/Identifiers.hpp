// How identifiers cross between the core and the application: UUIDs parsed strictly from the hyphenated
// 36-character form in either case, written upper-case for meetings and lower-case for teams and folders.
#pragma once

#include <QUuid>

#include <optional>
#include <string>
#include <string_view>

namespace Identifiers {

// The UUID of an 8-4-4-4-12 hexadecimal text of either case; none for anything else (braces included).
std::optional<QUuid> parse(std::string_view text);
// "0A1B…" and "0a1b…": the canonical hyphenated form.
std::string upper(const QUuid& id);
std::string lower(const QUuid& id);

}  // namespace Identifiers
