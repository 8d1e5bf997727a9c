#include "audio/intake.hpp"

#include "logging/logging.hpp"

namespace client_core::audio {

namespace {
constexpr std::string_view target = "client_core::audio";
}

Intake::Intake(EncoderFactory make_encoder) : make_encoder_(std::move(make_encoder)) {}

bool Intake::push(SpoolStore& store, const std::string& meeting_id, Channel channel,
                  std::uint64_t start_sample, std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    if (finished_.contains(meeting_id)) return true;
    Key key{meeting_id, channel};
    auto it = encoders_.find(key);
    if (it == encoders_.end()) {
        auto next = next_seq_.find(key);
        std::uint64_t first_seq = next == next_seq_.end() ? 0 : next->second;
        auto made = make_encoder_(channel, first_seq);
        if (!made.ok()) {
            logging::error(target, "could not set up the audio encoder; audio lost",
                           {{"meeting_id", meeting_id},
                            {"channel", std::string(protocol::channel_name(channel))},
                            {"error", made.error().text()}});
            // The block is lost: say so, so that the application reports the storage failure.
            spool(store, meeting_id, {});
            return false;
        }
        if (next != next_seq_.end()) next_seq_.erase(next);
        it = encoders_.emplace(key, std::move(made).value()).first;
    }
    std::vector<AudioChunk> chunks = it->second.push(start_sample, samples);
    return spool(store, meeting_id, std::move(chunks));
}

bool Intake::spool(SpoolStore& store, const std::string& meeting_id, std::vector<AudioChunk> chunks) {
    auto found = held_.find(meeting_id);
    std::size_t before = found == held_.end() ? 0 : found->second.size();
    if (before == 0 && chunks.empty()) return true;
    std::deque<AudioChunk>& queue = held_[meeting_id];
    for (AudioChunk& chunk : chunks) queue.push_back(std::move(chunk));
    while (!queue.empty()) {
        if (!store.spool_chunk(meeting_id, queue.front()).ok()) {
            if (before == 0) {
                logging::warn(target, "could not spool audio; holding it to retry",
                              {{"meeting_id", meeting_id}, {"held", queue.size()}});
            }
            return false;
        }
        queue.pop_front();
    }
    held_.erase(meeting_id);
    if (before > 0)
        logging::debug(target, "spooling audio again; the held audio is in", {{"meeting_id", meeting_id}});
    return true;
}

void Intake::finish(SpoolStore& store, const std::string& meeting_id) {
    logging::debug(target, "audio intake finished", {{"meeting_id", meeting_id}});
    std::lock_guard lock(mutex_);
    finished_.insert(meeting_id);
    std::erase_if(next_seq_, [&](const auto& entry) { return entry.first.first == meeting_id; });
    std::vector<AudioChunk> last;
    for (Channel channel : {Channel::Mic, Channel::System}) {
        auto it = encoders_.find(Key{meeting_id, channel});
        if (it == encoders_.end()) continue;
        if (auto chunk = it->second.flush()) last.push_back(std::move(*chunk));
        encoders_.erase(it);
    }
    spool(store, meeting_id, std::move(last));
}

void Intake::resume(const std::string& meeting_id,
                    const std::vector<std::pair<Channel, std::uint64_t>>& next_seq) {
    logging::debug(target, "audio intake resumed", {{"meeting_id", meeting_id}});
    std::lock_guard lock(mutex_);
    finished_.erase(meeting_id);
    for (const auto& [channel, seq] : next_seq) next_seq_[Key{meeting_id, channel}] = seq;
}

bool Intake::holds(const std::string& meeting_id) const {
    std::lock_guard lock(mutex_);
    return held_.contains(meeting_id) || encoders_.contains(Key{meeting_id, Channel::Mic}) ||
           encoders_.contains(Key{meeting_id, Channel::System});
}

void Intake::retry_held(SpoolStore& store) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> meetings;
    for (const auto& [id, queue] : held_) meetings.push_back(id);
    for (const std::string& id : meetings) spool(store, id, {});
}

}  // namespace client_core::audio
