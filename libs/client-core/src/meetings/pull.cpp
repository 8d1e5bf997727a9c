// The meeting pull: the snapshots the sync engine takes before it asks, the merge of the Core API's list in
// transactions of a bounded size, the restore of the person's own meetings, and the record of local deletes
// that keeps a deleted meeting from coming back.
#include "logging/logging.hpp"
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"
#include "utils/ids.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// The recorder columns of a pulled meeting: empty when it is the signed-in person's own.
struct RecorderColumns {
    std::optional<std::string> recorded_by;
    std::optional<std::string> recorder_name;
    std::optional<std::int32_t> recorder_color;

    bool operator==(const RecorderColumns&) const = default;
};

bool recorded_by_person(const PulledMeeting& m, const std::optional<std::string>& person) {
    return !m.recorded_by || m.recorded_by->person_id == person;
}

RecorderColumns recorder_columns(const PulledMeeting& m, const std::optional<std::string>& person) {
    if (!person || recorded_by_person(m, person)) return {};
    return {m.recorded_by->person_id, m.recorded_by->name, stored_recorder_color(m.recorded_by->color)};
}

// A meeting whose times would make the meeting list fail to read is not stored.
bool times_in_range(const PulledMeeting& m) {
    return m.started_at_ms >= 0 && m.ended_at_ms >= 0 && m.duration_ms >= 0;
}

void warn_out_of_range(const PulledMeeting& m) {
    logging::warn(kLogTarget, "pulled meeting has times out of range; not stored",
                  {{"meeting_id", m.meeting_id}});
}

}  // namespace

StoreResult<std::optional<std::string>> MeetingStore::account_person_id() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<std::string>> {
        return db.value<d::Text>(st::stored_person());
    });
}

StoreResult<std::unordered_set<std::string>> MeetingStore::synced_stopped_ids() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::unordered_set<std::string>> {
        std::unordered_set<std::string> out;
        for (auto& [id] : db.load<d::Text>(st::synced_stopped_ids())) out.insert(std::move(id));
        return out;
    });
}

StoreResult<std::set<utils::ids::Uuid>> MeetingStore::local_meeting_uuids() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::set<utils::ids::Uuid>> {
        std::set<utils::ids::Uuid> out;
        for (auto& [id] : db.load<d::Text>(st::meeting_ids()))
            if (auto uuid = utils::ids::parse_uuid(id)) out.insert(*uuid);
        return out;
    });
}

StoreResult<std::uint64_t> MeetingStore::delete_generation() {
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    return (*edits)->delete_generation;
}

StoreResult<void> MeetingStore::forget_deletions_through(std::uint64_t generation) {
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    std::erase_if((*edits)->deleted_meetings, [&](const auto& entry) { return entry.second <= generation; });
    return {};
}

StoreResult<bool> MeetingStore::deleted_locally(std::string_view id) {
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    return (*edits)->deleted_meetings.contains(utils::ids::to_lower(id));
}

MeetingListMerge MeetingStore::begin_meeting_list(const std::optional<std::string>& person,
                                                  std::unordered_set<std::string> synced_stopped,
                                                  bool folders_fresh) {
    return MeetingListMerge(*this, person, std::move(synced_stopped), folders_fresh);
}

MeetingListMerge::MeetingListMerge(MeetingStore& store, std::optional<std::string> person,
                                   std::unordered_set<std::string> synced_stopped, bool folders_fresh)
    : store_(store),
      person_(std::move(person)),
      synced_stopped_(std::move(synced_stopped)),
      folders_fresh_(folders_fresh) {}

// The meetings as they are now. A batch reads them again only when a write other than this merge's own
// came between it and the last batch (this merge's own writes touch listed meetings only, which it does
// not look at again).
void MeetingListMerge::read_local(sql::Connection& db) {
    if (changes_after_batch_ && sqlite3_total_changes64(db.handle()) == *changes_after_batch_) return;
    local_.clear();
    for (auto& [copy] : db.load<decode::LocalCopyReader>(st::local_copies()))
        if (auto uuid = utils::ids::parse_uuid(copy.id)) local_[*uuid] = std::move(copy);
}

StoreResult<void> MeetingListMerge::keep_taken_notes(
    const std::vector<std::string>& removed, const std::vector<std::pair<std::string, std::int64_t>>& notes) {
    auto edits = store_.edits();
    if (!edits) return Err{edits.error()};
    auto& received = (*edits)->received_notes_versions;
    for (const auto& id : removed) received.erase(utils::ids::to_lower(id));
    for (const auto& [id, version] : notes) received[utils::ids::to_lower(id)] = version;
    return {};
}

