#include "LoginItemClient.hpp"

#include "IssueReporting.hpp"
#include "Log.hpp"
#include "SettingsStore.hpp"
#include "XdgAutostartEntry.hpp"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace {

const QString kOfferedKey = QStringLiteral("app.loginItemOffered");

struct LockedFlag {
    std::mutex mutex;
    bool value = false;

    bool get() {
        std::lock_guard lock(mutex);
        return value;
    }
    void set(bool next) {
        std::lock_guard lock(mutex);
        value = next;
    }
};

}  // namespace

bool LoginItemClient::usesDesktop() {
    static const bool desktop = !IssueReporting::runsUnderTestRunner();
    return desktop;
}

LoginItemClient LoginItemClient::live() {
    static const LoginItemClient client =
        usesDesktop() ? autostart(SettingsStore::shared(), XdgAutostartEntry::standardFolder(),
                                  QCoreApplication::applicationFilePath())
                      : inMemory();
    return client;
}

LoginItemClient LoginItemClient::autostart(SettingsStore& settings, const QString& autostartDir,
                                           const QString& exec) {
    return {
        [autostartDir] { return XdgAutostartEntry::isInstalled(autostartDir); },
        [autostartDir, exec](bool enabled) -> std::optional<LoginItemError> {
            const auto failure = enabled ? XdgAutostartEntry::install(autostartDir, exec)
                                         : XdgAutostartEntry::uninstall(autostartDir);
            if (!failure) return std::nullopt;
            Log::Logger("app").error("login item could not be {}: {}",
                                     Log::pub(std::string_view(enabled ? "registered" : "unregistered")),
                                     Log::pub(*failure));
            return LoginItemError{*failure};
        },
        [&settings] { return settings.boolean(kOfferedKey, false); },
        [&settings] { settings.setBoolean(kOfferedKey, true); },
    };
}

LoginItemClient LoginItemClient::inMemory() {
    auto enabled = std::make_shared<LockedFlag>();
    auto offered = std::make_shared<LockedFlag>();
    return {
        [enabled] { return enabled->get(); },
        [enabled](bool value) -> std::optional<LoginItemError> {
            enabled->set(value);
            return std::nullopt;
        },
        [offered] { return offered->get(); },
        [offered] { offered->set(true); },
    };
}

LoginItemClient LoginItemClient::test() {
    return {
        [] {
            IssueReporting::reportUnimplemented("LoginItemClient.isEnabled");
            return false;
        },
        [](bool) -> std::optional<LoginItemError> {
            IssueReporting::reportUnimplemented("LoginItemClient.setEnabled");
            return std::nullopt;
        },
        [] {
            IssueReporting::reportUnimplemented("LoginItemClient.wasOffered");
            return true;
        },
        [] { IssueReporting::reportUnimplemented("LoginItemClient.markOffered"); },
    };
}
