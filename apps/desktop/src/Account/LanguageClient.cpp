#include "LanguageClient.hpp"

#include "Base/AppLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"

namespace {

const QString kLanguagesKey = QStringLiteral("AppleLanguages");

}  // namespace

LanguageClient LanguageClient::live() {
    static const LanguageClient client = live(SettingsStore::shared());
    return client;
}

LanguageClient LanguageClient::live(SettingsStore& settings) {
    return {
        [&settings]() -> std::optional<QString> {
            const auto languages = settings.texts(kLanguagesKey);
            if (!languages || languages->isEmpty() || !AppLocale::isSupported(languages->first()))
                return std::nullopt;
            return languages->first();
        },
        [&settings](const std::optional<QString>& language) {
            Log::Logger("settings")
                .info("interface language set to {} for the next launch",
                      Log::pub(language.value_or(QStringLiteral("system"))));
            if (language)
                settings.setTexts(kLanguagesKey, {*language});
            else
                settings.remove(kLanguagesKey);
        },
    };
}

LanguageClient LanguageClient::test() {
    return {
        []() -> std::optional<QString> { return std::nullopt; },
        [](const std::optional<QString>&) { IssueReporting::reportUnimplemented("LanguageClient.set"); },
    };
}
