// 10,000 live transcript lines of a recording through the recording feature's reduce step (the meeting check,
// the merge by offset into the identified transcript, and its write count), next to inserting the same
// entries by offset into a plain std::vector. The lines come as the two channels give them: each channel in
// order, the two interleaved a little out of step, one interim version before each committed one. The last
// line reports the ratio feature / vector in CPU time. The reducer runs once more beside a copy of the state
// from before each line, as in the running application.
#include "Recording/RecordingFeature.hpp"
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLines = 10'000;
const QUuid kMeeting = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
const std::string kMeetingText = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// Every arrival in order: per line one interim version, then the committed one.
const std::vector<TranscriptEntry>& arrivals() {
    static const std::vector<TranscriptEntry> all = [] {
        std::vector<TranscriptEntry> out;
        for (std::size_t i = 0; i < kLines; ++i) {
            const AudioChannel channel = i % 2 ? AudioChannel::System : AudioChannel::Mic;
            TranscriptEntry e;
            e.lineSeq = i / 2;
            e.id = TranscriptEntry::makeID(channel, e.lineSeq);
            e.meetingId = kMeetingText;
            e.speaker = channel == AudioChannel::Mic ? Speaker::me : Speaker::them;
            // The system channel lags the microphone by up to 1.5 s.
            e.offset = static_cast<double>(i) * 2.0 + (channel == AudioChannel::System ? -1.5 : 0.0);
            e.text = "a line of about forty characters, number " + std::to_string(i);
            e.committed = false;
            out.push_back(e);
            e.committed = true;
            out.push_back(e);
        }
        return out;
    }();
    return all;
}

void BM_ThroughTheReducer(benchmark::State& state) {
    const auto& lines = arrivals();
    for (auto _ : state) {
        RecordingFeature::State recording(kMeeting, feature::Date{1'800'000'000}, kMeeting);
        RecordingFeature feature;
        for (const TranscriptEntry& line : lines) {
            auto effect = feature.reduce(recording, RecordingFeature::TranscriptLineReceived{line});
            benchmark::DoNotOptimize(effect);
        }
        if (recording.transcript.size() != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(recording);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ThroughTheReducer)->Unit(benchmark::kMillisecond);

// The same beside a copy of the state from before each reduce, as the store keeps one for its observers and
// the view keeps the lines: each write makes the lines a copy of their own.
void BM_ThroughTheReducerBesideACopy(benchmark::State& state) {
    const auto& lines = arrivals();
    for (auto _ : state) {
        RecordingFeature::State recording(kMeeting, feature::Date{1'800'000'000}, kMeeting);
        RecordingFeature feature;
        for (const TranscriptEntry& line : lines) {
            const RecordingFeature::State before = recording;
            auto effect = feature.reduce(recording, RecordingFeature::TranscriptLineReceived{line});
            benchmark::DoNotOptimize(effect);
            benchmark::DoNotOptimize(before);
        }
        if (recording.transcript.size() != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(recording);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ThroughTheReducerBesideACopy)->Unit(benchmark::kMillisecond);

// The plain way: find the line by id, replace it or insert it after the lines of an equal or smaller offset.
void BM_PlainVectorByOffset(benchmark::State& state) {
    const auto& lines = arrivals();
    for (auto _ : state) {
        std::vector<TranscriptEntry> transcript;
        for (const TranscriptEntry& line : lines) {
            auto same = std::find_if(transcript.rbegin(), transcript.rend(),
                                     [&line](const TranscriptEntry& e) { return e.id == line.id; });
            if (same != transcript.rend()) transcript.erase(std::next(same).base());
            auto after =
                std::upper_bound(transcript.begin(), transcript.end(), line.offset,
                                 [](double offset, const TranscriptEntry& e) { return offset < e.offset; });
            transcript.insert(after, line);
        }
        if (transcript.size() != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(transcript);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_PlainVectorByOffset)->Unit(benchmark::kMillisecond);

void closingLine(const bench::CpuTimes& times) {
    const double reducer = bench::cpuTime(times, "BM_ThroughTheReducer");
    const double plain = bench::cpuTime(times, "BM_PlainVectorByOffset");
    std::printf(
        "%zu lines (%zu arrivals): reducer %.2f ms, plain vector %.2f ms, ratio reducer/vector %.2f\n",
        kLines, 2 * kLines, reducer, plain, plain > 0 ? reducer / plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithClosingLine(argc, argv, closingLine);
}
