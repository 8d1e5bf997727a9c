#include "SystemAudioCapture.hpp"

#include "Base/Log.hpp"
#include "GraphReading.hpp"
#include "PipeWireCaptureStream.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "SerialWorker.hpp"

#include <cerrno>
#include <cstring>

namespace {

const Log::Logger systemAudioCaptureLog("system-audio");

bool isDenial(int error) {
    return error == -EPERM || error == -EACCES;
}

}  // namespace

std::shared_ptr<SystemAudioCapture> SystemAudioCapture::make(CaptureSink sink,
                                                             std::shared_ptr<PipeWireGraph> graph,
                                                             std::int32_t ownPid,
                                                             const MeetingApps::Table& table) {
    return std::shared_ptr<SystemAudioCapture>(
        new SystemAudioCapture(std::move(sink), std::move(graph), ownPid, table));
}

SystemAudioCapture::SystemAudioCapture(CaptureSink sink, std::shared_ptr<PipeWireGraph> graph,
                                       std::int32_t ownPid, MeetingApps::Table table)
    : sink_(std::move(sink)),
      graph_(std::move(graph)),
      ownPid_(ownPid),
      table_(std::move(table)),
      drain_(AudioChannel::System, sink_, AudioLevelMeter::kWindow),
      worker_(std::make_unique<SerialWorker>("pelmoset-system", [this] { drain(); })) {}

SystemAudioCapture::~SystemAudioCapture() {
    worker_->run([this] { end(); });
    worker_.reset();
}

void SystemAudioCapture::start() {
    worker_->run([this] { begin(); });
}

void SystemAudioCapture::stop() {
    // What the stream captured before the stop still goes out; nothing after it.
    worker_->run([this] {
        drain();
        end();
    });
}

void SystemAudioCapture::begin() {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
    }
    if (!graph_ || graph_->error() != 0) {
        fail(graph_ ? graph_->error() : -EIO);
        return;
    }
    const int result = makeStream();
    if (result < 0) {
        fail(result);
        return;
    }
    systemAudioCaptureLog.info("system audio capturing");
    sink_.emitEvent(CaptureEvent::capturing(AudioChannel::System));
    watch_ = graph_->watch([this](const std::shared_ptr<const GraphSnapshot>& snapshot) {
        worker_->post([this, snapshot] { update(snapshot); });
    });
}

int SystemAudioCapture::makeStream() {
    int result = 0;
    graph_->locked([&] {
        PipeWireCaptureStream::Options options;
        options.nodeName = "pelmoset-system";
        options.description = "Pelmoset meeting audio";
        options.channels = 2;
        options.autoconnect = false;
        // The stream, the watch and the links go in end(), before the channel does: their callbacks may
        // use the channel as it is.
        stream_ = std::make_unique<PipeWireCaptureStream>(
            *graph_, options, worker_->wakeFd(),
            [this](PipeWireCaptureStream::State state, const std::string&) {
                if (state != PipeWireCaptureStream::State::failed) return;
                worker_->post([this] {
                    // A stream that fails with the connection comes back with it (update).
                    if (graph_->error() == 0) fail(-EIO);
                });
            });
        result = stream_->connect();
    });
    return result;
}

// PipeWire went away: the stream and links of the old connection go, and the channel is missing until the
// next connection gives it a new stream.
void SystemAudioCapture::lose() {
    if (!stream_) return;
    drain();
    drain_.flush();
    graph_->locked([&] {
        for (const auto& [pair, handle] : links_) graph_->destroyLink(handle);
        links_.clear();
        stream_.reset();
    });
    tapped_.reset();
    lostAt_ = std::chrono::steady_clock::now();
    systemAudioCaptureLog.error("system audio lost: {}", Log::pub("pipewire went away"));
    sink_.emitEvent(CaptureEvent::interrupted(AudioChannel::System));
}

void SystemAudioCapture::update(const std::shared_ptr<const GraphSnapshot>& snapshot) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
    }
    if (!snapshot->connected) {
        lose();
        return;
    }
    if (!stream_) {
        const int result = makeStream();
        if (result < 0) {
            fail(result);
            return;
        }
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - lostAt_.value_or(std::chrono::steady_clock::now()));
        systemAudioCaptureLog.notice("system audio capturing again after {} ms", Log::pub(gap.count()));
        sink_.emitEvent(CaptureEvent::capturing(AudioChannel::System));
    }
    auto outputs = GraphReading::meetingOutputs(*snapshot, ownPid_, table_);
    if (!tapped_ || *tapped_ != outputs) {
        std::size_t streams = 0;
        for (const auto& [id, node] : snapshot->nodes)
            streams += node.mediaClass == "Stream/Output/Audio" ? 1 : 0;
        systemAudioCaptureLog.debug("tapping {} of {} audio processes", Log::pub(outputs.size()),
                                    Log::pub(streams));
        tapped_ = outputs;
    }
    const auto wanted = GraphReading::wantedLinks(*snapshot, outputs, stream_->nodeID());
    graph_->locked([&] {
        for (auto it = links_.begin(); it != links_.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
                continue;
            }
            graph_->destroyLink(it->second);
            it = links_.erase(it);
        }
        for (const auto& pair : wanted) {
            if (links_.contains(pair)) continue;
            const std::uint64_t handle = graph_->createLink(pair.first, pair.second, [this, pair](int error) {
                worker_->post([this, pair, error] {
                    if (isDenial(error)) {
                        fail(error);
                        return;
                    }
                    // A port that went away meanwhile: the next snapshot decides again.
                    auto found = links_.find(pair);
                    if (found == links_.end()) return;
                    graph_->locked([&] { graph_->destroyLink(found->second); });
                    links_.erase(found);
                });
            });
            if (handle != 0) links_[pair] = handle;
        }
    });
}

void SystemAudioCapture::fail(int error) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
    }
    if (isDenial(error)) {
        systemAudioCaptureLog.notice("system audio access denied: status {}", Log::pub(error));
        sink_.emitEvent(CaptureEvent::denied(AudioChannel::System));
    } else {
        systemAudioCaptureLog.error("system audio capture failed: status {}", Log::pub(error));
        sink_.emitEvent(CaptureEvent::failed(AudioChannel::System));
    }
    end();
}

void SystemAudioCapture::end() {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        ended_ = true;
    }
    drain_.flush();
    systemAudioCaptureLog.debug("system audio capture ended");
    if (watch_ != 0 && graph_) graph_->unwatch(watch_);
    watch_ = 0;
    if (graph_) {
        graph_->locked([&] {
            for (const auto& [pair, handle] : links_) graph_->destroyLink(handle);
            links_.clear();
            stream_.reset();
        });
    }
}

void SystemAudioCapture::drain() {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
    }
    if (stream_) drain_.drain(stream_->ring());
}
