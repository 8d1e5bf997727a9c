// How identifiers and texts cross between the core and the application: UUIDs parsed strictly from the
// hyphenated 36-character form in either case, written upper-case for meetings and lower-case for teams and
// folders, and texts normalised to NFC on the way in, so byte equality is canonical equivalence.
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

namespace Texts {

// The text in Unicode normalisation form C; invalid UTF-8 sequences become U+FFFD.
std::string nfc(std::string_view utf8);
// The text of a key of the application's main localisation table in the current locale; the key itself
// when no translation exists.
std::string localized(const char* key, const char* comment = nullptr);

}  // namespace Texts
