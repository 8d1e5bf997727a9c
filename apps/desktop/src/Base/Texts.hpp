// The application's texts: every user-visible text is the translation of its English key in the "Pelmoset"
// context, texts from outside are normalised to NFC on the way in (so byte equality is canonical
// equivalence), and "%@" / "%lld" values are put into a text in order or by position.
#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

namespace Texts {

// lupdate reads the calls below as tr() of the "Pelmoset" context (its -tr-function-alias maps localized and
// fill to tr); the compiler never sees this line.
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

// The text of a localisation key with "%@" (a text) or "%lld" (a number) put in, in order.
std::string fill(const char* key, std::initializer_list<std::string> values);
// The same for a text already localised, such as one whose count chose its plural form
// (put(Texts::localized("Moved %n to %@", nullptr, count), {list})).
std::string put(const std::string& text, std::initializer_list<std::string> values);

}  // namespace Texts
