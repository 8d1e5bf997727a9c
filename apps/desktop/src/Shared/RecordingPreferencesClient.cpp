#include "Shared/RecordingPreferencesClient.hpp"

#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"

#include <string>
#include <utility>

namespace {

const QString kInputUID = QStringLiteral("recording.inputUID");
const QString kShowsMarker = QStringLiteral("recording.showsMarker");
const QString kAlertsOnCall = QStringLiteral("recording.alertsOnCall");
const QString kMarkerY = QStringLiteral("recording.markerY");

}  // namespace

RecordingPreferencesClient RecordingPreferencesClient::live(SettingsStore& settings) {
    SettingsStore* store = &settings;
    RecordingPreferencesClient c;
    c.inputChoice = [store] {
        const std::optional<QString> uid = store->text(kInputUID);
        return uid ? InputChoice::device(uid->toStdString()) : InputChoice::automatic();
    };
    c.setInputChoice = [store](InputChoice choice) {
        if (const std::string* uid = choice.deviceUID()) {
            store->setText(kInputUID, QString::fromStdString(*uid));
        } else {
            store->remove(kInputUID);
        }
    };
    c.showsMarker = [store] { return store->boolean(kShowsMarker, true); };
    c.setShowsMarker = [store](bool shows) { store->setBoolean(kShowsMarker, shows); };
    c.alertsOnCall = [store] { return store->boolean(kAlertsOnCall, true); };
    c.setAlertsOnCall = [store](bool alerts) { store->setBoolean(kAlertsOnCall, alerts); };
    c.markerY = [store] { return store->number(kMarkerY); };
    c.setMarkerY = [store](double y) { store->setNumber(kMarkerY, y); };
    return c;
}

RecordingPreferencesClient RecordingPreferencesClient::liveValue() {
    return live(SettingsStore::shared());
}

RecordingPreferencesClient RecordingPreferencesClient::testValue() {
    auto told = [](const char* name) {
        IssueReporting::reportUnimplemented(std::string("RecordingPreferencesClient.") + name);
    };
    RecordingPreferencesClient c;
    c.inputChoice = [told] {
        told("inputChoice");
        return InputChoice::automatic();
    };
    c.setInputChoice = [told](InputChoice) { told("setInputChoice"); };
    c.showsMarker = [told] {
        told("showsMarker");
        return true;
    };
    c.setShowsMarker = [told](bool) { told("setShowsMarker"); };
    c.alertsOnCall = [told] {
        told("alertsOnCall");
        return true;
    };
    c.setAlertsOnCall = [told](bool) { told("setAlertsOnCall"); };
    c.markerY = [told]() -> std::optional<double> {
        told("markerY");
        return std::nullopt;
    };
    c.setMarkerY = [told](double) { told("setMarkerY"); };
    return c;
}
