#include "PipeWireCaptureStream.hpp"

#include "CaptureClock.hpp"
#include "Audio/PipeWireGraph.hpp"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>

struct PipeWireCaptureStream::Hook {
    spa_hook listener{};
};

struct PipeWireCaptureStream::Callbacks {
    static void onProcess(void* data) {
        // PipeWire's data loop runs the streams of the process on a thread it leaves unnamed.
        static thread_local const bool named = pthread_setname_np(pthread_self(), "pw-data-loop") == 0;
        (void)named;
        auto* self = static_cast<PipeWireCaptureStream*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
        if (buffer == nullptr) return;
        spa_buffer* spa = buffer->buffer;

        std::uint64_t hostTime = 0;
        pw_time time{};
        if (pw_stream_get_time_n(self->stream_, &time, sizeof time) == 0 && time.now > 0 &&
            time.rate.denom > 0) {
            const std::int64_t delayNs =
                time.delay * 1'000'000'000LL * static_cast<std::int64_t>(time.rate.num) / time.rate.denom;
            hostTime = static_cast<std::uint64_t>(std::max<std::int64_t>(time.now - delayNs, 0));
        } else {
            hostTime = CaptureClock::hostTimeNow();
        }

        std::array<const float*, CaptureRing::kMaxChannels> planes{};
        std::size_t frames = 0;
        const int channels = std::min<int>(self->options_.channels, static_cast<int>(spa->n_datas));
        for (int c = 0; c < channels && c < CaptureRing::kMaxChannels; ++c) {
            const spa_data& plane = spa->datas[c];
            if (plane.data == nullptr || plane.chunk == nullptr) continue;
            const std::size_t offset = std::min<std::size_t>(plane.chunk->offset, plane.maxsize);
            const std::size_t size = std::min<std::size_t>(plane.chunk->size, plane.maxsize - offset);
            planes[static_cast<std::size_t>(c)] =
                reinterpret_cast<const float*>(static_cast<const char*>(plane.data) + offset);
            const std::size_t planeFrames = size / sizeof(float);
            frames = c == 0 ? planeFrames : std::min(frames, planeFrames);
        }
        if (frames > 0) self->ring_.write(hostTime, planes.data(), self->options_.channels, frames);
        pw_stream_queue_buffer(self->stream_, buffer);
        self->unwoken_ += frames;
        if (self->unwoken_ >= kWakeFrames) {
            self->unwoken_ = 0;
            const std::uint64_t one = 1;
            [[maybe_unused]] auto written = write(self->wakeFd_, &one, sizeof one);
        }
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
        auto* self = static_cast<PipeWireCaptureStream*>(data);
        if (!self->stateChanged_) return;
        State ours = State::connecting;
        switch (state) {
            case PW_STREAM_STATE_ERROR:
                ours = State::failed;
                break;
            case PW_STREAM_STATE_UNCONNECTED:
                ours = State::unconnected;
                break;
            case PW_STREAM_STATE_CONNECTING:
                ours = State::connecting;
                break;
            case PW_STREAM_STATE_PAUSED:
                ours = State::paused;
                break;
            case PW_STREAM_STATE_STREAMING:
                ours = State::streaming;
                break;
        }
        self->stateChanged_(ours, error != nullptr ? error : "");
    }
};

PipeWireCaptureStream::PipeWireCaptureStream(PipeWireGraph& graph, Options options, int wakeFd,
                                             StateChanged stateChanged)
    : graph_(graph),
      options_(std::move(options)),
      wakeFd_(wakeFd),
      stateChanged_(std::move(stateChanged)),
      hook_(std::make_unique<Hook>()) {}

PipeWireCaptureStream::~PipeWireCaptureStream() {
    if (stream_ == nullptr) return;
    spa_hook_remove(&hook_->listener);
    pw_stream_destroy(stream_);
    stream_ = nullptr;
}

int PipeWireCaptureStream::connect() {
    if (graph_.core() == nullptr) return -EIO;
    // 100 ms, as pw-record asks: a recording waits for nothing, and a short quantum only multiplies the
    // graph's cycles (a meeting application that asks for less still gets its own).
    const std::string latency = "4800/48000";
    pw_properties* props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Communication",
        PW_KEY_NODE_NAME, options_.nodeName.c_str(), PW_KEY_NODE_DESCRIPTION, options_.description.c_str(),
        PW_KEY_NODE_DONT_RECONNECT, "true", PW_KEY_NODE_LATENCY, latency.c_str(), "channelmix.normalize",
        "true", nullptr);
    if (options_.target) pw_properties_set(props, PW_KEY_TARGET_OBJECT, options_.target->c_str());
    if (!options_.autoconnect) pw_properties_set(props, PW_KEY_NODE_AUTOCONNECT, "false");
    stream_ = pw_stream_new(graph_.core(), options_.nodeName.c_str(), props);
    if (stream_ == nullptr) return errno != 0 ? -errno : -EIO;

    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &Callbacks::onStateChanged;
        e.process = &Callbacks::onProcess;
        return e;
    }();
    pw_stream_add_listener(stream_, &hook_->listener, &events, this);

    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32P;
    info.rate = 48000;
    info.channels = static_cast<std::uint32_t>(options_.channels);
    if (options_.channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    std::array<std::uint8_t, 1024> storage{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage.data(), storage.size());
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};

    auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (options_.autoconnect) flags = static_cast<pw_stream_flags>(flags | PW_STREAM_FLAG_AUTOCONNECT);
    return pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1);
}

std::uint32_t PipeWireCaptureStream::nodeID() const {
    return stream_ != nullptr ? pw_stream_get_node_id(stream_) : 0;
}
