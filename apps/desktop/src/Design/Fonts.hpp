// The application's display faces. The bundled files ("Instrument Serif", "Geist Mono", "Dela Gothic One")
// are registered once; a face whose family is missing falls back to the system serif or mono face, and the
// fallback is logged once per family.
#pragma once

#include <QFont>
#include <QString>

namespace Fonts {

enum class Fallback { serif, mono, sansSerif };

// Registers the faces bundled with the application's resources; safe to call more than once.
void registerBundled();
// Whether the family is available after registration.
bool hasFamily(const QString& family);
// The family at a fixed pixel size and weight, or the fallback face when the family is missing. In a
// Chinese interface a system CJK face stands first (a serif one for the serif faces when there is one): the
// display faces carry Latin letters only, and a heading would otherwise mix the CJK fallback with the Latin
// serif.
QFont font(const QString& family, int pixelSize, QFont::Weight weight, Fallback fallback);
// The interface language ("zh-Hans", "de"…), set at launch before any view is made.
void setInterfaceLanguage(const QString& language);

}  // namespace Fonts
