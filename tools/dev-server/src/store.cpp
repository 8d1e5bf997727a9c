#include "store.hpp"

#include "ids.hpp"

#include <stdexcept>

namespace dev_server {
namespace sql = client_core::sql;
namespace decode = client_core::sql::decode;

namespace {

const sql::Migration kMigrations[] = {
    {"1_documents",
     R"(CREATE TABLE documents (
          kind TEXT NOT NULL, id TEXT NOT NULL, owner TEXT NOT NULL, body TEXT NOT NULL,
          changed INTEGER NOT NULL, PRIMARY KEY (kind, id));
        CREATE INDEX documents_changes ON documents (kind, owner, changed);
        CREATE TABLE changes (last INTEGER NOT NULL);
        INSERT INTO changes VALUES (0);
        CREATE TABLE chunks (
          meeting TEXT NOT NULL, channel TEXT NOT NULL, seq INTEGER NOT NULL, start_sample INTEGER NOT NULL,
          frame_count INTEGER NOT NULL, frames BLOB NOT NULL, PRIMARY KEY (meeting, channel, seq));
        CREATE TABLE lines (
          meeting TEXT NOT NULL, channel TEXT NOT NULL, line_seq INTEGER NOT NULL,
          start_sample INTEGER NOT NULL, end_sample INTEGER NOT NULL, text TEXT NOT NULL,
          committed INTEGER NOT NULL, confidence REAL, language TEXT,
          PRIMARY KEY (meeting, channel, line_seq));)",
     "DROP TABLE lines; DROP TABLE chunks; DROP TABLE changes; DROP TABLE documents;"},
    // Keys written before identifiers were compared in either case: UUID texts in lower case (canonical_id).
    {"2_canonical_ids",
     R"(UPDATE OR REPLACE documents SET id = lower(id) WHERE id GLOB '????????-????-????-????-????????????';
        UPDATE documents SET owner = lower(owner) WHERE owner GLOB '????????-????-????-????-????????????';
        UPDATE OR REPLACE chunks SET meeting = lower(meeting);
        UPDATE OR REPLACE lines SET meeting = lower(meeting);)",
     ""},
};