// Runs `body` in one transaction with the store held; the changes it noted are dropped when it fails.
template <typename Body>
StoreResult<void> MeetingListMerge::in_transaction(Body body) {
    // The bookkeeping the transaction's end writes is reachable before anything is written.
    if (auto edits = store_.edits(); !edits) return Err{edits.error()};
    auto held = store_.connection();
    if (!held) return Err{held.error()};
    sql::Connection& db = **held;
    const std::size_t changed = changes_.changed.size(), inserted = changes_.inserted.size(),
                      removed = changes_.removed.size();
    std::vector<std::pair<std::string, std::int64_t>> taken;
    auto done = ops::guarded(
        [&] { return db.transaction([&] { return body(db, taken); }, MeetingStore::Begin::Immediate); });
    if (!done) {
        changes_.changed.resize(changed);
        changes_.inserted.resize(inserted);
        changes_.removed.resize(removed);
        return Err{done.error()};
    }
    changes_after_batch_ = sqlite3_total_changes64(db.handle());
    std::vector<std::string> gone(changes_.removed.begin() + static_cast<std::ptrdiff_t>(removed),
                                  changes_.removed.end());
    return keep_taken_notes(gone, taken);
}

StoreResult<void> MeetingListMerge::add(std::span<const PulledMeeting> meetings) {
    if (other_account_) return {};
    // Merged kMergeBatch meetings to a transaction, the store let go between them, so that another write
    // (a spooled chunk) waits for one batch at most.
    for (std::size_t from = 0; from < meetings.size() && !other_account_; from += kMergeBatch) {
        if (merged_any_) store_.connection_.let_waiters_in(std::chrono::milliseconds(100));
        merged_any_ = true;
        const auto part = meetings.subspan(from, std::min(kMergeBatch, meetings.size() - from));
        std::unordered_set<std::string> deleted_here;
        {
            auto edits = store_.edits();
            if (!edits) return Err{edits.error()};
            for (const auto& entry : (*edits)->deleted_meetings) deleted_here.insert(entry.first);
        }
        auto merged = in_transaction(
            [&](sql::Connection& db,
                std::vector<std::pair<std::string, std::int64_t>>& taken_notes) -> StoreResult<void> {
                // A list asked for another account is not applied.
                if (db.value<d::Text>(st::stored_person()) != person_) {
                    other_account_ = true;
                    return {};
                }
                std::unordered_set<std::string> known_folders;
                for (auto& [id] : db.load<d::Text>(st::folder_ids())) known_folders.insert(std::move(id));
                read_local(db);
                for (const PulledMeeting& remote : part)
                    merge_one(db, remote, known_folders, deleted_here, taken_notes);
                return {};
            });
        if (!merged) return merged;
    }
    return {};
}

void MeetingListMerge::merge_one(sql::Connection& db, const PulledMeeting& remote,
                                 const std::unordered_set<std::string>& known_folders,
                                 const std::unordered_set<std::string>& deleted_here,
                                 std::vector<std::pair<std::string, std::int64_t>>& taken_notes) {
    auto uuid = utils::ids::parse_uuid(remote.meeting_id);
    if (!uuid) return;
    // A meeting the list names again (in any spelling of its id) is merged once, as first listed.
    if (!listed_.insert(*uuid).second) return;
    std::optional<std::string> folder;
    if (remote.folder_id && known_folders.contains(*remote.folder_id)) folder = remote.folder_id;
    const RecorderColumns recorder = recorder_columns(remote, person_);

    auto found = local_.find(*uuid);
    if (found != local_.end()) {
        const LocalCopy& copy = found->second;
        bool changed = false;
        if (copy.notes_version < remote.notes_version && copy.notes_sync_state != words::pending) {
            db.run(st::take_listed_notes(copy.id, remote.title, remote.notes, remote.notes_version,
                                         remote.last_edited_by, remote.last_edited_by_name));
            taken_notes.emplace_back(copy.id, remote.notes_version);
            changed = true;
        }
        // A folder this machine does not know yet may be too new for its folder list.
        const std::optional<std::string>& keep =
            !folder && remote.folder_id && !folders_fresh_ && copy.team_id == remote.team_id ? copy.folder_id
                                                                                             : folder;
        if (copy.placement_sync_state != words::pending &&
            (copy.team_id != remote.team_id || copy.folder_id != keep)) {
            db.run(st::take_listed_placement(copy.id, remote.team_id, keep));
            changed = true;
        }
        if (RecorderColumns{copy.recorded_by, copy.recorder_name, copy.recorder_color} != recorder) {
            db.run(st::set_recorder(copy.id, recorder.recorded_by, recorder.recorder_name,
                                    recorder.recorder_color));
            changed = true;
        }
        if (changed) changes_.changed.push_back(copy.id);
        return;
    }

    // The person's own meetings are restored with their transcript instead.
    if (!person_ || recorded_by_person(remote, person_)) return;
    if (deleted_here.contains(utils::ids::to_lower(remote.meeting_id))) return;
    if (!times_in_range(remote)) {
        warn_out_of_range(remote);
        return;
    }
    ListedMeetingRow row;
    row.id = remote.meeting_id;
    row.title = remote.title;
    row.started_at_ms = remote.started_at_ms;
    row.ended_at_ms = remote.ended_at_ms;
    row.duration_ms = remote.duration_ms;
    row.notes = remote.notes;
    row.team_id = remote.team_id;
    row.folder_id = folder;
    row.notes_version = remote.notes_version;
    row.recorded_by = recorder.recorded_by;
    row.recorder_name = recorder.recorder_name;
    row.recorder_color = recorder.recorder_color;
    row.last_edited_by = remote.last_edited_by;
    row.last_edited_by_name = remote.last_edited_by_name;
    db.run(st::insert_listed_meeting(row));
    taken_notes.emplace_back(remote.meeting_id, remote.notes_version);
    changes_.inserted.push_back(remote.meeting_id);
}

