#include "support/memory_spool_store.hpp"

#include <chrono>
#include <thread>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace client_core::test {

using audio::Channel;
using audio::StoreResult;

namespace {
meetings::MeetingStoreError failure() {
    return meetings::MeetingStoreError::unexpected("test store refuses");
}
}  // namespace

std::string MemorySpoolStore::key(const std::string& id) {
    std::string out = id;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void MemorySpoolStore::add_meeting(const std::string& id, Meeting meeting) {
    std::lock_guard lock(mutex_);
    meetings_[key(id)] = meeting;
}

void MemorySpoolStore::set_stopped(const std::string& id, bool stopped) {
    std::lock_guard lock(mutex_);
    meetings_[key(id)].stopped = stopped;
}

void MemorySpoolStore::set_remote_open(const std::string& id, bool open) {
    std::lock_guard lock(mutex_);
    meetings_[key(id)].remote_open = open;
}

std::vector<audio::AudioChunk> MemorySpoolStore::spooled(const std::string& id) const {
    std::lock_guard lock(mutex_);
    std::vector<audio::AudioChunk> out;
    for (const auto& [k, payload] : chunks_) {
        if (std::get<0>(k) != key(id)) continue;
        auto decoded = protocol::decode_client(payload);
        if (decoded.ok()) out.push_back(std::get<audio::AudioChunk>(*decoded));
    }
    return out;
}

std::map<std::tuple<std::string, Channel, std::uint64_t>, MemorySpoolStore::Line> MemorySpoolStore::lines()
    const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int MemorySpoolStore::spool_calls() const {
    std::lock_guard lock(mutex_);
    return spool_calls_;
}

int MemorySpoolStore::delete_calls() const {
    std::lock_guard lock(mutex_);
    return delete_calls_;
}

bool MemorySpoolStore::end_owed(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = meetings_.find(key(id));
    return it != meetings_.end() && it->second.end_owed;
}

void MemorySpoolStore::put_chunk(const std::string& id, const audio::AudioChunk& chunk) {
    std::lock_guard lock(mutex_);
    chunks_[{key(id), chunk.channel, chunk.seq}] = protocol::encode_client(chunk);
}

void MemorySpoolStore::put_line(const std::string& id, const audio::StoredLine& line, bool uploaded) {
    std::lock_guard lock(mutex_);
    lines_[{key(id), line.channel, line.line_seq}] = Line{line, uploaded};
}

StoreResult<void> MemorySpoolStore::spool_chunk(const std::string& meeting_id,
                                                const audio::AudioChunk& chunk) {
    std::lock_guard lock(mutex_);
    ++spool_calls_;
    if (failing || refuse_spool) return utils::Err{failure()};
    chunks_.try_emplace({key(meeting_id), chunk.channel, chunk.seq}, protocol::encode_client(chunk));
    return {};
}

StoreResult<bool> MemorySpoolStore::is_stopped(const std::string& meeting_id) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = meetings_.find(key(meeting_id));
    return it != meetings_.end() && it->second.stopped;
}

StoreResult<bool> MemorySpoolStore::has_spooled_audio(const std::string& meeting_id) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = meetings_.find(key(meeting_id));
    if (it != meetings_.end() && it->second.end_owed) return true;
    return std::any_of(chunks_.begin(), chunks_.end(),
                       [&](const auto& e) { return std::get<0>(e.first) == key(meeting_id); });
}

StoreResult<bool> MemorySpoolStore::has_unsent_lines(const std::string& meeting_id) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    return std::any_of(lines_.begin(), lines_.end(), [&](const auto& e) {
        return std::get<0>(e.first) == key(meeting_id) && !e.second.uploaded;
    });
}

