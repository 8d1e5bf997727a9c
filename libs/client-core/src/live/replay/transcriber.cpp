#include "live/replay/transcriber.hpp"

#include "live/replay/reference.hpp"
#include "logging/logging.hpp"
#include "pcm.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace client_core::live::replay {

namespace {

constexpr std::string_view target = "client_core::live::replay";

struct Segment {
    std::string text;
    std::size_t index = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    double start = 0;
    double end = 0;
    bool partial_shown = false;
    bool final_shown = false;
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t ms_to_samples(std::uint64_t ms) {
    return ms > UINT64_MAX / 48 ? UINT64_MAX : ms * 48;
}

double seconds_from(std::uint64_t sample, std::uint64_t session_start) {
    return sample > session_start ? static_cast<double>(sample - session_start) / 48000.0 : 0.0;
}

// The first half of the words, rounded up, joined with single spaces.
std::string first_half(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    std::size_t take = (words.size() + 1) / 2;
    std::string out;
    for (std::size_t i = 0; i < take; ++i) {
        if (i) out += ' ';
        out += words[i];
    }
    return out;
}

class ReplaySession final : public LiveSession {
  public:
    ReplaySession(std::pair<std::string, Channel> key, std::shared_ptr<ReplayTranscriber::Shared> shared,
                  std::vector<Segment> segments, std::uint64_t start_sample)
        : key_(std::move(key)),
          shared_(std::move(shared)),
          segments_(std::move(segments)),
          position_(start_sample) {}

    utils::Result<void, SessionFailure> send(std::span<const float> samples) override {
        position_ = saturating_add(position_, samples.size());
        std::vector<std::size_t> noted;
        for (Segment& s : segments_) {
            if (!s.partial_shown && s.start_sample < position_) {
                s.partial_shown = true;
                pending_.push_back(LiveEvent{LiveEvent::Partial{first_half(s.text), s.start, s.end}});
            }
            if (!s.final_shown && s.end_sample < position_) {
                s.final_shown = true;
                noted.push_back(s.index);
                pending_.push_back(final_of(s));
            }
        }
        remember(noted);
        return {};
    }

    utils::Result<std::vector<LiveEvent>, SessionFailure> poll() override {
        return std::exchange(pending_, {});
    }

    std::vector<LiveEvent> finish(std::chrono::milliseconds) override {
        std::vector<LiveEvent> events = std::exchange(pending_, {});
        std::vector<std::size_t> noted;
        for (Segment& s : segments_) {
            if (s.partial_shown && !s.final_shown) {
                s.final_shown = true;
                noted.push_back(s.index);
                events.push_back(final_of(s));
            }
        }
        remember(noted);
        return events;
    }

  private:
    static LiveEvent final_of(const Segment& s) {
        return LiveEvent{LiveEvent::Final{s.text, std::nullopt, std::nullopt, s.start, s.end}};
    }

    void remember(const std::vector<std::size_t>& indices) {
        if (indices.empty()) return;
        std::lock_guard lock(shared_->mutex);
        auto& channelled = shared_->channels[key_];
        channelled.delivered.insert(indices.begin(), indices.end());
    }

    std::pair<std::string, Channel> key_;
    std::shared_ptr<ReplayTranscriber::Shared> shared_;
    std::vector<Segment> segments_;
    std::vector<LiveEvent> pending_;
    std::uint64_t position_;
};

}  // namespace

ReplayTranscriber::ReplayTranscriber(std::string reference_path)
    : reference_path_(std::move(reference_path)), shared_(std::make_shared<Shared>()) {}

utils::Result<std::unique_ptr<LiveSession>, LiveOpenError> ReplayTranscriber::open(
    const std::string& meeting_id, Channel channel, std::uint64_t start_sample, const sync::api::Session&) {
    std::ifstream in(reference_path_, std::ios::binary);
    if (!in) {
        logging::warn(target, "replay: could not read the reference transcript");
        return utils::Err{LiveOpenError::Unavailable};
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logging::warn(target, "replay: could not read the reference transcript");
        return utils::Err{LiveOpenError::Unavailable};
    }

    auto key = std::make_pair(meeting_id, channel);
    std::set<std::size_t> delivered;
    std::uint64_t origin = 0;
    {
        std::lock_guard lock(shared_->mutex);
        auto [it, inserted] = shared_->channels.try_emplace(key);
        if (inserted) it->second.origin = start_sample;
        delivered = it->second.delivered;
        origin = it->second.origin;
    }

    std::vector<Segment> segments;
    std::string_view name = protocol::channel_name(channel);
    std::size_t index = 0;
    std::size_t line_number = 0;
    std::size_t at = 0;
    while (at <= file.size()) {
        std::size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string_view line(file.data() + at, end - at);
        at = end + 1;
        ++line_number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (protocol::pcm::trim_white_space(line).empty()) {
            if (end == file.size()) break;
            continue;
        }
        auto parsed = read_reference_line(line);
        if (!parsed.ok()) {
            logging::warn(target, "reference line does not parse", {{"line", line_number}});
            return utils::Err{LiveOpenError::Failed};
        }
        std::size_t this_index = index++;
        const Line& l = *parsed;
        std::uint64_t seg_start = saturating_add(origin, ms_to_samples(l.start_ms));
        std::uint64_t seg_end = saturating_add(origin, ms_to_samples(l.end_ms));
        if (l.channel == name && !delivered.contains(this_index) && start_sample < seg_end) {
            segments.push_back(Segment{l.text, this_index, seg_start, seg_end,
                                       seconds_from(seg_start, start_sample),
                                       seconds_from(seg_end, start_sample), false, false});
        }
        if (end == file.size()) break;
    }
    logging::debug(
        target, "replay: session opened",
        {{"meeting_id", meeting_id}, {"channel", std::string(name)}, {"segments", segments.size()}});
    return std::unique_ptr<LiveSession>(new ReplaySession(key, shared_, std::move(segments), start_sample));
}

}  // namespace client_core::live::replay
