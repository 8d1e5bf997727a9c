// The System channel: one stream "pelmoset-system" that nothing connects on its own, fed by links we make
// from every catalogued application's playback ports. Each new graph snapshot adds or removes links; a
// refused link is denied(System) and ends the channel. The channel's worker converts to mono, stamps,
// pushes and meters; stop() pushes what the stream had captured, and after it nothing more is pushed.
#pragma once

#include "AudioLevelMeter.hpp"
#include "CaptureSink.hpp"
#include "ChannelCapture.hpp"
#include "MeetingApps.hpp"
#include "MonoConverter.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class PipeWireGraph;
class PipeWireCaptureStream;
class SerialWorker;
struct GraphSnapshot;

class SystemAudioCapture : public ChannelCapture {
  public:
    static std::shared_ptr<SystemAudioCapture> make(
        CaptureSink sink, std::shared_ptr<PipeWireGraph> graph, std::int32_t ownPid,
        const MeetingApps::Table& table = MeetingApps::identities());
    ~SystemAudioCapture() override;

    void start() override;
    void stop() override;
    void selectInput(const std::optional<std::string>&) override {}

  private:
    SystemAudioCapture(CaptureSink sink, std::shared_ptr<PipeWireGraph> graph, std::int32_t ownPid,
                       MeetingApps::Table table);

    void begin();
    void update(const std::shared_ptr<const GraphSnapshot>& snapshot);
    void fail(int error);
    void end();
    void drain();

    CaptureSink sink_;
    std::shared_ptr<PipeWireGraph> graph_;
    std::int32_t ownPid_;
    MeetingApps::Table table_;
    std::unique_ptr<SerialWorker> worker_;

    // Worker only.
    std::unique_ptr<PipeWireCaptureStream> stream_;
    std::uint64_t watch_ = 0;
    std::optional<std::vector<std::uint32_t>> tapped_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> links_;
    MonoConverter converter_;
    AudioLevelMeter meter_;

    std::mutex mutex_;
    bool ended_ = false;
};
