// The audio spool and transcript lines: spooled frames with the meeting's audio end, the transcript read
// with its noise flags, loaded transcripts, and the statements of the uploader and the live lines.
#include "meetings/held_audio.hpp"
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <span>

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// How long a live line's write waits for another writer's lock before it is refused.
constexpr int kLiveLineBusyWaitMs = 250;

constexpr std::uint64_t kSamplesPerFrame = 960;

std::uint64_t saturating_end(std::uint64_t start, std::size_t frames) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t count = frames;
    if (count != 0 && kSamplesPerFrame > most / count) return most;
    const std::uint64_t length = kSamplesPerFrame * count;
    return length > most - start ? most : start + length;
}

AudioChannel audio_channel(protocol::Channel channel) {
    return channel == protocol::Channel::Mic ? AudioChannel::Mic : AudioChannel::System;
}

}  // namespace

StoreResult<void> MeetingStore::spool_chunk(std::string_view meeting_id, const protocol::AudioChunk& chunk) {
    return spool_chunks(meeting_id, std::span(&chunk, 1));
}

namespace {

// Writes the chunks of one meeting with its raised audio end, inside the caller's transaction.
StoreResult<void> write_chunks(sql::Connection& db, std::string_view meeting_id,
                               std::span<const protocol::AudioChunk> chunks) {
    std::vector<NewChunkRow> rows;
    rows.reserve(chunks.size());
    std::uint64_t end = 0;
    for (const protocol::AudioChunk& chunk : chunks) {
        const std::uint64_t chunk_end = saturating_end(chunk.start_sample, chunk.frames.size());
        if (chunk_end > kMaxStoredPosition || chunk.seq > kMaxStoredPosition ||
            chunk.start_sample > kMaxStoredPosition)
            return Err{MeetingStoreError::invalid_record("sample is out of range")};
        end = std::max(end, chunk_end);
        NewChunkRow& row = rows.emplace_back();
        row.channel = std::string(channel_word(chunk.channel));
        row.seq = static_cast<std::int64_t>(chunk.seq);
        row.start_sample = static_cast<std::int64_t>(chunk.start_sample);
        row.payload = protocol::encode_client(chunk);
    }
    auto stored = stored_meeting_id(db, meeting_id);
    const std::string id = stored ? std::move(*stored) : std::string(meeting_id);
    for (NewChunkRow& row : rows) {
        row.meeting_id = id;
        db.run(st::insert_chunk(row));
    }
    db.run(st::raise_audio_end(static_cast<std::int64_t>(end), id));
    return {};
}

}  // namespace

StoreResult<void> MeetingStore::spool_chunks(std::string_view meeting_id,
                                             std::span<const protocol::AudioChunk> chunks,
                                             std::optional<int> busy_wait_ms) {
    if (chunks.empty()) return {};
    // Immediate: a transaction that read first could not wait for another writer's lock and would fail.
    return with_connection([&](sql::Connection& db) {
        struct BusyWait {
            sqlite3* handle;
            std::optional<int> wait;
            BusyWait(sqlite3* h, std::optional<int> w) : handle(h), wait(w) {
                if (wait) sqlite3_busy_timeout(handle, *wait);
            }
            ~BusyWait() {
                if (wait) sqlite3_busy_timeout(handle, sql::Connection::kBusyTimeoutMs);
            }
        } busy(db.handle(), busy_wait_ms);
        return db.transaction([&]() -> StoreResult<void> { return write_chunks(db, meeting_id, chunks); },
                              Begin::Immediate);
    });
}

StoreResult<void> MeetingStore::hold_audio(std::string_view meeting_id,
                                           std::span<const protocol::AudioChunk> chunks) {
    if (held_audio_file_.empty() || append_held_audio(held_audio_file_, meeting_id, chunks)) return {};
    return Err{MeetingStoreError{MeetingStoreError::Kind::StorageUnavailable, "the held audio could not be written"}};
}

void MeetingStore::drop_held_audio() {
    if (!held_audio_file_.empty()) meetings::drop_held_audio(held_audio_file_);
}

