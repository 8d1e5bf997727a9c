#include "AudioCaptureClient.hpp"

#include "LiveAudioCapture.hpp"
#include "LiveMicrophoneEngine.hpp"
#include "MicrophoneCapture.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "SystemAudioCapture.hpp"

#include <feature/dependencies.hpp>

#include <unistd.h>

#include <cerrno>
#include <utility>

AudioCaptureClient AudioCaptureClient::over(std::shared_ptr<LiveAudioCapture> engine) {
    AudioCaptureClient client;
    client.start = [engine](QUuid meeting, std::uint64_t startSample) {
        auto pushAudio = feature::dependency<MeetingSyncClient>().pushAudio;
        return engine->start(meeting.toString(QUuid::WithoutBraces).toUpper().toStdString(), startSample,
                             [meeting, pushAudio](const std::string&, AudioChannel channel,
                                                  std::uint64_t start, const std::vector<float>& samples) {
                                 return pushAudio && pushAudio(meeting, channel, start, samples);
                             });
    };
    client.stop = [engine]() -> feature::Task<void> {
        auto stop = [engine] { engine->stop(); };
        co_await feature::blocking(stop);
    };
    client.selectInput = [engine](std::optional<std::string> uid) -> feature::Task<void> {
        auto select = [engine, uid = std::move(uid)] { engine->selectInput(uid); };
        co_await feature::blocking(select);
    };
    return client;
}

AudioCaptureClient AudioCaptureClient::test() {
    return {
        feature::unimplemented<CaptureEventStream(QUuid, std::uint64_t)>("AudioCaptureClient.start"),
        feature::unimplemented<feature::Task<void>()>("AudioCaptureClient.stop"),
        feature::unimplemented<feature::Task<void>(std::optional<std::string>)>(
            "AudioCaptureClient.selectInput"),
    };
}

LiveAudioCapture::Channels AudioCaptureClient::liveChannels(const CaptureSink& sink) {
    auto graph = PipeWireGraph::shared();
    auto authorize = [graph] {
        const int error = graph->error();
        if (error == 0) return MicrophoneCapture::Access::granted;
        return error == -EACCES || error == -EPERM ? MicrophoneCapture::Access::denied
                                                   : MicrophoneCapture::Access::unavailable;
    };
    return {
        std::make_shared<MicrophoneCapture>(sink, std::make_shared<LiveMicrophoneEngine>(graph), authorize),
        SystemAudioCapture::make(sink, graph, getpid()),
    };
}

AudioCaptureClient AudioCaptureClient::live() {
    static const auto engine = std::make_shared<LiveAudioCapture>(&AudioCaptureClient::liveChannels);
    return over(engine);
}
