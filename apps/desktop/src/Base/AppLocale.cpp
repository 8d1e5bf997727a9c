#include "AppLocale.hpp"

#include "SettingsStore.hpp"

#include <unicode/localematcher.h>
#include <unicode/locid.h>
#include <QLocale>

#include <optional>
#include <vector>

namespace AppLocale {
namespace {

struct Matcher {
    std::vector<icu::Locale> supported;
    std::optional<icu::LocaleMatcher> matcher;
};

const Matcher& matcher() {
    static const Matcher made = [] {
        Matcher m;
        UErrorCode status = U_ZERO_ERROR;
        for (std::string_view tag : kSupportedLanguages)
            m.supported.push_back(
                icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), tag.size()), status));
        icu::LocaleMatcher::Builder builder;
        for (const icu::Locale& locale : m.supported) builder.addSupportedLocale(locale);
        builder.setNoDefaultLocale();
        icu::LocaleMatcher built = builder.build(status);
        if (U_SUCCESS(status)) m.matcher.emplace(std::move(built));
        return m;
    }();
    return made;
}

}  // namespace

bool isSupported(const QString& language) {
    const QByteArray tag = language.toUtf8();
    for (std::string_view supported : kSupportedLanguages)
        if (supported == std::string_view(tag.constData(), static_cast<std::size_t>(tag.size()))) return true;
    return false;
}

QString match(const QStringList& preferred) {
    const Matcher& m = matcher();
    if (!m.matcher) return QStringLiteral("en");
    for (const QString& language : preferred) {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray tag = language.toUtf8();
        const icu::Locale desired = icu::Locale::forLanguageTag(tag.constData(), status);
        if (U_FAILURE(status) || desired.isBogus()) continue;
        const icu::LocaleMatcher::Result best = m.matcher->getBestMatchResult(desired, status);
        if (U_FAILURE(status) || best.getSupportedIndex() < 0) continue;
        if (const auto index = static_cast<std::size_t>(best.getSupportedIndex());
            index < kSupportedLanguages.size()) {
            const std::string_view found = kSupportedLanguages[index];
            return QString::fromLatin1(found.data(), static_cast<qsizetype>(found.size()));
        }
    }
    return QStringLiteral("en");
}

QStringList preferredLanguages(const SettingsStore& settings) {
    if (const auto chosen = settings.texts(QStringLiteral("AppleLanguages")); chosen && !chosen->isEmpty())
        return *chosen;
    return QLocale::system().uiLanguages();
}

QString current(const SettingsStore& settings) {
    return match(preferredLanguages(settings));
}

}  // namespace AppLocale
