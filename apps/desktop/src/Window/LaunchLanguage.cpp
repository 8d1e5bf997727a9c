#include "Window/LaunchLanguage.hpp"

#include "App/RootAlerts.hpp"
#include "Base/AppLocale.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/Translations.hpp"
#include "Design/Fonts.hpp"

#include <QCoreApplication>

namespace LaunchLanguage {

QString apply(const SettingsStore& settings) {
    // The chosen language's catalogue goes in after the English plurals, so it is asked first.
    static EnglishNumerus plurals;
    static const bool pluralsInstalled = QCoreApplication::installTranslator(&plurals);
    (void)pluralsInstalled;
    const QString language = AppLocale::current(settings);
    Translations::install(language);
    FormatLocale::apply(language.toStdString());
    Fonts::setInterfaceLanguage(language);
    return language;
}

}  // namespace LaunchLanguage