std::size_t spool_held_audio(sql::Connection& db, const std::string& path) {
    const auto held = read_held_audio(path);
    if (held.empty()) {
        meetings::drop_held_audio(path);
        return 0;
    }
    try {
        db.transaction(
            [&] {
                // A chunk out of range was refused when it was first offered, and is again.
                for (const auto& [meeting_id, chunk] : held) (void)write_chunks(db, meeting_id, std::span(&chunk, 1));
            },
            sql::Begin::Immediate);
    } catch (const sql::Error&) {
        return 0;  // the file stays for the next open
    }
    meetings::drop_held_audio(path);
    return held.size();
}

StoreResult<bool> MeetingStore::has_spooled_audio(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        if (db.value<d::Bool>(st::has_spooled_audio(meeting_id)).value_or(false)) return true;
        return db.value<d::Bool>(st::end_message_owed(meeting_id)).value_or(false);
    });
}

StoreResult<bool> MeetingStore::has_unsent_lines(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        return db.value<d::Bool>(st::has_unsent_lines(meeting_id)).value_or(false);
    });
}

StoreResult<bool> MeetingStore::is_stopped(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        return db.value<d::Bool>(st::is_stopped(meeting_id)).value_or(false);
    });
}

StoreResult<std::vector<TranscriptLine>> MeetingStore::transcript(std::string_view meeting_id) {
    auto rows = with_connection([&](sql::Connection& db) -> StoreResult<std::vector<LineRow>> {
        std::vector<LineRow> out;
        for (auto& [row] : db.load<decode::LineRowReader>(st::transcript(meeting_id)))
            out.push_back(std::move(row));
        return out;
    });
    if (!rows) return Err{rows.error()};
    // The lock is released: convert, filter and flag on the caller's time.
    auto converted = stored_lines_from_rows(*rows);
    if (!converted) return Err{converted.error()};
    std::vector<live::StoredTranscriptLine> lines;
    lines.reserve(converted->size());
    for (auto& line : *converted)
        if (!line.text.empty()) lines.push_back(std::move(line));
    const std::vector<bool> suspect = live::suspect_flags(lines);

    std::vector<TranscriptLine> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TranscriptLine line;
        line.meeting_id = std::string(meeting_id);
        line.channel = audio_channel(lines[i].channel);
        line.line_seq = lines[i].line_seq;
        line.start_sample = lines[i].start_sample;
        line.text = std::move(lines[i].text);
        line.committed = true;
        line.suspect = i < suspect.size() && suspect[i];
        out.push_back(std::move(line));
    }
    return out;
}

StoreResult<bool> MeetingStore::store_loaded_transcript(std::string_view meeting_id,
                                                        const std::vector<live::StoredTranscriptLine>& lines,
                                                        bool transcript_final) {
    return with_connection([&](sql::Connection& db) {
        return ops::guarded([&] {
            return db.transaction([&]() -> StoreResult<bool> {
                auto stored = db.value<d::Text>(st::meeting_without_lines(meeting_id));
                if (!stored) return false;
                db.run(st::set_transcript_final(meeting_id, transcript_final));
                ops::insert_lines(db, *stored, lines);
                return true;
            });
        });
    });
}

// ---- the uploader's and the live lines' statements

StoreResult<std::vector<UploadCandidate>> MeetingStore::upload_candidates() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<UploadCandidate>> {
        std::vector<UploadCandidate> out;
        for (auto& [id, capture] : db.load<d::Text, d::Text>(st::upload_candidates()))
            out.push_back({std::move(id), capture == words::stopped});
        return out;
    });
}

StoreResult<std::vector<SpooledFrame>> MeetingStore::chunks_from(std::string_view meeting_id,
                                                                 std::uint64_t mic_from,
                                                                 std::uint64_t system_from) {
    if (mic_from > kMaxStoredPosition || system_from > kMaxStoredPosition)
        return Err{MeetingStoreError::invalid_record("sample is out of range")};
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<SpooledFrame>> {
        std::vector<SpooledFrame> out;
        auto rows = db.load<decode::ChunkRowReader>(st::chunks_from(
            meeting_id, static_cast<std::int64_t>(mic_from), static_cast<std::int64_t>(system_from)));
        out.reserve(rows.size());
        for (auto& [row] : rows) {
            auto frame = frame_from_row(row);
            if (!frame) return Err{frame.error()};
            out.push_back(std::move(*frame));
        }
        return out;
    });
}

