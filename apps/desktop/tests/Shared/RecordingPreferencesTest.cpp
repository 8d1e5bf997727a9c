// The recording preferences over a temporary settings file: a fresh installation, the stored forms, values
// of another kind than the key's, and two clients over one file.
#include "Base/SettingsStore.hpp"
#include "Shared/RecordingPreferencesClient.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class RecordingPreferencesTest : public ::testing::Test {
  protected:
    QString path() const { return dir_.filePath(QStringLiteral("settings.json")); }
    void writeFile(const QByteArray& json) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QTemporaryDir dir_;
};

TEST_F(RecordingPreferencesTest, AFreshInstallationReadsAutomaticTrueTrueAndNone) {
    SettingsStore settings(path());
    const auto prefs = RecordingPreferencesClient::live(settings);
    EXPECT_EQ(prefs.inputChoice(), InputChoice::automatic());
    EXPECT_TRUE(prefs.showsMarker());
    EXPECT_TRUE(prefs.alertsOnCall());
    EXPECT_EQ(prefs.markerY(), std::nullopt);
}

TEST_F(RecordingPreferencesTest, WritesKeepTheirKindsAndSurviveAReopen) {
    {
        SettingsStore settings(path());
        const auto prefs = RecordingPreferencesClient::live(settings);
        prefs.setInputChoice(InputChoice::device("alsa_input.usb-mic"));
        prefs.setShowsMarker(false);
        prefs.setAlertsOnCall(false);
        prefs.setMarkerY(0);
        EXPECT_EQ(settings.text(QStringLiteral("recording.inputUID")), QStringLiteral("alsa_input.usb-mic"));
        EXPECT_EQ(settings.boolean(QStringLiteral("recording.showsMarker")), false);
        EXPECT_EQ(settings.number(QStringLiteral("recording.markerY")), 0.0);
    }
    SettingsStore reopened(path());
    const auto prefs = RecordingPreferencesClient::live(reopened);
    EXPECT_EQ(prefs.inputChoice(), InputChoice::device("alsa_input.usb-mic"));
    EXPECT_FALSE(prefs.showsMarker());
    EXPECT_FALSE(prefs.alertsOnCall());
    EXPECT_EQ(prefs.markerY(), std::optional<double>(0)) << "0 is a position, not none";

    // Automatic removes the key; an empty UID is a device of its own.
    prefs.setInputChoice(InputChoice::automatic());
    EXPECT_FALSE(reopened.contains(QStringLiteral("recording.inputUID")));
    EXPECT_EQ(prefs.inputChoice(), InputChoice::automatic());
    prefs.setInputChoice(InputChoice::device(""));
    EXPECT_EQ(prefs.inputChoice(), InputChoice::device(""));
}

TEST_F(RecordingPreferencesTest, AValueOfAnotherKindReadsAsTheKeysDefault) {
    const struct {
        const char* json;
        InputChoice choice;
        bool showsMarker;
        bool alertsOnCall;
        std::optional<double> markerY;
    } cases[] = {
        {R"({"recording.showsMarker": "false", "recording.alertsOnCall": 0, "recording.markerY": "0.5",
             "recording.inputUID": 7})",
         InputChoice::automatic(), true, true, std::nullopt},
        {R"({"recording.showsMarker": false, "recording.alertsOnCall": true, "recording.markerY": 0.25,
             "recording.inputUID": "usb"})",
         InputChoice::device("usb"), false, true, 0.25},
        {R"({"recording.showsMarker": null, "recording.markerY": true, "recording.inputUID": ["usb"]})",
         InputChoice::automatic(), true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        writeFile(c.json);
        SettingsStore settings(path());
        const auto prefs = RecordingPreferencesClient::live(settings);
        EXPECT_EQ(prefs.inputChoice(), c.choice);
        EXPECT_EQ(prefs.showsMarker(), c.showsMarker);
        EXPECT_EQ(prefs.alertsOnCall(), c.alertsOnCall);
        EXPECT_EQ(prefs.markerY(), c.markerY);
    }
}

TEST_F(RecordingPreferencesTest, AWriteThroughOneClientIsReadAtOnceThroughAnother) {
    SettingsStore settings(path());
    const auto writer = RecordingPreferencesClient::live(settings);
    const auto reader = RecordingPreferencesClient::live(settings);
    EXPECT_EQ(reader.inputChoice(), InputChoice::automatic());
    writer.setInputChoice(InputChoice::device("usb"));
    writer.setMarkerY(0.75);
    EXPECT_EQ(reader.inputChoice(), InputChoice::device("usb"));
    EXPECT_EQ(reader.markerY(), std::optional<double>(0.75));
}

}  // namespace
