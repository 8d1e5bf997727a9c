// The audio hardware and calls as a dependency: the microphones to choose from, the default input and the
// meeting applications that record from an input right now. Each stream call makes an independent watch
// that ends when its consumer stops listening. Callable from any thread.
#pragma once

#include "AudioInputDevice.hpp"
#include "Shared/CallInput.hpp"

#include <feature/async_stream.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PipeWireGraph;

struct AudioDevicesClient {
    static constexpr const char* kKey = "audioDevices";

    // The input devices, again on every change of the devices or of the default input.
    std::function<feature::AsyncStream<std::vector<AudioInputDevice>>()> inputs;
    // The default input's id (its node.name), or none.
    std::function<std::optional<std::string>()> defaultInputUID;
    // The meeting applications recording from an input, on every change of that list.
    std::function<feature::AsyncStream<std::vector<CallInput>>()> callInputs;

    // Over the process-wide PipeWire graph.
    static AudioDevicesClient live();
    // Over a given graph.
    static AudioDevicesClient over(std::shared_ptr<PipeWireGraph> graph);
    // Every operation reports itself; the streams have ended and defaultInputUID answers none.
    static AudioDevicesClient test();

    static AudioDevicesClient liveValue() { return live(); }
    static AudioDevicesClient testValue() { return test(); }
};
