// What waits to be sent to the Core API, and the guarded steps that record its answers: a row turns back
// to "synced" only while it still holds what was sent.
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "utils/ids.hpp"

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// One page of a list: `load` hands each row it reads to `take` with the meeting's start; the page's `next`
// is the last row's start and id when the page is full.
template <typename Item, typename Load>
StoreResult<MeetingStore::Page<Item>> read_page(MeetingStore& store,
                                                const std::optional<MeetingStore::PageAfter>& after,
                                                std::uint32_t limit, Load&& load) {
    return store.with_connection([&](sql::Connection& db) -> StoreResult<MeetingStore::Page<Item>> {
        MeetingStore::Page<Item> page;
        st::PageKey key;
        if (after) key.emplace(after->started_at_ms, after->id);
        std::int64_t last = 0;
        load(db, key, [&](std::int64_t started, Item item) {
            last = started;
            page.items.push_back(std::move(item));
        });
        if (limit > 0 && page.items.size() == limit)
            page.next = MeetingStore::PageAfter{last, page.items.back().id};
        return page;
    });
}

}  // namespace

StoreResult<std::vector<MeetingToOpen>> MeetingStore::meetings_to_open() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingToOpen>> {
        std::vector<MeetingToOpen> out;
        for (auto& [id, started_ms, team] : db.load<d::Text, d::I64, d::Text>(st::meetings_to_open())) {
            auto started = time_from_millis(started_ms);
            if (!started) return Err{started.error()};
            out.push_back({std::move(id), *started, std::move(team)});
        }
        return out;
    });
}

StoreResult<std::optional<std::int16_t>> MeetingStore::utc_offset(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<std::int16_t>> {
        auto offset = db.value<d::OptI16>(st::utc_offset(id));
        return offset ? *offset : std::nullopt;
    });
}

StoreResult<void> MeetingStore::mark_remote_open(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::mark_remote_open(id));
        return {};
    });
}

StoreResult<void> MeetingStore::mark_start_conflicted(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::mark_start_conflicted(id));
        return {};
    });
}

StoreResult<void> MeetingStore::count_sync_attempt(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::count_sync_attempt(id));
        return {};
    });
}

StoreResult<std::vector<MeetingRecord>> MeetingStore::ends_to_send() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingRecord>> {
        std::vector<Row> rows;
        for (auto& [row] : db.load<decode::RowReader>(st::ends_to_send())) rows.push_back(std::move(row));
        return records_from_rows(rows);
    });
}

StoreResult<std::vector<MeetingRecord>> MeetingStore::ends_to_send(const std::optional<PageAfter>& after,
                                                                   std::uint32_t limit) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingRecord>> {
        std::vector<Row> rows;
        const auto query = after ? st::ends_to_send_after(after->started_at_ms, after->id, limit)
                                 : st::ends_to_send_first(limit);
        for (auto& [row] : db.load<decode::RowReader>(query)) rows.push_back(std::move(row));
        return records_from_rows(rows);
    });
}

StoreResult<std::optional<MeetingRecord>> MeetingStore::meeting(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<MeetingRecord>> {
        auto row = db.first<decode::RowReader>(st::meeting(id));
        if (!row) return std::optional<MeetingRecord>{};
        auto record = record_from_row(std::get<0>(*row));
        if (!record) return Err{record.error()};
        return std::optional<MeetingRecord>(std::move(*record));
    });
}

StoreResult<bool> MeetingStore::end_sent(const MeetingRecord& meeting, EndOutcome outcome) {
    auto row = row_from_record(meeting);
    if (!row) return Err{row.error()};
    const auto state = outcome == EndOutcome::Synced ? words::synced : words::conflict;
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        return db.run(st::end_sent(meeting.id, state, row->started_at_ms, *row->ended_at_ms,
                                   *row->duration_ms)) == 1;
    });
}

StoreResult<std::vector<NotesToSend>> MeetingStore::pending_notes() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<NotesToSend>> {
        std::vector<NotesToSend> out;
        for (auto& [id, title, notes, stamp, version] :
             db.load<d::Text, d::Text, d::Text, d::I64, d::I64>(st::pending_notes()))
            out.push_back({std::move(id), std::move(title), std::move(notes), stamp, version});
        return out;
    });
}

