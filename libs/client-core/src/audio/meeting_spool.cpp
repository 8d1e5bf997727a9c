#include "audio/meeting_spool.hpp"

#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"

#include <algorithm>

namespace client_core::audio {

namespace {

using meetings::kMaxStoredPosition;

live::StoredTranscriptLine to_store(Channel channel, const StoredLine& line) {
    return live::StoredTranscriptLine{channel,   line.line_seq,   line.start_sample, line.end_sample,
                                      line.text, line.confidence, line.language};
}

StoredLine from_store(const live::StoredTranscriptLine& line) {
    return StoredLine{line.channel,    line.line_seq,   line.start_sample, line.text,
                      line.end_sample, line.confidence, line.language};
}

// A retry of refused audio waits this long for another writer's lock: the held audio is safe meanwhile,
// and the spool thread goes back to encoding and holding aside what comes.
constexpr int kRetryBusyWaitMs = 100;
// The first write waits as briefly for it: a lock held longer (another process's exclusive transaction)
// has the audio held aside on disk at once, not after the connection's whole busy wait, during which a
// kill would take it.
constexpr int kFirstBusyWaitMs = 250;

class MeetingSpool final : public SpoolStore {
  public:
    explicit MeetingSpool(std::shared_ptr<meetings::MeetingStore> store) : store_(std::move(store)) {}

    StoreResult<void> spool_chunk(const std::string& id, const AudioChunk& chunk) override {
        return store_->spool_chunk(id, chunk);
    }
    StoreResult<bool> hold_chunks(const std::string& id, std::span<const AudioChunk> chunks) override {
        auto held = store_->hold_audio(id, chunks);
        if (!held.ok()) return utils::Err{held.error()};
        return true;
    }
    void drop_held_chunks() override { store_->drop_held_audio(); }
    StoreResult<void> retry_chunks(const std::string& id, std::span<const AudioChunk> chunks) override {
        return store_->spool_chunks(id, chunks, kRetryBusyWaitMs);
    }
    StoreResult<void> spool_chunks(const std::string& id, std::span<const AudioChunk> chunks) override {
        return store_->spool_chunks(id, chunks, kFirstBusyWaitMs);
    }
    StoreResult<bool> is_stopped(const std::string& id) override { return store_->is_stopped(id); }
    StoreResult<bool> has_spooled_audio(const std::string& id) override {
        return store_->has_spooled_audio(id);
    }
    StoreResult<bool> has_unsent_lines(const std::string& id) override {
        return store_->has_unsent_lines(id);
    }

    StoreResult<std::vector<std::string>> upload_candidates() override {
        auto found = store_->upload_candidates();
        if (!found.ok()) return utils::Err{std::move(found).error()};
        std::vector<std::string> out;
        for (auto& candidate : *found) out.push_back(std::move(candidate.id));
        // Stopped meetings with nothing left in the spool but the end message.
        auto owed = store_->owed_end_messages();
        if (!owed.ok()) return utils::Err{std::move(owed).error()};
        for (auto& id : *owed)
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(std::move(id));
        return out;
    }

    StoreResult<std::vector<SpooledChunk>> chunks_from(const std::string& id, std::uint64_t mic_from,
                                                       std::uint64_t system_from) override {
        // Nothing beyond the signed 64-bit range is ever stored; a start past it finds nothing.
        auto found = store_->chunks_from(id, std::min(mic_from, kMaxStoredPosition),
                                         std::min(system_from, kMaxStoredPosition));
        if (!found.ok()) return utils::Err{std::move(found).error()};
        std::vector<SpooledChunk> out;
        for (auto& frame : *found) {
            if (frame.seq < (frame.channel == Channel::Mic ? mic_from : system_from)) continue;
            out.push_back(SpooledChunk{frame.channel, frame.seq, std::move(frame.payload)});
        }
        return out;
    }

    StoreResult<void> delete_acked_chunks(const std::string& id,
                                          std::span<const AckedChunks> acked) override {
        std::vector<AckedChunks> bounded(acked.begin(), acked.end());
        for (AckedChunks& a : bounded) a.up_to_seq = std::min(a.up_to_seq, kMaxStoredPosition);
        return store_->delete_acked_chunks(id, bounded);
    }

    StoreResult<bool> end_message_owed(const std::string& id) override {
        return store_->end_message_owed(id);
    }
    StoreResult<void> set_end_message_owed(const std::string& id, bool owed) override {
        return store_->set_end_message_owed(id, owed);
    }

    StoreResult<std::vector<StoredLine>> unsent_lines(const std::string& id) override {
        auto found = store_->unsent_lines(id);
        if (!found.ok()) return utils::Err{std::move(found).error()};
        std::vector<StoredLine> out;
        for (const auto& line : *found) out.push_back(from_store(line));
        return out;
    }

    StoreResult<void> mark_line_uploaded(const std::string& id, Channel channel, std::uint64_t line_seq,
                                         const std::string& text) override {
        if (line_seq > kMaxStoredPosition) return {};  // no such line can be stored
        return store_->mark_line_uploaded(id, channel, line_seq, text);
    }

    StoreResult<std::optional<bool>> remote_open(const std::string& id) override {
        return store_->remote_open(id);
    }

    StoreResult<std::optional<std::int64_t>> last_line_seq(const std::string& id, Channel channel) override {
        return store_->last_line_seq(id, channel);
    }

    StoreResult<void> upsert_live_line(const std::string& id, Channel channel,
                                       const StoredLine& line) override {
        return store_->upsert_live_line(id, to_store(channel, line));
    }

  private:
    std::shared_ptr<meetings::MeetingStore> store_;
};

}  // namespace

std::shared_ptr<SpoolStore> spool_store(std::shared_ptr<meetings::MeetingStore> store) {
    return std::make_shared<MeetingSpool>(std::move(store));
}

}  // namespace client_core::audio
