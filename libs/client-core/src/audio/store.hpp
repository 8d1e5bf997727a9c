// The store operations that the audio path and the live transcription call: spooling chunks, reading and
// deleting them for the upload, storing live lines and marking them sent. MeetingStore answers them
// (spool_store); tests may stand in a store of their own.
#pragma once

#include "audio_messages.hpp"
#include "meetings/error.hpp"
#include "meetings/sync_records.hpp"
#include "utils/result.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client_core::meetings {
class MeetingStore;
}

namespace client_core::audio {

using meetings::AckedChunks;
using meetings::MeetingStoreError;
using protocol::AudioChunk;
using protocol::Channel;

template <typename T>
using StoreResult = utils::Result<T, MeetingStoreError>;

struct SpooledChunk {
    Channel channel = Channel::Mic;
    std::uint64_t seq = 0;
    std::vector<std::uint8_t> payload;  // the audio message exactly as it is sent
    bool operator==(const SpooledChunk&) const = default;
};

struct StoredLine {
    Channel channel = Channel::Mic;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::string text;
    std::uint64_t end_sample = 0;
    std::optional<float> confidence;
    std::optional<std::string> language;
    bool operator==(const StoredLine&) const = default;
};

// Every lookup of a meeting matches its id in any letter case.
class SpoolStore {
  public:
    virtual ~SpoolStore() = default;

    virtual StoreResult<void> spool_chunk(const std::string& meeting_id, const AudioChunk& chunk) = 0;
    // Spools the chunks in order, stopping at the first refused (a store that can writes them in one
    // transaction). A chunk spooled again changes nothing.
    virtual StoreResult<void> spool_chunks(const std::string& meeting_id,
                                           std::span<const AudioChunk> chunks) {
        for (const AudioChunk& chunk : chunks)
            if (auto spooled = spool_chunk(meeting_id, chunk); !spooled.ok()) return spooled;
        return {};
    }
    // Keeps chunks the store refused where a crash cannot lose them (a file of their own), until
    // drop_held_chunks: true when they are kept; a store that cannot keep them answers false.
    virtual StoreResult<bool> hold_chunks(const std::string& /*meeting_id*/,
                                          std::span<const AudioChunk> /*chunks*/) {
        return false;
    }
    // The store took every chunk it held aside.
    virtual void drop_held_chunks() {}
    // As spool_chunks, for chunks the store refused before: a store that waits for a lock waits only
    // briefly, since what it refuses is held aside and offered again.
    virtual StoreResult<void> retry_chunks(const std::string& meeting_id, std::span<const AudioChunk> chunks) {
        return spool_chunks(meeting_id, chunks);
    }
    virtual StoreResult<bool> is_stopped(const std::string& meeting_id) = 0;
    // Chunks are spooled, or the end message is owed.
    virtual StoreResult<bool> has_spooled_audio(const std::string& meeting_id) = 0;
    virtual StoreResult<bool> has_unsent_lines(const std::string& meeting_id) = 0;
    // Open on the server, pending, with chunks or unsent lines, or stopped and owing the end message.
    virtual StoreResult<std::vector<std::string>> upload_candidates() = 0;
    // Chunks of Mic from mic_from and of System from system_from, by seq then channel.
    virtual StoreResult<std::vector<SpooledChunk>> chunks_from(const std::string& meeting_id,
                                                               std::uint64_t mic_from,
                                                               std::uint64_t system_from) = 0;
    // Deletes, in one transaction, each listed channel's chunks with seq at most its up_to_seq.
    virtual StoreResult<void> delete_acked_chunks(const std::string& meeting_id,
                                                  std::span<const AckedChunks> acked) = 0;
    // Whether chunks were sent since the last end message; kept across restarts.
    virtual StoreResult<bool> end_message_owed(const std::string& meeting_id) = 0;
    virtual StoreResult<void> set_end_message_owed(const std::string& meeting_id, bool owed) = 0;
    // Lines with uploaded 0, by channel then line_seq.
    virtual StoreResult<std::vector<StoredLine>> unsent_lines(const std::string& meeting_id) = 0;
    // Marks the line uploaded only while its text is still exactly `text`.
    virtual StoreResult<void> mark_line_uploaded(const std::string& meeting_id, Channel channel,
                                                 std::uint64_t line_seq, const std::string& text) = 0;
    virtual StoreResult<std::optional<bool>> remote_open(const std::string& meeting_id) = 0;
    virtual StoreResult<std::optional<std::int64_t>> last_line_seq(const std::string& meeting_id,
                                                                   Channel channel) = 0;
    // Stores the line with uploaded 0 (a line with the same meeting, channel and number is replaced).
    virtual StoreResult<void> upsert_live_line(const std::string& meeting_id, Channel channel,
                                               const StoredLine& line) = 0;
};

}  // namespace client_core::audio
