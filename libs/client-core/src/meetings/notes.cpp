// Local edits of title and notes and of the AI note, each on a base version, and the copies others wrote.
#include "logging/logging.hpp"
#include "meetings/held_notes.hpp"
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "utils/ids.hpp"

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// The edit keeps its base when it was made before the copy last taken from the server; otherwise it goes
// on top of the version held, which this machine's own sends may have moved on.
std::int64_t edit_version(std::optional<std::int64_t> received, std::int64_t base, std::int64_t stored) {
    if (received && base < *received) return base;
    return std::max(base, stored);
}

std::optional<std::int64_t> lookup(const std::unordered_map<std::string, std::int64_t>& map,
                                   std::string_view id) {
    auto it = map.find(utils::ids::to_lower(id));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace

StoreResult<void> MeetingStore::update_notes(std::string_view id, std::string_view title,
                                             std::string_view notes, const utils::Timestamp& edited_at,
                                             std::int64_t base_version) {
    auto edited = millis_since_epoch(edited_at, "edited_at is before 1970");
    if (!edited) return Err{edited.error()};
    auto held = connection();
    if (!held) return Err{held.error()};
    std::optional<std::int64_t> received;
    {
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        received = lookup((*edits)->received_notes_versions, id);
    }
    sql::Connection& db = **held;
    // Another process's lock refuses the edit after a moment, not after the connection's whole busy wait:
    // the edit is then held aside on disk (held_notes.hpp), and the caller still told of the refusal.
    BriefBusyWait brief(db);
    bool locked = false;
    auto written = ops::guarded([&] {
        try {
            return db.transaction([&]() -> StoreResult<void> {
                auto stored = db.first<d::I64, d::I64>(st::notes_stamp(id));
                if (!stored) return {};
                const auto [stamp, version] = *stored;
                db.run(st::update_notes(id, title, notes, edit_version(received, base_version, version),
                                        ops::next_stamp(*edited, stamp)));
                return {};
            });
        } catch (const sql::Error& e) {
            locked = refused_by_lock(e);
            throw;
        }
    });
    if (locked)
        hold_edit(held_notes_file_,
                  HeldNotes{std::string(id), std::string(title), std::string(notes), *edited, base_version});
    else if (written.ok())
        write_back_held(db, held_notes_file_);  // in order, after this one
    return written;
}

StoreResult<void> MeetingStore::update_enhanced(std::string_view id, std::string_view body,
                                                const utils::Timestamp& edited_at,
                                                std::int64_t base_version) {
    auto edited = millis_since_epoch(edited_at, "edited_at is before 1970");
    if (!edited) return Err{edited.error()};
    auto held = connection();
    if (!held) return Err{held.error()};
    std::optional<std::int64_t> received;
    {
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        received = lookup((*edits)->received_enhanced_versions, id);
    }
    sql::Connection& db = **held;
    BriefBusyWait brief(db);
    bool locked = false;
    auto written = ops::guarded([&] {
        try {
            return db.transaction([&]() -> StoreResult<void> {
                auto stored = db.first<d::I64, d::I64>(st::enhanced_stamp(id));
                if (!stored) return {};
                const auto [stamp, version] = *stored;
                db.run(st::update_enhanced(id, body, edit_version(received, base_version, version),
                                           ops::next_stamp(*edited, stamp)));
                return {};
            });
        } catch (const sql::Error& e) {
            locked = refused_by_lock(e);
            throw;
        }
    });
    if (locked)
        hold_edit(held_notes_file_, HeldEnhanced{std::string(id), std::string(body), *edited, base_version});
    else if (written.ok())
        write_back_held(db, held_notes_file_);
    return written;
}

StoreResult<std::optional<NotesCopy>> MeetingStore::newer_notes(std::string_view id,
                                                                std::int64_t shown_version) {
    auto held = connection();
    if (!held) return Err{held.error()};
    {
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        auto received = lookup((*edits)->received_notes_versions, id);
        if (!received || *received <= shown_version) return std::optional<NotesCopy>{};
    }
    sql::Connection& db = **held;
    return ops::guarded([&]() -> StoreResult<std::optional<NotesCopy>> {
        auto row = db.first<d::Text, d::Text, d::I64, d::OptText, d::OptText>(st::newer_notes(id));
        if (!row) return std::optional<NotesCopy>{};
        auto& [title, notes, version, by, by_name] = *row;
        return std::optional<NotesCopy>(
            NotesCopy{std::move(title), std::move(notes), version, std::move(by), std::move(by_name)});
    });
}

StoreResult<std::optional<EnhancedNote>> MeetingStore::enhanced_note(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<EnhancedNote>> {
        auto row = db.first<d::OptText, d::OptText, d::I64, d::OptText>(st::enhanced_note(meeting_id));
        if (!row) return std::optional<EnhancedNote>{};
        auto& [word, body, version, title] = *row;
        auto state = word ? enhanced_state_of(*word) : std::nullopt;
        if (!state) return std::optional<EnhancedNote>{};
        return std::optional<EnhancedNote>(EnhancedNote{*state, std::move(body), std::move(title), version});
    });
}

}  // namespace client_core::meetings