StoreResult<void> MeetingListMerge::finish() {
    if (other_account_) return {};
    return in_transaction(
        [&](sql::Connection& db, std::vector<std::pair<std::string, std::int64_t>>&) -> StoreResult<void> {
            if (db.value<d::Text>(st::stored_person()) != person_) {
                other_account_ = true;
                return {};
            }
            // Gone from the list: removed only when it was synced and stopped before the request left and
            // nothing of it waits to be sent.
            read_local(db);
            for (const auto& [uuid, copy] : local_) {
                if (listed_.contains(uuid) || !synced_stopped_.contains(copy.id)) continue;
                if (copy.sync_state != words::synced || copy.capture_state != words::stopped ||
                    copy.notes_sync_state == words::pending || copy.placement_sync_state == words::pending)
                    continue;
                ops::delete_meeting_rows(db, copy.id);
                changes_.removed.push_back(copy.id);
            }

            if (folders_fresh_) {
                std::vector<std::string> unfiled;
                for (auto& [id] : db.load<d::Text>(st::meetings_in_vanished_folders()))
                    unfiled.push_back(std::move(id));
                if (!unfiled.empty()) {
                    db.run(st::unfile_meetings(unfiled));
                    for (auto& id : unfiled) {
                        const auto named = [&](const std::vector<std::string>& ids) {
                            return std::find(ids.begin(), ids.end(), id) != ids.end();
                        };
                        if (!named(changes_.changed) && !named(changes_.inserted))
                            changes_.changed.push_back(id);
                    }
                }
            }
            return {};
        });
}

MeetingListChanges MeetingListMerge::take_changes() {
    MeetingListChanges out = std::move(changes_);
    changes_ = {};
    return out;
}

StoreResult<MeetingListChanges> MeetingStore::apply_meeting_list(
    const std::optional<std::string>& person, const std::vector<PulledMeeting>& meetings,
    const std::unordered_set<std::string>& synced_stopped, bool folders_fresh) {
    MeetingListMerge merge = begin_meeting_list(person, synced_stopped, folders_fresh);
    if (auto added = merge.add(meetings); !added) return Err{added.error()};
    if (auto done = merge.finish(); !done) return Err{done.error()};
    return merge.take_changes();
}

StoreResult<bool> MeetingStore::restore_meeting(const PulledMeeting& meeting,
                                                const std::vector<live::StoredTranscriptLine>& lines,
                                                bool closed, const std::optional<std::string>& person) {
    if (!utils::ids::parse_uuid(meeting.meeting_id))
        return Err{MeetingStoreError::invalid_record("id is not a UUID")};
    Row row;
    row.id = meeting.meeting_id;
    row.title = meeting.title;
    row.started_at_ms = meeting.started_at_ms;
    row.ended_at_ms = meeting.ended_at_ms;
    row.duration_ms = meeting.duration_ms;
    row.notes = meeting.notes;
    row.sync_state = std::string(words::synced);
    row.sync_attempts = 0;
    row.capture_state = std::string(words::stopped);
    row.team_id = meeting.team_id;
    auto line_rows = new_line_rows(meeting.meeting_id, lines);
    if (!line_rows) return Err{line_rows.error()};
    if (!times_in_range(meeting)) {
        warn_out_of_range(meeting);
        return false;
    }

    const std::string key = utils::ids::to_lower(meeting.meeting_id);
    auto held = connection();
    if (!held) return Err{held.error()};
    {
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        if ((*edits)->deleted_meetings.contains(key)) return false;
    }
    sql::Connection& db = **held;
    auto restored = ops::guarded([&] {
        return db.transaction([&]() -> StoreResult<bool> {
            if (stored_meeting_id(db, meeting.meeting_id)) return false;
            if (db.value<d::Text>(st::stored_person()) != person) return false;
            if (db.run(st::insert_meeting(row)) == 0) return false;
            db.run(st::restore_details(meeting.meeting_id, meeting.folder_id, meeting.notes_version,
                                       meeting.last_edited_by, meeting.last_edited_by_name, closed));
            ops::insert_line_rows(db, *line_rows, true);
            return true;
        });
    });
    if (!restored || !*restored) return restored;
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    (*edits)->received_notes_versions[key] = meeting.notes_version;
    return true;
}

}  // namespace client_core::meetings
