// The System channel: one stream "pelmoset-system" that nothing connects on its own, fed by links we make
// from every catalogued application's playback ports. Each new graph snapshot adds or removes links; a
// refused link is denied(System) and ends the channel. When PipeWire goes away the channel is missing; the
// next connection gives it a new stream and links. The channel's worker drains the stream's ring
// (CaptureDrain); stop() pushes what the stream had captured, and after it nothing more is pushed.
#pragma once

#include "CaptureDrain.hpp"
#include "CaptureSink.hpp"
#include "ChannelCapture.hpp"
#include "MeetingApps.hpp"

#include <chrono>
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
    int makeStream();
    void lose();
    void update(const std::shared_ptr<const GraphSnapshot>& snapshot);
    void fail(int error);
    void end();
    void drain();

    CaptureSink sink_;
    std::shared_ptr<PipeWireGraph> graph_;
    std::int32_t ownPid_;
    MeetingApps::Table table_;
    CaptureDrain drain_;

    // Worker only.
    std::unique_ptr<PipeWireCaptureStream> stream_;
    std::uint64_t watch_ = 0;
    std::optional<std::vector<std::uint32_t>> tapped_;
    std::optional<std::chrono::steady_clock::time_point> lostAt_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> links_;

    std::mutex mutex_;
    bool ended_ = false;

    // Last: its thread may drain at once, over the members above.
    std::unique_ptr<SerialWorker> worker_;
};