StoreResult<std::vector<std::string>> MemorySpoolStore::upload_candidates() {
    if (throwing) throw std::runtime_error("test store throws");
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const auto& entry : meetings_) {
        const std::string& id = entry.first;
        const Meeting& m = entry.second;
        if (!m.remote_open || !m.pending) continue;
        bool work = std::any_of(chunks_.begin(), chunks_.end(),
                                [&](const auto& e) { return std::get<0>(e.first) == id; }) ||
                    std::any_of(lines_.begin(), lines_.end(), [&](const auto& e) {
                        return std::get<0>(e.first) == id && !e.second.uploaded;
                    });
        if (work || (m.stopped && m.end_owed)) found.emplace_back(m.started_at_ms, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

StoreResult<std::vector<audio::SpooledChunk>> MemorySpoolStore::chunks_from(const std::string& meeting_id,
                                                                            std::uint64_t mic_from,
                                                                            std::uint64_t system_from) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    std::vector<audio::SpooledChunk> out;
    for (const auto& [k, payload] : chunks_) {
        auto [id, channel, seq] = k;
        if (id != key(meeting_id)) continue;
        if (seq < (channel == Channel::Mic ? mic_from : system_from)) continue;
        out.push_back({channel, seq, payload});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a.seq, a.channel) < std::tie(b.seq, b.channel);
    });
    return out;
}

StoreResult<void> MemorySpoolStore::delete_acked_chunks(const std::string& meeting_id,
                                                        std::span<const audio::AckedChunks> acked) {
    std::lock_guard lock(mutex_);
    ++delete_calls_;
    if (failing) return utils::Err{failure()};
    for (const audio::AckedChunks& a : acked) {
        std::erase_if(chunks_, [&](const auto& e) {
            auto [id, ch, seq] = e.first;
            return id == key(meeting_id) && ch == a.channel && seq <= a.up_to_seq;
        });
    }
    return {};
}

StoreResult<bool> MemorySpoolStore::end_message_owed(const std::string& meeting_id) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = meetings_.find(key(meeting_id));
    return it != meetings_.end() && it->second.end_owed;
}

StoreResult<void> MemorySpoolStore::set_end_message_owed(const std::string& meeting_id, bool owed) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = meetings_.find(key(meeting_id));
    if (it != meetings_.end()) it->second.end_owed = owed;
    return {};
}

StoreResult<std::vector<audio::StoredLine>> MemorySpoolStore::unsent_lines(const std::string& meeting_id) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    std::vector<audio::StoredLine> out;
    for (const auto& [k, l] : lines_) {
        if (std::get<0>(k) == key(meeting_id) && !l.uploaded) out.push_back(l.line);
    }
    return out;
}

StoreResult<void> MemorySpoolStore::mark_line_uploaded(const std::string& meeting_id, Channel channel,
                                                       std::uint64_t line_seq, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = lines_.find({key(meeting_id), channel, line_seq});
    if (it != lines_.end() && it->second.line.text == text) it->second.uploaded = true;
    return {};
}

StoreResult<std::optional<bool>> MemorySpoolStore::remote_open(const std::string& meeting_id) {
    if (throwing) throw std::runtime_error("test store throws");
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    auto it = meetings_.find(key(meeting_id));
    if (it == meetings_.end()) return std::optional<bool>();
    return std::optional<bool>(it->second.remote_open);
}

StoreResult<std::optional<std::int64_t>> MemorySpoolStore::last_line_seq(const std::string& meeting_id,
                                                                         Channel channel) {
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    std::optional<std::int64_t> out;
    for (const auto& [k, l] : lines_) {
        if (std::get<0>(k) == key(meeting_id) && std::get<1>(k) == channel) {
            out = std::max<std::int64_t>(out.value_or(INT64_MIN), static_cast<std::int64_t>(std::get<2>(k)));
        }
    }
    return out;
}

StoreResult<void> MemorySpoolStore::upsert_live_line(const std::string& meeting_id, Channel channel,
                                                     const audio::StoredLine& line) {
    if (stall_lines) {
        ++stalled;
        while (stall_lines) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex_);
    if (failing) return utils::Err{failure()};
    audio::StoredLine copy = line;
    copy.channel = channel;
    lines_[{key(meeting_id), channel, line.line_seq}] = Line{copy, false};
    return {};
}

}  // namespace client_core::test
