#include "LiveMicrophoneEngine.hpp"

#include "Base/Log.hpp"
#include "GraphReading.hpp"
#include "PipeWireCaptureStream.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "SerialWorker.hpp"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

const Log::Logger liveMicrophoneEngineLog("mic");

// What a change of which restarts the microphone: the sources present and the default.
std::string configurationKey(const GraphSnapshot& graph) {
    std::string key = graph.defaultSource + "\n";
    for (const auto& device : GraphReading::inputDevices(graph)) key += device.id + "\n";
    return key;
}

}  // namespace

LiveMicrophoneEngine::LiveMicrophoneEngine(std::shared_ptr<PipeWireGraph> graph)
    : graph_(std::move(graph)),
      worker_(std::make_unique<SerialWorker>("pelmoset-mic-io", [this] { drain(); })) {}

LiveMicrophoneEngine::~LiveMicrophoneEngine() {
    removeObservation();
    stop();
    worker_.reset();
}

std::optional<std::string> LiveMicrophoneEngine::defaultInputUID() const {
    if (!graph_) return std::nullopt;
    return GraphReading::defaultInput(*graph_->snapshot());
}

std::optional<InputDeviceError> LiveMicrophoneEngine::prepare(const std::optional<std::string>& uid) {
    stop();
    if (!graph_ || graph_->error() != 0) return InputDeviceError::failed;
    const auto snapshot = graph_->snapshot();
    if (uid) {
        bool present = false;
        for (const auto& device : GraphReading::inputDevices(*snapshot))
            present = present || device.id == *uid;
        if (!present) return InputDeviceError::notFound;
    } else {
        // The default input would take voice processing where the platform offers it; PipeWire here does not.
        liveMicrophoneEngineLog.notice("voice processing unavailable: {}",
                                       Log::pub("not offered by the audio server"));
    }
    std::lock_guard lock(mutex_);
    device_ = uid;
    defaultAtPrepare_ = snapshot->defaultSource;
    failed_ = false;
    streaming_ = false;
    return std::nullopt;
}

bool LiveMicrophoneEngine::start(Tap tap) {
    if (!graph_) return false;
    std::optional<std::string> device;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        tap_ = std::move(tap);
    }
    int result = 0;
    auto ready = std::make_shared<std::condition_variable>();
    graph_->locked([&] {
        PipeWireCaptureStream::Options options;
        options.nodeName = "pelmoset-mic";
        options.description = "Pelmoset microphone";
        options.channels = 1;
        options.target = device;
        auto stream = std::make_unique<PipeWireCaptureStream>(
            *graph_, options, worker_->wakeFd(),
            [this, ready](PipeWireCaptureStream::State state, const std::string&) {
                {
                    std::lock_guard lock(mutex_);
                    if (state == PipeWireCaptureStream::State::failed ||
                        state == PipeWireCaptureStream::State::unconnected) {
                        failed_ = true;
                        streaming_ = false;
                    } else if (state == PipeWireCaptureStream::State::paused ||
                               state == PipeWireCaptureStream::State::streaming) {
                        streaming_ = true;
                    }
                }
                ready->notify_all();
            });
        result = stream->connect();
        std::lock_guard lock(mutex_);
        stream_ = std::move(stream);
    });
    if (result < 0) {
        stop();
        return false;
    }
    std::unique_lock lock(mutex_);
    const bool started =
        ready->wait_for(lock, std::chrono::seconds(3), [this] { return streaming_ || failed_; });
    const bool ok = started && streaming_ && !failed_;
    lock.unlock();
    if (!ok) stop();
    return ok;
}

void LiveMicrophoneEngine::destroyStream() {
    std::unique_ptr<PipeWireCaptureStream> stream;
    {
        std::lock_guard lock(mutex_);
        stream = std::move(stream_);
        streaming_ = false;
    }
    if (stream && graph_) graph_->locked([&] { stream.reset(); });
}

void LiveMicrophoneEngine::stop() {
    destroyStream();
    // The drain may be inside the tap: after this it is not called again.
    worker_->run([this] {
        std::lock_guard lock(mutex_);
        tap_ = nullptr;
    });
}

void LiveMicrophoneEngine::deliver() {
    worker_->run([this] { drain(); });
}

bool LiveMicrophoneEngine::isRunning() const {
    if (!graph_) return false;
    const auto snapshot = graph_->snapshot();
    std::lock_guard lock(mutex_);
    if (!stream_ || failed_ || !streaming_) return false;
    if (device_) return snapshot->nodeNamed(*device_) != nullptr;
    return snapshot->defaultSource == defaultAtPrepare_;
}

void LiveMicrophoneEngine::observeConfigurationChange(std::function<void()> handler) {
    removeObservation();
    if (!graph_) return;
    {
        std::lock_guard lock(mutex_);
        lastKey_ = configurationKey(*graph_->snapshot());
    }
    const std::uint64_t token =
        graph_->watch([this, handler](const std::shared_ptr<const GraphSnapshot>& snapshot) {
            const std::string key = configurationKey(*snapshot);
            bool changed = false;
            {
                std::lock_guard lock(mutex_);
                changed = key != lastKey_;
                lastKey_ = key;
            }
            if (changed) handler();
        });
    std::lock_guard lock(mutex_);
    watch_ = token;
}

void LiveMicrophoneEngine::removeObservation() {
    std::uint64_t token = 0;
    {
        std::lock_guard lock(mutex_);
        token = std::exchange(watch_, 0);
    }
    if (token != 0 && graph_) graph_->unwatch(token);
}

void LiveMicrophoneEngine::drain() {
    CaptureRing::Block block;
    for (;;) {
        Tap tap;
        {
            std::lock_guard lock(mutex_);
            if (!stream_ || !tap_) return;
            if (!stream_->ring().read(block)) return;
            tap = tap_;
        }
        // The block's time continues the stream's count, so a drop shows to the channel as a hole of its
        // length.
        if (block.droppedBefore > 0) {
            liveMicrophoneEngineLog.error("capture dropped {} ms of {} audio",
                                          Log::pub(block.droppedBefore * 1000 / CaptureRing::kRate),
                                          Log::pub("Mic"));
        }
        tap(block.hostTime, block.samples);
    }
}