StoreResult<MeetingStore::Page<NotesToSend>> MeetingStore::pending_notes(const std::optional<PageAfter>& after,
                                                                         std::uint32_t limit) {
    return read_page<NotesToSend>(*this, after, limit, [&](sql::Connection& db, const st::PageKey& key, auto take) {
        for (auto& [id, title, notes, stamp, version, started] :
             db.load<d::Text, d::Text, d::Text, d::I64, d::I64, d::I64>(st::pending_notes_page(key, limit)))
            take(started, {std::move(id), std::move(title), std::move(notes), stamp, version});
    });
}

StoreResult<bool> MeetingStore::notes_sent(std::string_view id, std::int64_t updated_at_ms,
                                           std::int64_t base_version, std::int64_t new_version) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            db.run(st::notes_version_sent(id, base_version, new_version));
            return db.run(st::notes_synced(id, updated_at_ms)) == 1;
        });
    });
}

StoreResult<bool> MeetingStore::replace_notes_from_core(std::string_view id, std::int64_t updated_at_ms,
                                                        const NotesCopy& stored) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        const bool replaced = db.run(st::replace_notes_from_core(
                                  id, updated_at_ms, stored.title, stored.notes, stored.notes_version,
                                  stored.last_edited_by, stored.last_edited_by_name)) == 1;
        if (!replaced) return false;
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        (*edits)->received_notes_versions[utils::ids::to_lower(id)] = stored.notes_version;
        return true;
    });
}

StoreResult<std::vector<EnhancedEditToSend>> MeetingStore::pending_enhanced_edits() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<EnhancedEditToSend>> {
        std::vector<EnhancedEditToSend> out;
        for (auto& [id, body, stamp, version] :
             db.load<d::Text, d::OptText, d::I64, d::I64>(st::pending_enhanced_edits()))
            out.push_back({std::move(id), body.value_or(std::string()), stamp, version});
        return out;
    });
}

StoreResult<MeetingStore::Page<EnhancedEditToSend>> MeetingStore::pending_enhanced_edits(
    const std::optional<PageAfter>& after, std::uint32_t limit) {
    return read_page<EnhancedEditToSend>(*this, after, limit, [&](sql::Connection& db, const st::PageKey& key, auto take) {
        for (auto& [id, body, stamp, version, started] :
             db.load<d::Text, d::OptText, d::I64, d::I64, d::I64>(st::pending_enhanced_edits_page(key, limit)))
            take(started, {std::move(id), body.value_or(std::string()), stamp, version});
    });
}

StoreResult<bool> MeetingStore::has_notes_or_edit_to_send(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        return db.value<d::Bool>(st::has_notes_or_edit_to_send(id)).value_or(false);
    });
}

StoreResult<bool> MeetingStore::enhanced_edit_sent(std::string_view id, std::int64_t updated_at_ms,
                                                   std::int64_t base_version, std::int64_t new_version) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            db.run(st::enhanced_version_sent(id, base_version, new_version));
            return db.run(st::enhanced_synced(id, updated_at_ms)) == 1;
        });
    });
}

StoreResult<bool> MeetingStore::replace_enhanced_from_core(std::string_view id, std::int64_t updated_at_ms,
                                                           std::string_view body, std::int64_t version) {
    return with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        if (db.run(st::replace_enhanced_from_core(id, updated_at_ms, body, version)) != 1) return false;
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        (*edits)->received_enhanced_versions[utils::ids::to_lower(id)] = version;
        return true;
    });
}

StoreResult<std::vector<PlacementToSend>> MeetingStore::pending_placements() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<PlacementToSend>> {
        std::vector<PlacementToSend> out;
        for (auto& [id, team, folder] : db.load<d::Text, d::Text, d::OptText>(st::pending_placements()))
            out.push_back({std::move(id), Placement{std::move(team), std::move(folder)}});
        return out;
    });
}

StoreResult<bool> MeetingStore::placement_sent(std::string_view id, const Placement& sent,
                                               const std::optional<Placement>& kept) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            auto stored = db.first<d::Text, d::OptText>(st::placement(id));
            if (!stored) return false;
            // Placed again meanwhile: that placement stays pending.
            if (Placement{std::get<0>(*stored), std::get<1>(*stored)} != sent) return false;
            const Placement& placement = kept ? *kept : sent;
            db.run(st::set_placement(id, placement.team_id, placement.folder_id, words::synced));
            return placement != sent;
        });
    });
}

StoreResult<bool> MeetingStore::reopen_for_resume(std::string_view id) {
    return with_connection(
        [&](sql::Connection& db) -> StoreResult<bool> { return db.run(st::reopen_for_resume(id)) == 1; });
}

}  // namespace client_core::meetings
