// The application's interface language: the first of the six supported languages that the user's preferred
// languages match (ICU's locale matcher), else "en". The preferred languages are the "AppleLanguages"
// override when one is set, else the system's interface languages. A change applies at the next launch.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

class SettingsStore;

namespace AppLocale {

inline constexpr std::array<std::string_view, 6> kSupportedLanguages = {"en",      "pt-BR", "es",
                                                                        "zh-Hans", "fr",    "de"};

bool isSupported(const QString& language);
// The best supported language for these preferences, in order of preference; "en" when none matches.
QString match(const QStringList& preferred);
// The preferred languages: the override's list, else QLocale::system().uiLanguages().
QStringList preferredLanguages(const SettingsStore& settings);
QString current(const SettingsStore& settings);

}  // namespace AppLocale
