#include "meetings/held_notes.hpp"

#include "logging/logging.hpp"
#include "meetings/ops.hpp"
#include "meetings/rows.hpp"
#include "meetings/statements.hpp"
#include "reminders/locked.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace client_core::meetings {
namespace {

namespace d = sql::decode;
namespace st = statements;

constexpr std::string_view kLog = "held_edits";

// A record: its length (4 bytes, big-endian), then its body. A title and notes edit's body is the id, the
// title and the notes, each after its own length (4 bytes), then the edit's time and the version it was made
// on (8 bytes each); its first byte is the high byte of the id's length, so always 0. Every other kind's
// body starts with its kind (1 byte, never 0), then its fields in order: a text after its length (4 bytes),
// a number in 8 bytes, and a field that may be absent after 1 byte that says whether it is there.
enum class Kind : std::uint8_t { enhanced = 1, placement = 2, reminder = 3, reminder_deletion = 4 };

void put_be(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i))));
}

std::uint64_t get_be(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

struct Writer {
    std::string body;
    void text(std::string_view v) {
        put_be(body, v.size(), 4);
        body += v;
    }
    void number(std::int64_t v) { put_be(body, static_cast<std::uint64_t>(v), 8); }
    void real(double v) { number(std::bit_cast<std::int64_t>(v)); }
    void maybe_text(const std::optional<std::string>& v) {
        body.push_back(v ? 1 : 0);
        if (v) text(*v);
    }
    void maybe_number(const std::optional<std::int64_t>& v) {
        body.push_back(v ? 1 : 0);
        if (v) number(*v);
    }
};

// Reads fields off a body; any field that runs past its end marks the whole record as cut.
struct Reader {
    std::string_view body;
    std::size_t at = 0;
    bool whole = true;
    bool have(std::size_t n) {
        if (body.size() - at < n) whole = false;
        return whole;
    }
    std::string text() {
        if (!have(4)) return {};
        const std::size_t size = get_be(body, at, 4);
        at += 4;
        if (!have(size)) return {};
        std::string v(body.substr(at, size));
        at += size;
        return v;
    }
    std::int64_t number() {
        if (!have(8)) return 0;
        const auto v = static_cast<std::int64_t>(get_be(body, at, 8));
        at += 8;
        return v;
    }
    double real() { return std::bit_cast<double>(number()); }
    bool present() {
        if (!have(1)) return false;
        return body[at++] != 0;
    }
    std::optional<std::string> maybe_text() {
        if (!present()) return std::nullopt;
        return text();
    }
    std::optional<std::int64_t> maybe_number() {
        if (!present()) return std::nullopt;
        return number();
    }
    bool done() const { return whole && at == body.size(); }
};

std::string body_of(const HeldEdit& edit) {
    Writer w;
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, HeldNotes>) {
                w.text(e.meeting_id);
                w.text(e.title);
                w.text(e.notes);
                w.number(e.edited_ms);
                w.number(e.base_version);
            } else if constexpr (std::is_same_v<T, HeldEnhanced>) {
                w.body.push_back(static_cast<char>(Kind::enhanced));
                w.text(e.meeting_id);
                w.text(e.body);
                w.number(e.edited_ms);
                w.number(e.base_version);
            } else if constexpr (std::is_same_v<T, HeldPlacement>) {
                w.body.push_back(static_cast<char>(Kind::placement));
                w.text(e.meeting_id);
                w.text(e.team_id);
                w.maybe_text(e.folder_id);
            } else if constexpr (std::is_same_v<T, HeldReminder>) {
                const reminders::ReminderDraft& r = e.draft;
                w.body.push_back(static_cast<char>(Kind::reminder));
                w.text(r.id);
                w.text(r.team_id);
                w.text(r.title);
                w.text(r.note);
                w.maybe_text(r.due_date);
                w.maybe_text(r.due_time);
                w.maybe_number(r.completed_at_ms);
                w.real(r.position);
                w.maybe_text(r.list_id);
                w.maybe_text(r.urgency);
                w.text(r.urgency_reason);
                w.number(e.edited_ms);
            } else {
                static_assert(std::is_same_v<T, HeldReminderDeletion>);
                w.body.push_back(static_cast<char>(Kind::reminder_deletion));
                w.text(e.id);
                w.number(e.edited_ms);
            }
        },
        edit);
    return std::move(w.body);
}

std::optional<HeldEdit> edit_of(std::string_view body) {
    if (body.empty()) return std::nullopt;
    Reader r{body};
    std::optional<HeldEdit> out;
    switch (static_cast<std::uint8_t>(body[0])) {
        case 0: {
            HeldNotes e;
            e.meeting_id = r.text();
            e.title = r.text();
            e.notes = r.text();
            e.edited_ms = r.number();
            e.base_version = r.number();
            out = std::move(e);
            break;
        }
        case static_cast<std::uint8_t>(Kind::enhanced): {
            r.at = 1;
            HeldEnhanced e;
            e.meeting_id = r.text();
            e.body = r.text();
            e.edited_ms = r.number();
            e.base_version = r.number();
            out = std::move(e);
            break;
        }
        case static_cast<std::uint8_t>(Kind::placement): {
            r.at = 1;
            HeldPlacement e;
            e.meeting_id = r.text();
            e.team_id = r.text();
            e.folder_id = r.maybe_text();
            out = std::move(e);
            break;
        }
        case static_cast<std::uint8_t>(Kind::reminder): {
            r.at = 1;
            HeldReminder e;
            reminders::ReminderDraft& d = e.draft;
            d.id = r.text();
            d.team_id = r.text();
            d.title = r.text();
            d.note = r.text();
            d.due_date = r.maybe_text();
            d.due_time = r.maybe_text();
            d.completed_at_ms = r.maybe_number();
            d.position = r.real();
            d.list_id = r.maybe_text();
            d.urgency = r.maybe_text();
            d.urgency_reason = r.text();
            e.edited_ms = r.number();
            out = std::move(e);
            break;
        }
        case static_cast<std::uint8_t>(Kind::reminder_deletion): {
            r.at = 1;
            HeldReminderDeletion e;
            e.id = r.text();
            e.edited_ms = r.number();
            out = std::move(e);
            break;
        }
        default:
            return std::nullopt;
    }
    if (!r.done()) return std::nullopt;
    return out;
}

