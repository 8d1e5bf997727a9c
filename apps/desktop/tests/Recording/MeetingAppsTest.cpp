// The catalogue's matching rule, the Linux identities of its entries and the selection of graph nodes.
#include "Recording/MeetingApps.hpp"

#include <gtest/gtest.h>

TEST(MeetingApps, CatalogueHoldsSeventeenEntries) {
    EXPECT_EQ(MeetingApps::bundleIDs().size(), 17u);
    EXPECT_EQ(MeetingApps::identities().size(), 17u);
}

TEST(MeetingApps, AppIDRule) {
    struct Case {
        std::string bundleID;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"com.google.Chrome", "com.google.Chrome"},
        {"com.google.Chrome.helper.Renderer", "com.google.Chrome"},
        {"com.google.ChromeCanary", std::nullopt},
        {"com.microsoft.teams2", "com.microsoft.teams2"},
        {"com.microsoft.teams2.helper", "com.microsoft.teams2"},
        {"com.microsoft.teams.helper", "com.microsoft.teams"},
        {"com.google.chrome", std::nullopt},
        {"US.ZOOM.XOS", std::nullopt},
        {"", std::nullopt},
        {"com.google", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MeetingApps::appID(c.bundleID), c.entry) << c.bundleID;
}

TEST(MeetingApps, LinuxIdentities) {
    struct Case {
        std::string binary;
        std::string flatpakID;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"zoom", "", "us.zoom.xos"},
        {"", "us.zoom.Zoom", "us.zoom.xos"},
        {"teams-for-linux", "", "com.microsoft.teams2"},
        {"teams", "", "com.microsoft.teams"},
        {"slack", "", "com.tinyspeck.slackmacgap"},
        {"", "com.slack.Slack", "com.tinyspeck.slackmacgap"},
        {"CiscoCollabHost", "", "Cisco-Systems.Spark"},
        {"Discord", "", "com.hnc.Discord"},
        {"discord", "", "com.hnc.Discord"},
        {"", "com.discordapp.Discord", "com.hnc.Discord"},
        {"chrome", "", "com.google.Chrome"},
        {"google-chrome", "", "com.google.Chrome"},
        {"chromium", "", "com.google.Chrome"},
        {"", "com.google.Chrome", "com.google.Chrome"},
        {"", "org.chromium.Chromium", "com.google.Chrome"},
        {"msedge", "", "com.microsoft.edgemac"},
        {"", "com.microsoft.Edge", "com.microsoft.edgemac"},
        {"firefox", "", "org.mozilla.firefox"},
        {"firefox-esr", "", "org.mozilla.firefox"},
        {"", "org.mozilla.firefox", "org.mozilla.firefox"},
        {"brave", "", "com.brave.Browser"},
        {"", "com.brave.Browser", "com.brave.Browser"},
        {"vivaldi-bin", "", "com.vivaldi.Vivaldi"},
        {"", "com.vivaldi.Vivaldi", "com.vivaldi.Vivaldi"},
        {"opera", "", "com.operasoftware.Opera"},
        {"", "com.opera.Opera", "com.operasoftware.Opera"},
        // Flatpak ids by the prefix rule, binaries exactly.
        {"", "com.google.Chrome.Beta", "com.google.Chrome"},
        {"", "us.zoom.ZoomBeta", std::nullopt},
        {"Zoom", "", std::nullopt},
        {"zoom-helper", "", std::nullopt},
        {"mpv", "", std::nullopt},
        {"pw-cat", "", std::nullopt},
        {"", "", std::nullopt},
        // The sandbox's id wins over the binary the sandboxed program claims.
        {"zoom", "org.mozilla.firefox", "org.mozilla.firefox"},
        {"zoom", "org.example.Player", "us.zoom.xos"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingApps::entryFor(AudioProcess{1, 100, c.binary, c.flatpakID}), c.entry)
            << c.binary << " / " << c.flatpakID;
    }
}

TEST(MeetingApps, EntriesWithoutLinuxIdentitiesMatchNothing) {
    const auto& table = MeetingApps::identities();
    for (const char* entry : {"com.apple.FaceTime", "com.cisco.webexmeetingsapp", "com.apple.Safari",
                              "company.thebrowser.Browser", "company.thebrowser.dia"}) {
        ASSERT_TRUE(table.contains(entry)) << entry;
        EXPECT_EQ(table.at(entry), MeetingApps::Identities{}) << entry;
        EXPECT_EQ(MeetingApps::entryFor(AudioProcess{1, 1, entry, entry}), std::nullopt) << entry;
    }
}

TEST(MeetingApps, DataFileIsChecked) {
    const char* bad[] = {
        "not json",
        "[]",
        R"({"org.example.Unknown": {"binaries": [], "flatpakIDs": []}})",
        R"({"us.zoom.xos": {"binaries": "zoom", "flatpakIDs": []}})",
        R"({"us.zoom.xos": {"binaries": [""], "flatpakIDs": []}})",
        R"({"us.zoom.xos": {"binaries": [3], "flatpakIDs": []}})",
        R"({"us.zoom.xos": {"binaries": []}})",
    };
    for (const char* json : bad) EXPECT_FALSE(MeetingApps::parseIdentities(json).has_value()) << json;
    const auto good =
        MeetingApps::parseIdentities(R"({"us.zoom.xos": {"binaries": ["zoom"], "flatpakIDs": []}})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->at("us.zoom.xos").binaries, std::vector<std::string>{"zoom"});
}

TEST(MeetingApps, ProcessObjectsSelection) {
    const std::int32_t own = 4242;
    const std::vector<AudioProcess> processes{
        {90, 10, "zoom", ""},
        {12, 11, "firefox", ""},
        {50, own, "zoom", ""},  // our own
        {13, 12, "mpv", ""},
        {7, 13, "", ""},  // no identity
        {30, 14, "", "com.slack.Slack.Helper"},
    };
    EXPECT_EQ(MeetingApps::processObjects(processes, own), (std::vector<std::uint32_t>{12, 30, 90}));
    EXPECT_TRUE(MeetingApps::processObjects({}, own).empty());
}
