// An in-memory stand-in for the store's audio and line operations, with switches that make it refuse.
#pragma once

#include "audio/store.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace client_core::test {

class MemorySpoolStore final : public audio::SpoolStore {
  public:
    struct Meeting {
        bool remote_open = true;
        bool stopped = false;
        bool pending = true;
        std::int64_t started_at_ms = 0;
        bool end_owed = false;
    };
    struct Line {
        audio::StoredLine line;
        bool uploaded = false;
    };

    void add_meeting(const std::string& id, Meeting meeting);
    void set_stopped(const std::string& id, bool stopped);
    void set_remote_open(const std::string& id, bool open);
    // Refuse every operation (true) or only spooling.
    std::atomic<bool> failing{false};
    std::atomic<bool> refuse_spool{false};
    // upload_candidates and remote_open throw, as a broken dependency might.
    std::atomic<bool> throwing{false};
    // upsert_live_line does not answer until this is false again, as a store that another process holds
    // locked keeps its caller waiting; `stalled` counts the calls that waited.
    std::atomic<bool> stall_lines{false};
    std::atomic<int> stalled{0};

    std::vector<audio::AudioChunk> spooled(const std::string& id) const;  // decoded, by (channel, seq)
    std::map<std::tuple<std::string, audio::Channel, std::uint64_t>, Line> lines() const;
    int spool_calls() const;
    int delete_calls() const;  // delete_acked_chunks calls
    bool end_owed(const std::string& id) const;
    void put_chunk(const std::string& id, const audio::AudioChunk& chunk);
    void put_line(const std::string& id, const audio::StoredLine& line, bool uploaded = false);

    audio::StoreResult<void> spool_chunk(const std::string& meeting_id,
                                         const audio::AudioChunk& chunk) override;
    audio::StoreResult<bool> is_stopped(const std::string& meeting_id) override;
    audio::StoreResult<bool> has_spooled_audio(const std::string& meeting_id) override;
    audio::StoreResult<bool> has_unsent_lines(const std::string& meeting_id) override;
    audio::StoreResult<std::vector<std::string>> upload_candidates() override;
    audio::StoreResult<std::vector<audio::SpooledChunk>> chunks_from(const std::string& meeting_id,
                                                                     std::uint64_t mic_from,
                                                                     std::uint64_t system_from) override;
    audio::StoreResult<void> delete_acked_chunks(const std::string& meeting_id,
                                                 std::span<const audio::AckedChunks> acked) override;
    audio::StoreResult<bool> end_message_owed(const std::string& meeting_id) override;
    audio::StoreResult<void> set_end_message_owed(const std::string& meeting_id, bool owed) override;
    audio::StoreResult<std::vector<audio::StoredLine>> unsent_lines(const std::string& meeting_id) override;
    audio::StoreResult<void> mark_line_uploaded(const std::string& meeting_id, audio::Channel channel,
                                                std::uint64_t line_seq, const std::string& text) override;
    audio::StoreResult<std::optional<bool>> remote_open(const std::string& meeting_id) override;
    audio::StoreResult<std::optional<std::int64_t>> last_line_seq(const std::string& meeting_id,
                                                                  audio::Channel channel) override;
    audio::StoreResult<void> upsert_live_line(const std::string& meeting_id, audio::Channel channel,
                                              const audio::StoredLine& line) override;

  private:
    static std::string key(const std::string& id);
    mutable std::mutex mutex_;
    std::map<std::string, Meeting> meetings_;  // by lower-case id
    std::map<std::tuple<std::string, audio::Channel, std::uint64_t>, std::vector<std::uint8_t>> chunks_;
    std::map<std::tuple<std::string, audio::Channel, std::uint64_t>, Line> lines_;
    int spool_calls_ = 0;
    int delete_calls_ = 0;
};

}  // namespace client_core::test
