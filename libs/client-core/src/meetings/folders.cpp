// Teams and folders as the Core API last gave them, and the folder changes made here that a pull keeps.
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"

#include <algorithm>
#include <limits>

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

StoreResult<std::vector<RemoteTeam>> MeetingStore::teams() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<RemoteTeam>> {
        std::vector<RemoteTeam> out;
        for (auto& [row] : db.load<decode::TeamRowReader>(st::teams())) {
            auto team = team_from_row(row);
            if (!team) return Err{team.error()};
            out.push_back(std::move(*team));
        }
        return out;
    });
}

StoreResult<std::uint32_t> MeetingStore::replace_teams(const std::vector<RemoteTeam>& new_teams) {
    std::vector<std::string> personal;
    for (const auto& t : new_teams)
        if (t.personal) personal.push_back(t.id);
    if (personal.empty()) return Err{MeetingStoreError::invalid_record("the team list has no personal team")};
    auto rows = team_rows(new_teams);
    if (!rows) return Err{rows.error()};

    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<std::uint32_t> {
            auto personal_team = db.value<d::Text>(st::stored_personal_team());
            if (!personal_team) return Err{MeetingStoreError::invalid_record("there is no account")};
            for (const auto& id : personal)
                if (id != *personal_team)
                    return Err{MeetingStoreError::invalid_record("the personal team is not the account's")};
            db.run(st::delete_teams());
            db.run(st::insert_teams(*rows));
            // Meetings someone else recorded in a team that is gone leave this machine; the others move to
            // the personal team.
            for (auto& [id] : db.load<d::Text>(st::recorded_meetings_of_vanished_teams()))
                ops::delete_meeting_rows(db, id);
            const std::int64_t moved = db.run(st::refile_vanished_teams(*personal_team));
            if (moved > std::numeric_limits<std::uint32_t>::max())
                return Err{MeetingStoreError::invalid_record("too many meetings moved")};
            return static_cast<std::uint32_t>(moved);
        });
    });
}

StoreResult<std::vector<RemoteFolder>> MeetingStore::folders() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<RemoteFolder>> {
        std::vector<RemoteFolder> out;
        for (auto& [row] : db.load<decode::FolderRowReader>(st::folders())) {
            auto folder = folder_from_row(row);
            if (!folder) return Err{folder.error()};
            out.push_back(std::move(*folder));
        }
        return out;
    });
}

StoreResult<void> MeetingStore::note_folder_edit(std::string_view folder_id) {
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    (*edits)->folder_edits[std::string(folder_id)] = ++(*edits)->folder_edit_generation;
    return {};
}

StoreResult<void> MeetingStore::upsert_folder(const RemoteFolder& folder) {
    auto row = folder_row(folder);
    if (!row) return Err{row.error()};
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        db.run(st::replace_folder(*row));
        return note_folder_edit(row->id);
    });
}

StoreResult<void> MeetingStore::remove_folder(std::string_view id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        auto removed = db.transaction(
            [&]() -> StoreResult<void> {
                db.run(st::unfile_folder(id));
                db.run(st::delete_folder(id));
                return {};
            },
            Begin::Immediate);
        if (!removed) return removed;
        return note_folder_edit(id);
    });
}

StoreResult<std::uint64_t> MeetingStore::folder_edit_generation() {
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    return (*edits)->folder_edit_generation;
}

StoreResult<bool> MeetingStore::replace_folders(const std::vector<RemoteFolder>& new_folders) {
    auto since = folder_edit_generation();
    if (!since) return Err{since.error()};
    auto replaced = replace_folders_since(new_folders, *since);
    if (!replaced) return Err{replaced.error()};
    return replaced->has_value();
}

StoreResult<std::optional<std::vector<std::string>>> MeetingStore::replace_folders_since(
    const std::vector<RemoteFolder>& new_folders, std::uint64_t since) {
    using Answer = std::optional<std::vector<std::string>>;
    std::vector<FolderRow> pulled;
    pulled.reserve(new_folders.size());
    for (const auto& f : new_folders) {
        auto row = folder_row(f);
        if (!row) return Err{row.error()};
        pulled.push_back(std::move(*row));
    }

    auto held = connection();
    if (!held) return Err{held.error()};
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    const auto& folder_edits = (*edits)->folder_edits;
    const auto changed_here = [&](const std::string& id) {
        auto it = folder_edits.find(id);
        return it != folder_edits.end() && it->second > since;
    };

    sql::Connection& db = **held;
    return ops::guarded([&] {
        return db.transaction(
            [&]() -> StoreResult<Answer> {
                std::vector<FolderRow> stored;
                for (auto& [row] : db.load<decode::FolderRowReader>(st::folders())) {
                    if (auto checked = folder_from_row(row); !checked) return Err{checked.error()};
                    stored.push_back(std::move(row));
                }
                // A folder changed here after `since` keeps its local state: the stored row when it was
                // upserted, no row when it was removed.
                std::vector<FolderRow> merged;
                for (const auto& f : pulled)
                    if (!changed_here(f.id)) merged.push_back(f);
                for (const auto& f : stored)
                    if (changed_here(f.id)) merged.push_back(f);
                std::stable_sort(merged.begin(), merged.end(), [](const FolderRow& a, const FolderRow& b) {
                    if (a.name != b.name) return a.name < b.name;
                    return a.id < b.id;
                });
                if (merged == stored) return Answer{};

                db.run(st::delete_folders());
                db.run(st::insert_folders(merged));
                std::vector<std::string> unfiled;
                for (auto& [id] : db.load<d::Text>(st::meetings_in_vanished_folders()))
                    unfiled.push_back(std::move(id));
                db.run(st::unfile_meetings(unfiled));
                return Answer(std::move(unfiled));
            },
            Begin::Immediate);
    });
}

}  // namespace client_core::meetings
