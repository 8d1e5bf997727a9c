#include "Account/WipePendingClient.hpp"

#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"

namespace {

const QString kWipePending = QStringLiteral("wipePending");

const Log::Logger& wipePendingClientLog() {
    static const Log::Logger log("wipe");
    return log;
}

}  // namespace

WipePendingClient WipePendingClient::live(SettingsStore& settings) {
    SettingsStore* store = &settings;
    return {
        [store] { return store->boolean(kWipePending, false); },
        // The settings store writes through a synced file before it returns, so the flag survives a crash
        // that follows at once.
        [store] {
            if (store->setBoolean(kWipePending, true)) {
                wipePendingClientLog().info("local wipe marked pending");
            } else {
                wipePendingClientLog().error(
                    "the pending local wipe was not marked: the settings file was not written");
            }
        },
        [store] {
            store->remove(kWipePending);
            wipePendingClientLog().info("pending local wipe cleared");
        },
    };
}

WipePendingClient WipePendingClient::liveValue() {
    return live(SettingsStore::shared());
}

WipePendingClient WipePendingClient::testValue() {
    return {[] { return false; }, [] {}, [] {}};
}