StoreResult<void> MeetingStore::delete_acked_chunks(std::string_view meeting_id, protocol::Channel channel,
                                                    std::uint64_t up_to_seq) {
    if (up_to_seq > kMaxStoredPosition)
        return Err{MeetingStoreError::invalid_record("sample is out of range")};
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(
            st::delete_acked_chunks(meeting_id, channel_word(channel), static_cast<std::int64_t>(up_to_seq)));
        return {};
    });
}

StoreResult<void> MeetingStore::delete_acked_chunks(std::string_view meeting_id,
                                                    std::span<const AckedChunks> acked) {
    for (const AckedChunks& a : acked)
        if (a.up_to_seq > kMaxStoredPosition)
            return Err{MeetingStoreError::invalid_record("sample is out of range")};
    if (acked.empty()) return {};
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        return db.transaction(
            [&]() -> StoreResult<void> {
                for (const AckedChunks& a : acked)
                    db.run(st::delete_acked_chunks(meeting_id, channel_word(a.channel),
                                                   static_cast<std::int64_t>(a.up_to_seq)));
                return {};
            },
            Begin::Immediate);
    });
}

StoreResult<bool> MeetingStore::end_message_owed(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        return db.value<d::Bool>(st::end_message_owed(meeting_id)).value_or(false);
    });
}

StoreResult<void> MeetingStore::set_end_message_owed(std::string_view meeting_id, bool owed) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::set_end_message_owed(meeting_id, owed));
        return {};
    });
}

StoreResult<std::vector<std::string>> MeetingStore::owed_end_messages() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<std::string>> {
        std::vector<std::string> out;
        for (auto& [id] : db.load<d::Text>(st::owed_end_messages())) out.push_back(std::move(id));
        return out;
    });
}

StoreResult<std::vector<live::StoredTranscriptLine>> MeetingStore::unsent_lines(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<live::StoredTranscriptLine>> {
        std::vector<LineRow> rows;
        for (auto& [row] : db.load<decode::LineRowReader>(st::unsent_lines(meeting_id)))
            rows.push_back(std::move(row));
        return stored_lines_from_rows(rows);
    });
}

StoreResult<void> MeetingStore::mark_line_uploaded(std::string_view meeting_id, protocol::Channel channel,
                                                   std::uint64_t line_seq, std::string_view text) {
    if (line_seq > kMaxStoredPosition)
        return Err{MeetingStoreError::invalid_record("transcript position is out of range")};
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::mark_line_uploaded(meeting_id, channel_word(channel), static_cast<std::int64_t>(line_seq),
                                      text));
        return {};
    });
}

StoreResult<std::optional<bool>> MeetingStore::remote_open(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<bool>> {
        return db.value<d::Bool>(st::remote_open(meeting_id));
    });
}

StoreResult<std::optional<std::int64_t>> MeetingStore::last_line_seq(std::string_view meeting_id,
                                                                     protocol::Channel channel) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<std::int64_t>> {
        auto max = db.value<d::OptI64>(st::last_line_seq(meeting_id, channel_word(channel)));
        return max ? *max : std::nullopt;
    });
}

StoreResult<void> MeetingStore::upsert_live_line(std::string_view meeting_id,
                                                 const live::StoredTranscriptLine& line) {
    auto row = new_line_row(meeting_id, line);
    if (!row) return Err{row.error()};
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        // The live transcript keeps a refused line and offers it again: another process's lock refuses it
        // after a moment, so that the notes and audio written after it are held aside at once too.
        struct BusyWait {
            sqlite3* handle;
            explicit BusyWait(sqlite3* h) : handle(h) { sqlite3_busy_timeout(handle, kLiveLineBusyWaitMs); }
            ~BusyWait() { sqlite3_busy_timeout(handle, sql::Connection::kBusyTimeoutMs); }
        } busy(db.handle());
        auto stored = stored_meeting_id(db, meeting_id);
        if (stored) row->meeting_id = std::move(*stored);
        db.run(st::upsert_live_line(*row));
        return {};
    });
}

}  // namespace client_core::meetings
