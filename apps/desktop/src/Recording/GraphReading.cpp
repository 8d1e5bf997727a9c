#include "GraphReading.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

constexpr const char* kBinary = "application.process.binary";
constexpr const char* kFlatpak = "pipewire.access.portal.app_id";
constexpr const char* kProcessID = "application.process.id";

std::int32_t pidFrom(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' ? static_cast<std::int32_t>(value) : -1;
}

bool isSource(const GraphNode& node) {
    return node.mediaClass == "Audio/Source" || node.mediaClass == "Audio/Source/Virtual" ||
           node.mediaClass == "Audio/Duplex";
}

}  // namespace

std::vector<AudioProcess> GraphReading::identitiesOf(const GraphSnapshot& graph, const GraphNode& node) {
    std::vector<AudioProcess> identities;
    if (const GraphClient* client = graph.clientOf(node)) {
        // A client's pipewire.sec.pid is the process at the other end of its socket: for the applications
        // that speak PulseAudio that is the pulse server, shared by all of them. The process the client
        // says it is stands first; the socket's process stands in when it says none.
        std::int32_t pid = pidFrom(client->prop(kProcessID));
        if (pid < 0) pid = client->pid;
        identities.push_back({node.id, pid, client->prop(kBinary), client->prop(kFlatpak)});
    }
    std::int32_t pid = pidFrom(node.prop(kProcessID));
    if (pid < 0 && !identities.empty()) pid = identities.front().pid;
    identities.push_back({node.id, pid, node.prop(kBinary), node.prop(kFlatpak)});
    return identities;
}

std::optional<std::pair<std::string, AudioProcess>> GraphReading::meetingAppOf(
    const GraphSnapshot& graph, const GraphNode& node, std::int32_t ownPid, const MeetingApps::Table& table) {
    const GraphClient* client = graph.clientOf(node);
    if (client != nullptr && client->pid == ownPid) return std::nullopt;
    for (const AudioProcess& identity : identitiesOf(graph, node)) {
        if (identity.pid == ownPid) return std::nullopt;
        if (auto entry = MeetingApps::entryFor(identity, table)) return std::make_pair(*entry, identity);
    }
    return std::nullopt;
}

std::vector<AudioInputDevice> GraphReading::inputDevices(const GraphSnapshot& graph) {
    std::vector<AudioInputDevice> devices;
    for (const auto& [id, node] : graph.nodes) {
        if (!isSource(node) || node.name.empty()) continue;
        devices.push_back({node.name, node.description.empty() ? node.name : node.description});
    }
    return devices;
}

std::optional<std::string> GraphReading::defaultInput(const GraphSnapshot& graph) {
    if (graph.defaultSource.empty()) return std::nullopt;
    const GraphNode* node = graph.nodeNamed(graph.defaultSource);
    if (node == nullptr || !isSource(*node)) return std::nullopt;
    return node->name;
}

std::vector<CallInput> GraphReading::callInputs(const GraphSnapshot& graph, std::int32_t ownPid,
                                                const MeetingApps::Table& table) {
    std::map<std::string, CallInput> byEntry;
    for (const auto& [id, node] : graph.nodes) {
        if (node.mediaClass != "Stream/Input/Audio" || !node.running) continue;
        auto app = meetingAppOf(graph, node, ownPid, table);
        if (!app) continue;
        auto [it, added] = byEntry.try_emplace(app->first);
        CallInput& call = it->second;
        if (added) {
            call.pid = app->second.pid;
            call.bundleID = app->first;
            const GraphClient* client = graph.clientOf(node);
            std::string name = client != nullptr ? client->prop("application.name") : std::string();
            if (name.empty()) name = node.prop("application.name");
            call.appName = name.empty() ? app->first : name;
        }
        for (const auto& [linkID, link] : graph.links) {
            if (link.inputNode != node.id) continue;
            auto source = graph.nodes.find(link.outputNode);
            if (source == graph.nodes.end() || !isSource(source->second) || source->second.name.empty())
                continue;
            const std::string& uid = source->second.name;
            if (std::find(call.inputUIDs.begin(), call.inputUIDs.end(), uid) == call.inputUIDs.end()) {
                call.inputUIDs.push_back(uid);
            }
        }
    }
    std::vector<CallInput> calls;
    calls.reserve(byEntry.size());
    for (auto& [entry, call] : byEntry) calls.push_back(std::move(call));
    return calls;
}

std::vector<std::uint32_t> GraphReading::meetingOutputs(const GraphSnapshot& graph, std::int32_t ownPid,
                                                        const MeetingApps::Table& table) {
    std::vector<std::uint32_t> outputs;
    for (const auto& [id, node] : graph.nodes) {
        if (node.mediaClass != "Stream/Output/Audio") continue;
        if (meetingAppOf(graph, node, ownPid, table)) outputs.push_back(id);
    }
    return outputs;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> GraphReading::wantedLinks(
    const GraphSnapshot& graph, const std::vector<std::uint32_t>& outputs, std::uint32_t ourNode) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
    if (ourNode == 0) return links;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (const auto& [id, port] : graph.ports) {
        if (port.nodeID != ourNode || port.output) continue;
        if (port.channel == "FL") left = id;
        if (port.channel == "FR") right = id;
    }
    if (left == 0 || right == 0) return links;
    for (const auto& [id, port] : graph.ports) {
        if (!port.output || port.monitor) continue;
        if (!std::binary_search(outputs.begin(), outputs.end(), port.nodeID)) continue;
        if (port.channel == "FL" || port.channel == "MONO") links.emplace_back(id, left);
        if (port.channel == "FR" || port.channel == "MONO") links.emplace_back(id, right);
    }
    std::sort(links.begin(), links.end());
    return links;
}
