// What the audio devices, the call detection and the system audio channel read from a graph snapshot.
// Pure functions over the snapshot and our own process id.
#pragma once

#include "AudioInputDevice.hpp"
#include "AudioProcess.hpp"
#include "MeetingApps.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Shared/CallInput.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GraphReading {

// A node's program: the client's identity (binary, Flatpak id, pipewire.sec.pid) and, where the client's
// says nothing of it (pipewire-pulse's clients), the node's own application.* properties.
std::vector<AudioProcess> identitiesOf(const GraphSnapshot& graph, const GraphNode& node);
// The catalogue entry of a node and the process it came from; none for other programs and our own.
std::optional<std::pair<std::string, AudioProcess>> meetingAppOf(const GraphSnapshot& graph,
                                                                 const GraphNode& node, std::int32_t ownPid,
                                                                 const MeetingApps::Table& table);

// Sources the user can record from, in node order: id = node.name, name = node.description or the id.
std::vector<AudioInputDevice> inputDevices(const GraphSnapshot& graph);
// The default source's node.name when such a source exists.
std::optional<std::string> defaultInput(const GraphSnapshot& graph);

// The catalogued applications' running capture streams, one per entry in entry order, each with the
// sources linked into its streams (without repeats, in the order met).
std::vector<CallInput> callInputs(const GraphSnapshot& graph, std::int32_t ownPid,
                                  const MeetingApps::Table& table);

// The catalogued applications' playback streams, sorted by node id.
std::vector<std::uint32_t> meetingOutputs(const GraphSnapshot& graph, std::int32_t ownPid,
                                          const MeetingApps::Table& table);

// The links from those streams' output ports into our node's FL and FR inputs: FL to FL, FR to FR, MONO to
// both. (output port, input port) pairs, sorted.
std::vector<std::pair<std::uint32_t, std::uint32_t>> wantedLinks(const GraphSnapshot& graph,
                                                                 const std::vector<std::uint32_t>& outputs,
                                                                 std::uint32_t ourNode);

}  // namespace GraphReading
