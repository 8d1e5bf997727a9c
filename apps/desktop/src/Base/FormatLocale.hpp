// Dates, times, numbers, lists and durations come from ICU's default locale: it takes the interface's
// language and keeps the computer's region, so a German interface on an American computer writes German
// month names with American conventions ("de_US"). A language tag with a region of its own ("pt-BR") keeps it.
#pragma once

#include <unicode/locid.h>

#include <string>

namespace FormatLocale {

// The ICU locale name for `languageTag` (one of the interface's languages) on a computer whose locale is `system`.
inline std::string name(const std::string& languageTag, const icu::Locale& system) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale chosen = icu::Locale::forLanguageTag(languageTag, status);
    if (U_FAILURE(status) || chosen.isBogus() || *chosen.getLanguage() == '\0') return system.getName();
    const char* region = *chosen.getCountry() != '\0' ? chosen.getCountry() : system.getCountry();
    std::string out = chosen.getLanguage();
    if (*chosen.getScript() != '\0') out += std::string("_") + chosen.getScript();
    if (*region != '\0') out += std::string("_") + region;
    return out;
}

// Makes `name(languageTag, the current default)` ICU's default locale.
inline void apply(const std::string& languageTag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name(languageTag, icu::Locale::getDefault()).c_str()), status);
}

}  // namespace FormatLocale
