// How identifiers and texts cross between the core and the application: UUIDs parsed strictly from the
// hyphenated 36-character form in either case, written upper-case for meetings and lower-case for teams and
// folders, and texts normalised to NFC on the way in, so byte equality is canonical equivalence.
#pragma once

#include <QString>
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

// lupdate reads the calls below as tr() of the "Pelmoset" context (its -tr-function-alias maps localized to
// tr); the compiler never sees this line.
#ifdef PELMOSET_TRANSLATION_SCAN
Q_DECLARE_TR_FUNCTIONS(Pelmoset)
#endif

// The text in Unicode normalisation form C; invalid UTF-8 sequences become U+FFFD.
std::string nfc(std::string_view utf8);
// The text of a key of the application's main localisation table in the current locale; the key itself
// when no translation exists. Every user-visible text goes through these, with its English text as the key
// and a literal argument, so lupdate finds it; a text chosen at run time is marked where it is written with
// QT_TRANSLATE_NOOP("Pelmoset", …). A count picks the plural form of a key that carries "%n".
std::string localized(const char* key, const char* comment = nullptr);
std::string localized(const char* key, const char* comment, int count);
QString tr(const char* key, const char* comment = nullptr, int count = -1);

}  // namespace Texts