// Frames joined, each after its length in two bytes (big-endian); a frame is at most 1,275 bytes.
protocol::Bytes join_frames(const std::vector<protocol::Bytes>& frames) {
    protocol::Bytes out;
    for (const protocol::Bytes& f : frames) {
        out.push_back(static_cast<std::uint8_t>(f.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(f.size() & 0xFF));
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

void split_frames(const protocol::Bytes& joined, std::vector<protocol::Bytes>& out) {
    std::size_t i = 0;
    while (i + 2 <= joined.size()) {
        std::size_t n = (static_cast<std::size_t>(joined[i]) << 8) | joined[i + 1];
        i += 2;
        if (i + n > joined.size()) break;
        out.emplace_back(joined.begin() + static_cast<std::ptrdiff_t>(i),
                         joined.begin() + static_cast<std::ptrdiff_t>(i + n));
        i += n;
    }
}

}  // namespace

Store::Store(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    db_ = sql::Connection::open((folder / "dev-server.sqlite").string());
    db_->execute_batch("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    db_->run_migrations(kMigrations);
}

std::optional<std::string> Store::body(const std::string& kind, const std::string& id) const {
    return db_->value<decode::Text>(
        {"SELECT body FROM documents WHERE kind = ? AND id = ?", {kind, canonical_id(id)}});
}

std::optional<std::string> Store::owner(const std::string& kind, const std::string& id) const {
    return db_->value<decode::Text>(
        {"SELECT owner FROM documents WHERE kind = ? AND id = ?", {kind, canonical_id(id)}});
}

std::vector<std::string> Store::bodies(const std::string& kind, const std::string& owner,
                                       std::int64_t since) const {
    std::vector<std::string> out;
    auto rows = owner.empty()
                    ? db_->load<decode::Text>({"SELECT body FROM documents WHERE kind = ? AND changed > ? "
                                               "ORDER BY changed",
                                               {kind, since}})
                    : db_->load<decode::Text>({"SELECT body FROM documents WHERE kind = ? AND owner = ? AND "
                                               "changed > ? ORDER BY changed",
                                               {kind, canonical_id(owner), since}});
    for (auto& [text] : rows) out.push_back(std::move(text));
    return out;
}

void Store::put_text(const std::string& kind, const std::string& id, const std::string& owner,
                     const std::string& text) {
    db_->transaction([&] {
        db_->run({"UPDATE changes SET last = last + 1", {}});
        db_->run(
            {"INSERT INTO documents (kind, id, owner, body, changed) "
             "VALUES (?, ?, ?, ?, (SELECT last FROM changes)) "
             "ON CONFLICT (kind, id) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
             "changed = excluded.changed",
             {kind, canonical_id(id), canonical_id(owner), text}});
    });
}

void Store::erase(const std::string& kind, const std::string& id) {
    db_->run({"DELETE FROM documents WHERE kind = ? AND id = ?", {kind, canonical_id(id)}});
}

std::int64_t Store::last_change() const {
    return db_->value<decode::I64>({"SELECT last FROM changes", {}}).value_or(0);
}

void Store::keep_chunk(const std::string& meeting, const protocol::AudioChunk& chunk) {
    db_->run(
        {"INSERT OR REPLACE INTO chunks (meeting, channel, seq, start_sample, frame_count, frames) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         {canonical_id(meeting), std::string(protocol::channel_name(chunk.channel)),
          static_cast<std::int64_t>(chunk.seq), static_cast<std::int64_t>(chunk.start_sample),
          static_cast<std::int64_t>(chunk.frames.size()), join_frames(chunk.frames)}});
}

Store::ChannelAudio Store::audio(const std::string& meeting, protocol::Channel channel) const {
    ChannelAudio out;
    auto rows = db_->load<decode::I64, decode::I64, decode::I64, decode::Blob>(
        {"SELECT seq, start_sample, frame_count, frames FROM chunks WHERE meeting = ? AND channel = ? "
         "ORDER BY seq",
         {canonical_id(meeting), std::string(protocol::channel_name(channel))}});
    for (auto& [seq, start, count, frames] : rows) {
        ++out.chunks;
        out.next_seq = std::max<std::uint64_t>(out.next_seq, static_cast<std::uint64_t>(seq) + 1);
        // 20 ms frames at 48 kHz.
        out.end_sample = std::max<std::uint64_t>(out.end_sample,
                                                 static_cast<std::uint64_t>(start + count * 960));
        split_frames(frames, out.frames);
    }
    return out;
}

void Store::keep_line(const std::string& meeting, const protocol::Transcript& line) {
    db_->run(
        {"INSERT OR REPLACE INTO lines (meeting, channel, line_seq, start_sample, end_sample, text, "
         "committed, confidence, language) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {canonical_id(meeting), std::string(protocol::channel_name(line.channel)),
          static_cast<std::int64_t>(line.line_seq), static_cast<std::int64_t>(line.start_sample),
          static_cast<std::int64_t>(line.end_sample), line.text, line.committed, line.confidence,
          line.language}});
}

std::vector<protocol::Transcript> Store::committed_lines(const std::string& meeting) const {
    std::vector<protocol::Transcript> out;
    auto rows = db_->load<decode::Text, decode::I64, decode::I64, decode::I64, decode::Text,
                          decode::Opt<decode::Double>, decode::Opt<decode::Text>>(
        {"SELECT channel, line_seq, start_sample, end_sample, text, confidence, language FROM lines "
         "WHERE meeting = ? AND committed = 1 ORDER BY start_sample, channel, line_seq",
         {canonical_id(meeting)}});
    for (auto& [channel, seq, start, end, text, confidence, language] : rows) {
        protocol::Transcript line;
        line.channel = protocol::parse_channel(channel).value_or(protocol::Channel::Mic);
        line.line_seq = static_cast<std::uint64_t>(seq);
        line.start_sample = static_cast<std::uint64_t>(start);
        line.end_sample = static_cast<std::uint64_t>(end);
        line.text = std::move(text);
        line.committed = true;
        if (confidence) line.confidence = static_cast<float>(*confidence);
        line.language = std::move(language);
        out.push_back(std::move(line));
    }
    return out;
}

void Store::erase_meeting_media(const std::string& meeting) {
    db_->run({"DELETE FROM chunks WHERE meeting = ?", {canonical_id(meeting)}});
    db_->run({"DELETE FROM lines WHERE meeting = ?", {canonical_id(meeting)}});
}

}  // namespace dev_server
