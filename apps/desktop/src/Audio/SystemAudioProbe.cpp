#include "Audio/SystemAudioProbe.hpp"

#include "Audio/PipeWireGraph.hpp"

#include <cerrno>

namespace {

// Within the permissions read's time limit for both rounds of the first graph.
constexpr int kSettleSeconds = 2;

// A connection of its own, so that what it sees is what a new capture would see.
std::int32_t probe() {
    const auto graph = PipeWireGraph::connect(kSettleSeconds);
    if (graph->error() != 0) return -graph->error();
    // Connected but never shown the graph: the daemon's access module holds this client back.
    if (!graph->settled()) return EACCES;
    const auto snapshot = graph->snapshot();
    if (!snapshot->factories.contains("link-factory")) return EACCES;
    for (const auto& [id, node] : snapshot->nodes) {
        if (node.mediaClass.rfind("Stream/", 0) == 0 || node.mediaClass.rfind("Audio/", 0) == 0) return 0;
    }
    return EACCES;
}

}  // namespace

SystemAudioProbe SystemAudioProbe::live() {
    return {[]() -> feature::Task<std::int32_t> {
        auto run = [] { return probe(); };
        co_return co_await feature::blocking(run);
    }};
}
