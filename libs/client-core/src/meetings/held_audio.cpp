#include "meetings/held_audio.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

namespace client_core::meetings {
namespace {

// A record: its length (4 bytes, big-endian) and then the meeting id's length (2 bytes), the id and the
// chunk as the audio connection sends it.
void put_be(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get_be(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | in[i];
    return value;
}

}  // namespace

std::string held_audio_path(const std::string& store_path) {
    return store_path + "-held-audio";
}

bool append_held_audio(const std::string& path, std::string_view meeting_id,
                       std::span<const protocol::AudioChunk> chunks) {
    if (meeting_id.size() > 0xFFFF) return false;
    std::vector<std::uint8_t> out;
    for (const protocol::AudioChunk& chunk : chunks) {
        const protocol::Bytes message = protocol::encode_client(chunk);
        put_be(out, 2 + meeting_id.size() + message.size(), 4);
        put_be(out, meeting_id.size(), 2);
        out.insert(out.end(), meeting_id.begin(), meeting_id.end());
        out.insert(out.end(), message.begin(), message.end());
    }
    if (out.empty()) return true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return written == out.size();
}

std::vector<std::pair<std::string, protocol::AudioChunk>> read_held_audio(const std::string& path) {
    std::vector<std::pair<std::string, protocol::AudioChunk>> out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t at = 0;
    while (bytes.size() - at >= 6) {
        const std::uint64_t length = get_be(bytes.data() + at, 4);
        if (length < 2 || bytes.size() - at - 4 < length) break;
        const std::uint8_t* record = bytes.data() + at + 4;
        const std::uint64_t id_length = get_be(record, 2);
        if (id_length > length - 2) break;
        std::string id(reinterpret_cast<const char*>(record + 2), id_length);
        auto message = protocol::decode_client(protocol::ByteView(record + 2 + id_length, length - 2 - id_length));
        at += 4 + length;
        if (!message.ok()) continue;
        if (auto* chunk = std::get_if<protocol::AudioChunk>(&*message)) out.emplace_back(std::move(id), std::move(*chunk));
    }
    return out;
}

bool drop_held_audio(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return !std::filesystem::exists(path, ignored);
}

}  // namespace client_core::meetings
