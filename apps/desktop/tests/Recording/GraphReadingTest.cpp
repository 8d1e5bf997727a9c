// What the devices, the call detection and the system audio channel read from a graph: our own nodes and
// other programs stay out, pipewire-pulse's clients are matched on their nodes' properties, sources linked
// into a call are its inputs, and the links the System channel wants.
#include "Recording/GraphReading.hpp"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kOwnPid = 4242;

// A small graph: nodes, their clients and ports, built case by case.
struct Graph {
    GraphSnapshot snapshot;

    std::uint32_t client(std::uint32_t id, std::int32_t pid, std::string binary, std::string flatpak = "") {
        GraphClient client;
        client.id = id;
        client.pid = pid;
        if (!binary.empty()) client.props["application.process.binary"] = binary;
        if (!flatpak.empty()) client.props["pipewire.access.portal.app_id"] = flatpak;
        snapshot.clients[id] = client;
        return id;
    }
    std::uint32_t node(std::uint32_t id, std::string mediaClass, std::uint32_t client, std::string name = "",
                       std::string description = "", bool running = true,
                       std::map<std::string, std::string> props = {}) {
        GraphNode node;
        node.id = id;
        node.mediaClass = std::move(mediaClass);
        node.clientID = client;
        node.name = std::move(name);
        node.description = std::move(description);
        node.running = running;
        node.props = std::move(props);
        snapshot.nodes[id] = node;
        return id;
    }
    std::uint32_t port(std::uint32_t id, std::uint32_t node, bool output, std::string channel,
                       bool monitor = false) {
        snapshot.ports[id] = GraphPort{id, node, output, monitor, std::move(channel)};
        return id;
    }
    void link(std::uint32_t id, std::uint32_t fromNode, std::uint32_t toNode) {
        snapshot.links[id] = GraphLink{id, fromNode, 0, toNode, 0};
    }
};

TEST(GraphReading, InputDevicesAreSourcesByNameWithTheirDescriptions) {
    Graph g;
    const auto daemon = g.client(1, 100, "wireplumber");
    g.node(10, "Audio/Source", daemon, "alsa_input.usb-headset", "USB Headset");
    g.node(11, "Audio/Sink", daemon, "alsa_output.speakers", "Speakers");
    g.node(12, "Audio/Source/Virtual", daemon, "echo-cancel-source", "");
    g.node(13, "Stream/Input/Audio", g.client(2, kOwnPid, "pelmoset"), "pelmoset-mic", "Pelmoset microphone");
    g.snapshot.defaultSource = "alsa_input.usb-headset";

    EXPECT_EQ(GraphReading::inputDevices(g.snapshot),
              (std::vector<AudioInputDevice>{{"alsa_input.usb-headset", "USB Headset"},
                                             {"echo-cancel-source", "echo-cancel-source"}}));
    EXPECT_EQ(GraphReading::defaultInput(g.snapshot), std::optional<std::string>("alsa_input.usb-headset"));
    g.snapshot.defaultSource = "alsa_output.speakers";
    EXPECT_EQ(GraphReading::defaultInput(g.snapshot), std::nullopt) << "a default that is no source";
    g.snapshot.defaultSource = "";
    EXPECT_EQ(GraphReading::defaultInput(g.snapshot), std::nullopt);
}

