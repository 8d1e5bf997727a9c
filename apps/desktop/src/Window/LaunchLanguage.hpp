// The interface language of a launch, set up before any window: chosen from the settings' override or the
// system's languages, its catalogue installed over the English plural forms, and the formats made to follow it.
#pragma once

#include <QString>

class SettingsStore;

namespace LaunchLanguage {

// The chosen language ("en", "de", "pt-BR" …), now in effect.
QString apply(const SettingsStore& settings);

}  // namespace LaunchLanguage
