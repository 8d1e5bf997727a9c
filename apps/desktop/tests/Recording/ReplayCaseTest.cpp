// The replay case that ships with the sources (tools/replay-case/standup), read as `--replay-case` reads it:
// its channel files through the replay capture, its reference through the replay transcriber, and the
// reference's times against the speech in the files.
#include "Recording/ReplayCapture.hpp"

#include "live/replay/transcriber.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace live = client_core::live;

fs::path caseFolder() {
    const char* source = std::getenv("PELMOSET_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "tools" / "replay-case" / "standup";
}

// The root mean square of the samples in [from, to) seconds.
double rms(const std::vector<float>& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * 48000);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * 48000));
    if (first >= last) return 0;
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(last - first));
}

struct ChannelCase {
    AudioChannel channel;
    protocol::Channel wire;
    const char* file;
    std::string text;  // the channel's one line in the reference
};

const ChannelCase kChannels[] = {
    {AudioChannel::Mic, protocol::Channel::Mic, "mic.wav", "Good. I will send the report by Friday."},
    {AudioChannel::System, protocol::Channel::System, "system.wav", "Morning. The budget review went well."},
};

TEST(ReplayCase, BothChannelsPlay) {
    CaptureSink sink;
    sink.push = [](AudioChannel, std::uint64_t, const std::vector<float>&) {};
    sink.emitEvent = [](const CaptureEvent&) {};
    EXPECT_EQ(ReplayCapture::captures(sink, caseFolder()).size(), 2u) << caseFolder();
    for (const ChannelCase& c : kChannels) {
        const auto samples = ReplayCapture::readSamples(caseFolder() / c.file);
        ASSERT_TRUE(samples) << c.file << " is not 48 kHz mono";
        EXPECT_GT(samples->size(), 48000u) << c.file;
        EXPECT_LT(samples->size(), 48000u * 10) << c.file;
    }
}

// Each channel's line comes as a partial and then a final while its own audio plays, and the speech fills
// the line's time with silence before it.
TEST(ReplayCase, ReferenceLinesMatchTheSpeech) {
    live::replay::ReplayTranscriber transcriber((caseFolder() / "reference.jsonl").string());
    for (const ChannelCase& c : kChannels) {
        SCOPED_TRACE(c.file);
        const auto samples = ReplayCapture::readSamples(caseFolder() / c.file);
        ASSERT_TRUE(samples);
        auto session = transcriber.open("case", c.wire, 0, client_core::sync::api::Session{"s", "d"});
        ASSERT_TRUE(session.ok()) << "the reference does not parse";

        std::vector<live::LiveEvent> events;
        const std::size_t block = ReplayCapture::kBlockSamples;
        for (std::size_t at = 0; at < samples->size(); at += block) {
            const std::size_t end = std::min(samples->size(), at + block);
            ASSERT_TRUE((*session)->send(std::span<const float>(samples->data() + at, end - at)).ok());
            auto polled = (*session)->poll();
            ASSERT_TRUE(polled.ok());
            events.insert(events.end(), polled->begin(), polled->end());
        }
        EXPECT_TRUE((*session)->finish(std::chrono::seconds(1)).empty()) << "a line ends after its audio";

        ASSERT_EQ(events.size(), 2u);
        ASSERT_FALSE(events[0].is_final());
        ASSERT_TRUE(events[1].is_final());
        const auto& line = std::get<live::LiveEvent::Final>(events[1].kind);
        EXPECT_EQ(line.text, c.text);

        const double duration = double(samples->size()) / 48000;
        EXPECT_LT(rms(*samples, 0, line.start - 0.05), 1e-3) << "sound before the line starts";
        EXPECT_GT(rms(*samples, line.start, line.end), 0.02) << "no speech in the line's time";
        EXPECT_LT(rms(*samples, line.end + 0.05, duration), 1e-3) << "sound after the line ends";
    }
}

}  // namespace
