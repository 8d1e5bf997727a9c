// Where captured audio enters the upload path: every pushed block is encoded with its meeting channel's
// Opus encoder and each finished chunk is spooled in the store. A chunk the store refuses is held in
// memory, in order, and offered again with every later push of its meeting and every upload pass.
#pragma once

#include "audio/encoder.hpp"
#include "audio/store.hpp"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace client_core::audio {

class Intake {
  public:
    using EncoderFactory =
        std::function<utils::Result<encoder::ChannelEncoder, encoder::EncoderError>(Channel, std::uint64_t)>;

    explicit Intake(EncoderFactory make_encoder = &encoder::ChannelEncoder::create);

    // Encodes and spools one block. False when the block was not taken (its encoder cannot be set up) or
    // when, after this call, a chunk of the meeting is still held in memory; true otherwise, and always
    // for a finished meeting, whose blocks are ignored.
    bool push(SpoolStore& store, const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
              std::span<const float> samples);

    // Closes the meeting's audio: flushes and drops its encoders and spools their last chunks.
    void finish(SpoolStore& store, const std::string& meeting_id);

    // Reopens a finished meeting; the next encoder of each channel starts at the given sequence number.
    void resume(const std::string& meeting_id,
                const std::vector<std::pair<Channel, std::uint64_t>>& next_seq);

    // Whether a chunk of the meeting is held or one of its encoders is open.
    bool holds(const std::string& meeting_id) const;

    // Offers every held chunk of every meeting to the store again.
    void retry_held(SpoolStore& store);

  private:
    using Key = std::pair<std::string, Channel>;
    // Appends the chunks to the meeting's held queue and stores what the store takes; true when nothing
    // stays held. Called under the mutex.
    bool spool(SpoolStore& store, const std::string& meeting_id, std::vector<AudioChunk> chunks);

    EncoderFactory make_encoder_;
    mutable std::mutex mutex_;
    std::map<Key, encoder::ChannelEncoder> encoders_;
    std::map<std::string, std::deque<AudioChunk>> held_;
    std::set<std::string> finished_;
    std::map<Key, std::uint64_t> next_seq_;
};

}  // namespace client_core::audio
