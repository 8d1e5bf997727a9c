// The interface's translation catalogue: the .qm file of the chosen language, built from its .ts by lrelease
// and embedded under ":/translations". English is the source language and has no catalogue: every key is its
// English text, which also stands in for any entry a catalogue leaves untranslated.
#pragma once

#include <QString>

namespace Translations {

// ":/translations/pelmoset_pt_BR.qm" for "pt-BR"; empty for English and for languages the application does
// not support.
QString catalogue(const QString& language);

// Installs the language's catalogue on the application, before any window is made; replaces one installed
// earlier. False when there is none to install (English) or it does not load.
bool install(const QString& language);

}  // namespace Translations
