#include "meetings/held_notes.hpp"

#include "meetings/ops.hpp"
#include "meetings/statements.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace client_core::meetings {
namespace {

namespace d = sql::decode;
namespace st = statements;

// A record: its length (4 bytes, big-endian), then the id, the title and the notes, each after its own
// length (4 bytes), then the edit's time and the version it was made on (8 bytes each).
void put_be(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i))));
}

std::uint64_t get_be(const std::string& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

std::string held_notes_path(const std::string& store_path) {
    return store_path + "-held-notes";
}

bool append_held_notes(const std::string& path, const HeldNotes& edit) {
    std::string body;
    for (const std::string* field : {&edit.meeting_id, &edit.title, &edit.notes}) {
        put_be(body, field->size(), 4);
        body += *field;
    }
    put_be(body, static_cast<std::uint64_t>(edit.edited_ms), 8);
    put_be(body, static_cast<std::uint64_t>(edit.base_version), 8);
    if (body.size() > 0xFFFFFFFFu) return false;
    std::string out;
    put_be(out, body.size(), 4);
    out += body;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // On the disk before the edit counts as held: the power may go too.
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return written == out.size() && synced;
}

std::vector<HeldNotes> read_held_notes(const std::string& path) {
    std::vector<HeldNotes> out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t at = 0;
    while (bytes.size() - at >= 4) {
        const std::uint64_t length = get_be(bytes, at, 4);
        if (bytes.size() - at - 4 < length) break;
        const std::size_t end = at + 4 + length;
        std::size_t p = at + 4;
        HeldNotes edit;
        bool whole = true;
        for (std::string* field : {&edit.meeting_id, &edit.title, &edit.notes}) {
            if (end - p < 4 || end - p - 4 < get_be(bytes, p, 4)) {
                whole = false;
                break;
            }
            const std::size_t size = get_be(bytes, p, 4);
            *field = bytes.substr(p + 4, size);
            p += 4 + size;
        }
        if (whole && end - p == 16) {
            edit.edited_ms = static_cast<std::int64_t>(get_be(bytes, p, 8));
            edit.base_version = static_cast<std::int64_t>(get_be(bytes, p + 8, 8));
            out.push_back(std::move(edit));
        }
        at = end;
    }
    return out;
}

std::size_t write_held_notes(sql::Connection& db, const std::string& path) {
    std::error_code ignored;
    if (path.empty() || !std::filesystem::exists(path, ignored)) return 0;
    const auto held = read_held_notes(path);
    std::size_t written = 0;
    try {
        db.transaction(
            [&] {
                for (const HeldNotes& edit : held) {
                    auto stored = db.first<d::I64, d::I64>(st::notes_stamp(edit.meeting_id));
                    if (!stored) continue;
                    const auto [stamp, version] = *stored;
                    // Taken by a later edit already, or by the server's copy.
                    if (edit.edited_ms <= stamp) continue;
                    db.run(st::update_notes(edit.meeting_id, edit.title, edit.notes,
                                            std::max(edit.base_version, version), edit.edited_ms));
                    ++written;
                }
            },
            sql::Begin::Immediate);
    } catch (const sql::Error&) {
        return 0;  // the file stays for the next try
    }
    std::filesystem::remove(path, ignored);
    return written;
}

}  // namespace client_core::meetings