// One held edit written over the store's copy when that is older; whether it changed anything.
bool write_back(sql::Connection& db, const HeldEdit& held) {
    return std::visit(
        [&](const auto& e) -> bool {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, HeldNotes>) {
                auto stored = db.first<d::I64, d::I64>(st::notes_stamp(e.meeting_id));
                // Gone, taken by a later edit already, or by the server's copy.
                if (!stored || e.edited_ms <= std::get<0>(*stored)) return false;
                db.run(st::update_notes(e.meeting_id, e.title, e.notes,
                                        std::max(e.base_version, std::get<1>(*stored)), e.edited_ms));
                return true;
            } else if constexpr (std::is_same_v<T, HeldEnhanced>) {
                auto stored = db.first<d::I64, d::I64>(st::enhanced_stamp(e.meeting_id));
                if (!stored || e.edited_ms <= std::get<0>(*stored)) return false;
                db.run(st::update_enhanced(e.meeting_id, e.body, std::max(e.base_version, std::get<1>(*stored)),
                                           e.edited_ms));
                return true;
            } else if constexpr (std::is_same_v<T, HeldPlacement>) {
                if (e.folder_id) {
                    auto folder_team = db.value<d::Text>(st::folder_team(*e.folder_id));
                    if (folder_team && *folder_team != e.team_id) return false;
                }
                return db.run(st::set_placement(e.meeting_id, e.team_id, e.folder_id, words::pending)) == 1;
            } else {
                static_assert(std::is_same_v<T, HeldReminder> || std::is_same_v<T, HeldReminderDeletion>);
                namespace rd = reminders::detail;
                const std::string& id = [&]() -> const std::string& {
                    if constexpr (std::is_same_v<T, HeldReminder>)
                        return e.draft.id;
                    else
                        return e.id;
                }();
                // A held edit made in the same millisecond as the stored change is the later one.
                if (auto changed = rd::changed_at(db, id); changed && e.edited_ms < *changed) return false;
                // A refusal comes before either writes anything.
                try {
                    if constexpr (std::is_same_v<T, HeldReminder>)
                        rd::write_draft(db, e.draft, e.edited_ms);
                    else
                        rd::write_deletion(db, e.id, e.edited_ms);
                } catch (const rd::Refusal&) {
                    return false;  // deleted meanwhile, or its team gone
                }
                return true;
            }
        },
        held);
}

}  // namespace

std::string held_notes_path(const std::string& store_path) {
    return store_path + "-held-notes";
}

bool append_held_edit(const std::string& path, const HeldEdit& edit) {
    const std::string body = body_of(edit);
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

std::vector<HeldEdit> read_held_edits(const std::string& path) {
    std::vector<HeldEdit> out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string_view all(bytes);
    std::size_t at = 0;
    while (all.size() - at >= 4) {
        const std::uint64_t length = get_be(all, at, 4);
        if (all.size() - at - 4 < length) break;
        if (auto edit = edit_of(all.substr(at + 4, length))) out.push_back(std::move(*edit));
        at += 4 + length;
    }
    return out;
}

std::size_t write_held_notes(sql::Connection& db, const std::string& path) {
    std::error_code ignored;
    if (path.empty() || !std::filesystem::exists(path, ignored)) return 0;
    const auto held = read_held_edits(path);
    std::size_t written = 0;
    try {
        db.transaction(
            [&] {
                for (const HeldEdit& edit : held)
                    if (write_back(db, edit)) ++written;
            },
            sql::Begin::Immediate);
    } catch (const sql::Error&) {
        return 0;  // the file stays for the next try
    }
    std::filesystem::remove(path, ignored);
    return written;
}

void hold_edit(const std::string& path, const HeldEdit& edit) {
    if (path.empty()) return;
    static constexpr const char* kKinds[] = {"notes", "enhanced note", "placement", "reminder",
                                             "reminder deletion"};
    const char* kind = kKinds[edit.index()];
    if (append_held_edit(path, edit))
        logging::warn(kLog, "an edit the locked store refused was held aside", {{"kind", kind}});
    else
        logging::error(kLog, "an edit the locked store refused could not be held aside", {{"kind", kind}});
}

void write_back_held(sql::Connection& db, const std::string& path) {
    if (path.empty()) return;
    if (const std::size_t taken = write_held_notes(db, path); taken > 0)
        logging::info(kLog, "edits held aside written", {{"edits", taken}});
}

}  // namespace client_core::meetings