TEST(GraphReading, MeetingApplicationsByClientThenByNode) {
    struct Case {
        const char* what;
        std::string clientBinary;
        std::string clientFlatpak;
        std::int32_t clientPid;
        std::map<std::string, std::string> nodeProps;
        std::optional<std::string> entry;
    };
    const std::vector<Case> cases = {
        {"a binary", "zoom", "", 10, {}, "us.zoom.xos"},
        {"a Flatpak id with more after a dot",
         "",
         "com.slack.Slack.Beta",
         10,
         {},
         "com.tinyspeck.slackmacgap"},
        {"the client first", "zoom", "", 10, {{"application.process.binary", "firefox"}}, "us.zoom.xos"},
        {"pipewire-pulse: the node's properties",
         "pipewire-pulse",
         "",
         10,
         {{"application.process.binary", "firefox"}, {"application.process.id", "77"}},
         "org.mozilla.firefox"},
        {"a player", "mpv", "", 10, {}, std::nullopt},
        {"a symlink-like name with a path", "/usr/bin/zoom", "", 10, {}, std::nullopt},
        {"our own process", "zoom", "", kOwnPid, {}, std::nullopt},
        {"our own process through pulse",
         "pipewire-pulse",
         "",
         10,
         {{"application.process.binary", "zoom"}, {"application.process.id", std::to_string(kOwnPid)}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        Graph g;
        const auto client = g.client(1, c.clientPid, c.clientBinary, c.clientFlatpak);
        const auto id = g.node(5, "Stream/Output/Audio", client, "", "", true, c.nodeProps);
        const auto app = GraphReading::meetingAppOf(g.snapshot, g.snapshot.nodes.at(id), kOwnPid,
                                                    MeetingApps::identities());
        EXPECT_EQ(app ? std::optional<std::string>(app->first) : std::nullopt, c.entry) << c.what;
    }
}

// A PulseAudio application's client is made by the pulse server: its pipewire.sec.pid is the server's,
// shared by every such application, and application.process.id names the application's own process.
TEST(GraphReading, ACallThroughThePulseServerIsKeyedOnTheApplicationsOwnProcess) {
    Graph g;
    constexpr std::int32_t kPulseServer = 90;
    const auto zoom = g.client(2, kPulseServer, "zoom");
    g.snapshot.clients[zoom].props["application.process.id"] = "600";
    g.node(20, "Stream/Input/Audio", zoom, "zoom-in");
    const auto ours = g.client(3, kPulseServer, "zoom");
    g.snapshot.clients[ours].props["application.process.id"] = std::to_string(kOwnPid);
    g.node(30, "Stream/Input/Audio", ours, "our-own-through-pulse");

    const auto calls = GraphReading::callInputs(g.snapshot, kOwnPid, MeetingApps::identities());
    ASSERT_EQ(calls.size(), 1u) << "our own process through the pulse server is no call";
    EXPECT_EQ(calls[0].bundleID, "us.zoom.xos");
    EXPECT_EQ(calls[0].pid, 600) << "the application, not the pulse server";
}

TEST(GraphReading, CallInputsAreRunningCaptureStreamsOfMeetingApplications) {
    Graph g;
    const auto daemon = g.client(1, 100, "wireplumber");
    const auto headset = g.node(10, "Audio/Source", daemon, "headset", "Headset");
    const auto webcam = g.node(11, "Audio/Source", daemon, "webcam", "Webcam");
    const auto zoom = g.client(2, 200, "zoom");
    const auto zoomCapture = g.node(20, "Stream/Input/Audio", zoom, "zoom-in");
    const auto zoomSecond = g.node(21, "Stream/Input/Audio", zoom, "zoom-in-2");
    g.link(1, webcam, zoomCapture);
    g.link(2, headset, zoomCapture);
    g.link(3, webcam, zoomSecond);
    g.node(22, "Stream/Output/Audio", zoom, "zoom-out");
    const auto chrome = g.client(3, 300, "chrome");
    g.node(30, "Stream/Input/Audio", chrome, "chrome-in");
    g.node(40, "Stream/Input/Audio", g.client(4, 400, "slack"), "slack-in", "", false);
    g.node(50, "Stream/Input/Audio", g.client(5, 500, "audacity"), "audacity-in");
    g.node(60, "Stream/Input/Audio", g.client(6, kOwnPid, "zoom"), "pelmoset-mic");

    const auto calls = GraphReading::callInputs(g.snapshot, kOwnPid, MeetingApps::identities());
    ASSERT_EQ(calls.size(), 2u) << "a paused slack, another program and our own process are no calls";
    EXPECT_EQ(calls[0].bundleID, "com.google.Chrome") << "in entry order";
    EXPECT_EQ(calls[0].pid, 300);
    EXPECT_TRUE(calls[0].inputUIDs.empty()) << "a call without a linked source still counts";
    EXPECT_EQ(calls[0].appName, "com.google.Chrome");
    EXPECT_EQ(calls[1].bundleID, "us.zoom.xos");
    EXPECT_EQ(calls[1].pid, 200);
    EXPECT_EQ(calls[1].inputUIDs, (std::vector<std::string>{"webcam", "headset"}))
        << "no repeats, in the order met";
}

TEST(GraphReading, WantedLinksPairChannelsIntoOurNode) {
    Graph g;
    const auto ours = g.node(1, "Stream/Input/Audio", g.client(1, kOwnPid, "pelmoset"), "pelmoset-system");
    const auto left = g.port(100, ours, false, "FL");
    const auto right = g.port(101, ours, false, "FR");
    const auto zoom = g.client(2, 200, "zoom");
    const auto stereo = g.node(2, "Stream/Output/Audio", zoom);
    const auto fl = g.port(200, stereo, true, "FL");
    const auto fr = g.port(201, stereo, true, "FR");
    g.port(202, stereo, true, "FL", true);
    const auto mono = g.node(3, "Stream/Output/Audio", g.client(3, 300, "Discord"));
    const auto m = g.port(300, mono, true, "MONO");
    const auto player = g.node(4, "Stream/Output/Audio", g.client(4, 400, "mpv"));
    g.port(400, player, true, "FL");

    const auto outputs = GraphReading::meetingOutputs(g.snapshot, kOwnPid, MeetingApps::identities());
    EXPECT_EQ(outputs, (std::vector<std::uint32_t>{stereo, mono}));
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(GraphReading::wantedLinks(g.snapshot, outputs, ours),
              (Pairs{{fl, left}, {fr, right}, {m, left}, {m, right}}))
        << "monitor ports and other programs stay out";
    EXPECT_EQ(GraphReading::wantedLinks(g.snapshot, outputs, 0), Pairs{}) << "before our node exists";
    g.snapshot.ports.erase(right);
    EXPECT_EQ(GraphReading::wantedLinks(g.snapshot, outputs, ours), Pairs{}) << "before our ports exist";
}

}  // namespace
