// The least a recording of both channels has to do, as a program of its own beside the application in
// bench_app: two PipeWire capture streams (a microphone and a speaker's monitor) at 48 kHz mono, as the
// application asks for them, each cut into 20 ms frames and encoded by libopus with the application's
// settings (VOIP, 32 kbit/s). The packets are counted and dropped.
//
//     bench_app_peer MIC_TARGET SPEAKER_TARGET REPORT
//
// SIGUSR1 writes the figures so far to REPORT (replacing it): the CPU seconds spent inside the libopus
// calls, and the seconds of audio each channel encoded. SIGTERM or SIGINT ends it.
#include <opus/opus.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kFrame = 960;  // 20 ms
constexpr int kBitrate = 32000;

std::int64_t threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::atomic<std::int64_t> encodeNs{0};

struct Channel {
    std::string target;
    bool monitor = false;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    OpusEncoder* encoder = nullptr;
    std::vector<float> frame;
    std::array<unsigned char, 1275> packet{};
    std::atomic<std::uint64_t> samples{0};
    std::atomic<std::uint64_t> bytes{0};
};

void encodeFrame(Channel& channel) {
    const std::int64_t from = threadCpuNs();
    const opus_int32 n = opus_encode_float(channel.encoder, channel.frame.data(), int(kFrame),
                                           channel.packet.data(), opus_int32(channel.packet.size()));
    encodeNs.fetch_add(threadCpuNs() - from, std::memory_order_relaxed);
    if (n > 0) channel.bytes.fetch_add(std::uint64_t(n), std::memory_order_relaxed);
    channel.samples.fetch_add(kFrame, std::memory_order_relaxed);
    channel.frame.clear();
}

void onProcess(void* data) {
    auto* channel = static_cast<Channel*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(channel->stream);
    if (buffer == nullptr) return;
    const spa_data& plane = buffer->buffer->datas[0];
    if (plane.data != nullptr && plane.chunk != nullptr) {
        const std::size_t offset = std::min<std::size_t>(plane.chunk->offset, plane.maxsize);
        const std::size_t size = std::min<std::size_t>(plane.chunk->size, plane.maxsize - offset);
        const auto* samples = reinterpret_cast<const float*>(static_cast<const char*>(plane.data) + offset);
        std::size_t left = size / sizeof(float);
        while (left > 0) {
            const std::size_t take = std::min(left, kFrame - channel->frame.size());
            channel->frame.insert(channel->frame.end(), samples, samples + take);
            samples += take;
            left -= take;
            if (channel->frame.size() == kFrame) encodeFrame(*channel);
        }
    }
    pw_stream_queue_buffer(channel->stream, buffer);
}

bool connect(pw_core* core, Channel& channel) {
    int error = 0;
    channel.encoder = opus_encoder_create(kRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK || opus_encoder_ctl(channel.encoder, OPUS_SET_BITRATE(kBitrate)) != OPUS_OK)
        return false;
    channel.frame.reserve(kFrame);
    // The application's capture asks for the same quantum (100 ms, as pw-record does).
    pw_properties* props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Communication",
        PW_KEY_NODE_LATENCY, "4800/48000", PW_KEY_TARGET_OBJECT, channel.target.c_str(), nullptr);
    if (channel.monitor) pw_properties_set(props, PW_KEY_STREAM_CAPTURE_SINK, "true");
    channel.stream = pw_stream_new(core, channel.monitor ? "peer-system" : "peer-mic", props);
    if (channel.stream == nullptr) return false;
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &onProcess;
        return e;
    }();
    pw_stream_add_listener(channel.stream, &channel.listener, &events, &channel);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = kRate;
    info.channels = 1;
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    std::array<std::uint8_t, 1024> storage{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage.data(), storage.size());
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    return pw_stream_connect(channel.stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) == 0;
}

void writeReport(const char* path, const Channel& mic, const Channel& system) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    std::fprintf(out, "encode_cpu_s %.6f\nmic_s %.3f\nsystem_s %.3f\nbytes %llu\n",
                 double(encodeNs.load()) / 1e9, double(mic.samples.load()) / kRate,
                 double(system.samples.load()) / kRate,
                 static_cast<unsigned long long>(mic.bytes.load() + system.bytes.load()));
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_app_peer MIC_TARGET SPEAKER_TARGET REPORT\n");
        return 2;
    }
    // The signals are taken by sigwait below, on this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGTERM, SIGINT}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    pw_init(&argc, &argv);
    Channel mic, system;
    mic.target = argv[1];
    system.target = argv[2];
    system.monitor = true;
    pw_thread_loop* loop = pw_thread_loop_new("peer-pipewire", nullptr);
    pw_context* context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    pw_thread_loop_lock(loop);
    pw_thread_loop_start(loop);
    pw_core* core = pw_context_connect(context, nullptr, 0);
    const bool connected = core != nullptr && connect(core, mic) && connect(core, system);
    pw_thread_loop_unlock(loop);
    if (!connected) {
        std::fprintf(stderr, "bench_app_peer: could not open the capture streams\n");
        return 1;
    }
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) break;
        if (signal != SIGUSR1) break;
        writeReport(argv[3], mic, system);
    }
    pw_thread_loop_lock(loop);
    for (Channel* channel : {&mic, &system}) {
        spa_hook_remove(&channel->listener);
        pw_stream_destroy(channel->stream);
    }
    pw_core_disconnect(core);
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    pw_context_destroy(context);
    pw_thread_loop_destroy(loop);
    for (Channel* channel : {&mic, &system}) opus_encoder_destroy(channel->encoder);
    pw_deinit();
    return 0;
}
