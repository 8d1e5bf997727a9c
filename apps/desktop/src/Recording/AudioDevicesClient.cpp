#include "AudioDevicesClient.hpp"

#include "Base/Log.hpp"
#include "GraphReading.hpp"
#include "MeetingApps.hpp"
#include "Audio/PipeWireGraph.hpp"

#include <feature/dependencies.hpp>

#include <unistd.h>

#include <mutex>

namespace {

// One stream's watch of the graph: reads its value from every connected snapshot and yields it when its
// key changed. While PipeWire is away it yields nothing and goes on with the next connection. Ends when the
// consumer stops listening.
template <class Value>
feature::AsyncStream<Value> watchGraph(
    const std::shared_ptr<PipeWireGraph>& graph, const char* category,
    std::function<std::pair<Value, std::string>(const GraphSnapshot&)> read) {
    auto made = feature::AsyncStream<Value>::make();
    auto& stream = made.first;
    auto continuation = made.second;
    if (!graph) {
        Log::Logger(category).notice("an audio property was not read");
        continuation.finish();
        return std::move(stream);
    }
    struct Last {
        std::mutex mutex;
        std::optional<std::string> key;
    };
    auto last = std::make_shared<Last>();
    auto token = std::make_shared<std::uint64_t>(0);
    *token = graph->watch(
        [continuation, last, read, category](const std::shared_ptr<const GraphSnapshot>& snapshot) {
            if (!snapshot->connected) return;
            auto [value, key] = read(*snapshot);
            {
                std::lock_guard lock(last->mutex);
                if (last->key && *last->key == key) return;
                last->key = key;
            }
            Log::Logger(category).debug("watched audio state changed");
            continuation.yield(std::move(value));
        });
    std::weak_ptr<PipeWireGraph> weak = graph;
    continuation.onTermination([weak, token] {
        if (auto graph = weak.lock()) graph->unwatch(*token);
    });
    return std::move(stream);
}

std::string keyOf(const std::vector<AudioInputDevice>& devices, const std::string& defaultSource) {
    std::string key = defaultSource;
    for (const auto& device : devices) key += "\n" + device.id + "\t" + device.name;
    return key;
}

std::string keyOf(const std::vector<CallInput>& calls) {
    std::string key;
    for (const auto& call : calls) {
        key += call.bundleID + "\t" + std::to_string(call.pid) + "\t" + call.appName;
        for (const auto& uid : call.inputUIDs) key += "\t" + uid;
        key += "\n";
    }
    return key;
}

}  // namespace

AudioDevicesClient AudioDevicesClient::test() {
    return {
        feature::unimplemented<feature::AsyncStream<std::vector<AudioInputDevice>>()>(
            "AudioDevicesClient.inputs"),
        feature::unimplemented<std::optional<std::string>()>("AudioDevicesClient.defaultInputUID"),
        feature::unimplemented<feature::AsyncStream<std::vector<CallInput>>()>(
            "AudioDevicesClient.callInputs"),
    };
}

AudioDevicesClient AudioDevicesClient::over(std::shared_ptr<PipeWireGraph> graph) {
    const std::int32_t ownPid = getpid();
    return {
        [graph] {
            // Every change of the devices or of the default gives the list again, also when it is the same.
            return watchGraph<std::vector<AudioInputDevice>>(
                graph, "audio-devices", [](const GraphSnapshot& snapshot) {
                    auto devices = GraphReading::inputDevices(snapshot);
                    std::string key = keyOf(devices, snapshot.defaultSource);
                    return std::make_pair(std::move(devices), std::move(key));
                });
        },
        [graph]() -> std::optional<std::string> {
            if (!graph) return std::nullopt;
            return GraphReading::defaultInput(*graph->snapshot());
        },
        [graph, ownPid] {
            return watchGraph<std::vector<CallInput>>(
                graph, "call-detection", [ownPid](const GraphSnapshot& snapshot) {
                    auto calls = GraphReading::callInputs(snapshot, ownPid, MeetingApps::identities());
                    std::string key = keyOf(calls);
                    return std::make_pair(std::move(calls), std::move(key));
                });
        },
    };
}

AudioDevicesClient AudioDevicesClient::live() {
    return {
        [] { return over(PipeWireGraph::shared()).inputs(); },
        [] { return over(PipeWireGraph::shared()).defaultInputUID(); },
        [] { return over(PipeWireGraph::shared()).callInputs(); },
    };
}
