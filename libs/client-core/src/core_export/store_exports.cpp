// The store's exported operations: each body passes its decoded values, unchanged and in order, to the store
// operation of the same name and gives back its result or error; the thunks of the entry points follow.
#include "core_export/store_exports.hpp"

#include "core_export/records_store.hpp"

#include <algorithm>
#include <cstring>

namespace client_core::core_export {

StoreResult<std::shared_ptr<MeetingStore>> meeting_store_new(const std::string& path) {
    return MeetingStore::open(path);
}

// ----- Meetings, account, teams and folders -----

StoreResult<std::optional<meetings::LocalAccount>> meeting_store_account(MeetingStore& self) {
    return self.account();
}
StoreResult<bool> meeting_store_adopt(MeetingStore& self, const meetings::LocalAccount& account) {
    return self.adopt(account);
}
StoreResult<void> meeting_store_begin(MeetingStore& self, const std::string& id, const std::string& title,
                                      const utils::Timestamp& started_at, const std::string& team_id,
                                      std::optional<std::int16_t> utc_offset_minutes) {
    return self.begin(id, title, started_at, team_id, utc_offset_minutes);
}
StoreResult<void> meeting_store_delete(MeetingStore& self, const std::string& id) {
    return self.delete_meeting(id);
}
StoreResult<std::optional<meetings::EnhancedNote>> meeting_store_enhanced_note(
    MeetingStore& self, const std::string& meeting_id) {
    return self.enhanced_note(meeting_id);
}
StoreResult<std::vector<meetings::RemoteFolder>> meeting_store_folders(MeetingStore& self) {
    return self.folders();
}
StoreResult<std::optional<std::string>> meeting_store_kept_damaged_file(MeetingStore& self) {
    return self.kept_damaged_file();
}
StoreResult<std::optional<std::string>> meeting_store_check_integrity(MeetingStore& self) {
    return self.check_integrity();
}
StoreResult<std::vector<std::string>> meeting_store_ended_at_open(MeetingStore& self) {
    return self.ended_at_open();
}
namespace {

// A list of meetings encoded as the rows are read, each straight from the row's own texts, so that a note is
// copied once, into the buffer handed over; then put in the order asked.
class ListEncoder {
  public:
    ListEncoder() { out_.extend(kCount); }

    void put(const meetings::MeetingView& record) {
        namespace codec = core_export::codec;
        const std::size_t len = codec::encoded_size(record, codec::Side::Core);
        codec::Writer w = codec::Writer::into(out_.extend(len), len, codec::Side::Core);
        codec::put(w, record);
        placed_.push_back({out_.size() - len, len, record.started_at});
    }

    // In the order read.
    frame::Encoded as_read() { return counted(out_); }

    // Newest first, equal starts in the order read, or its reverse when `ties_backwards`; a list read in
    // that order already is handed over as it is.
    frame::Encoded newest_first(bool ties_backwards) {
        const bool sorted = std::adjacent_find(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
                                return !(b.started < a.started);
                            }) == placed_.end();
        if (sorted) return counted(out_);
        std::vector<const Placed*> order;
        order.reserve(placed_.size());
        if (ties_backwards) {
            for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) order.push_back(&*it);
        } else {
            for (const Placed& p : placed_) order.push_back(&p);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const Placed* a, const Placed* b) { return b->started < a->started; });
        frame::GrowingBuffer ordered;
        ordered.extend(kCount);
        for (const Placed* p : order) std::memcpy(ordered.extend(p->len), out_.data() + p->at, p->len);
        return counted(ordered);
    }

  private:
    struct Placed {
        std::size_t at;
        std::size_t len;
        utils::Timestamp started;
    };
    static constexpr std::size_t kCount = 4;

    frame::Encoded counted(frame::GrowingBuffer& buffer) {
        namespace codec = core_export::codec;
        codec::Writer count = codec::Writer::into(buffer.data(), kCount, codec::Side::Core);
        count.count(placed_.size());
        return buffer.finish();
    }

    frame::GrowingBuffer out_;
    std::vector<Placed> placed_;
};

}  // namespace

// In `list`'s order (newest first, equal starts in the order written), which a store written oldest first
// already has read backwards: the rows come the last written first.
StoreResult<frame::Encoded> meeting_store_list(MeetingStore& self) {
    ListEncoder list;
    auto read = self.each_listed([&](const meetings::MeetingView& record) { list.put(record); });
    if (!read) return utils::Err{read.error()};
    return list.newest_first(true);
}
// In `list`'s order, equal starts in the order asked.
StoreResult<frame::Encoded> meeting_store_list_by_ids(MeetingStore& self, const std::vector<std::string>& ids) {
    ListEncoder list;
    auto read = self.each_by_ids(ids, [&](const meetings::MeetingView& record) { list.put(record); });
    if (!read) return utils::Err{read.error()};
    return list.newest_first(false);
}
StoreResult<frame::Encoded> meeting_store_list_newest(MeetingStore& self, std::uint32_t count) {
    ListEncoder list;
    auto read = self.each_newest(count, [&](const meetings::MeetingView& record) { list.put(record); });
    if (!read) return utils::Err{read.error()};
    return list.as_read();
}
StoreResult<std::optional<meetings::NotesCopy>> meeting_store_newer_notes(MeetingStore& self,
                                                                          const std::string& id,
                                                                          std::int64_t shown_version) {
    return self.newer_notes(id, shown_version);
}
StoreResult<std::vector<meetings::TeamCount>> meeting_store_pending_by_team(MeetingStore& self) {
    return self.pending_by_team();
}
StoreResult<bool> meeting_store_place(MeetingStore& self, const std::string& id, const std::string& team_id,
                                      const std::optional<std::string>& folder_id) {
    return self.place(id, team_id, folder_id);
}
StoreResult<void> meeting_store_remove_folder(MeetingStore& self, const std::string& id) {
    return self.remove_folder(id);
}
StoreResult<bool> meeting_store_replace_folders(MeetingStore& self,
                                                const std::vector<meetings::RemoteFolder>& new_folders) {
    return self.replace_folders(new_folders);
}
StoreResult<std::uint32_t> meeting_store_replace_teams(MeetingStore& self,
                                                       const std::vector<meetings::RemoteTeam>& new_teams) {
    return self.replace_teams(new_teams);
}
StoreResult<void> meeting_store_save(MeetingStore& self, const meetings::MeetingRecord& meeting) {
    return self.save(meeting);
}
StoreResult<std::vector<meetings::RemoteTeam>> meeting_store_teams(MeetingStore& self) {
    return self.teams();
}
StoreResult<std::vector<meetings::TranscriptLine>> meeting_store_transcript(MeetingStore& self,
                                                                            const std::string& meeting_id) {
    return self.transcript(meeting_id);
}
StoreResult<void> meeting_store_update_enhanced(MeetingStore& self, const std::string& id,
                                                const std::string& body, const utils::Timestamp& edited_at,
                                                std::int64_t base_version) {
    return self.update_enhanced(id, body, edited_at, base_version);
}
StoreResult<void> meeting_store_update_notes(MeetingStore& self, const std::string& id,
                                             const std::string& title, const std::string& notes,
                                             const utils::Timestamp& edited_at, std::int64_t base_version) {
    return self.update_notes(id, title, notes, edited_at, base_version);
}
StoreResult<void> meeting_store_upsert_folder(MeetingStore& self, const meetings::RemoteFolder& folder) {
    return self.upsert_folder(folder);
}
StoreResult<void> meeting_store_wipe(MeetingStore& self) {
    return self.wipe();
}

// ----- Reminders and suggestions -----

ReminderResult<reminders::ReminderRecord> meeting_store_accept_suggestion(
    MeetingStore& self, const std::string& suggestion_id, const reminders::ReminderDraft& draft) {
    return self.accept_suggestion(suggestion_id, draft);
}
ReminderResult<void> meeting_store_delete_reminder(MeetingStore& self, const std::string& id) {
    return self.delete_reminder(id);
}
ReminderResult<void> meeting_store_dismiss_suggestion(MeetingStore& self, const std::string& suggestion_id) {
    return self.dismiss_suggestion(suggestion_id);
}
ReminderResult<std::vector<reminders::ListSuggestionRecord>> meeting_store_list_suggestions(
    MeetingStore& self) {
    return self.list_suggestions();
}
ReminderResult<std::vector<reminders::ListRecord>> meeting_store_lists(MeetingStore& self) {
    return self.lists();
}
ReminderResult<std::vector<reminders::MoveSuggestionRecord>> meeting_store_move_suggestions(
    MeetingStore& self) {
    return self.move_suggestions();
}
ReminderResult<std::vector<reminders::ReminderRecord>> meeting_store_reminders(MeetingStore& self) {
    return self.reminders();
}
ReminderResult<reminders::ReminderRecord> meeting_store_save_reminder(MeetingStore& self,
                                                                      const reminders::ReminderDraft& draft) {
    return self.save_reminder(draft);
}
ReminderResult<std::vector<reminders::SuggestionRecord>> meeting_store_suggestions(MeetingStore& self) {
    return self.suggestions();
}

// ----- Lists -----

ReminderResult<reminders::ListRecord> meeting_store_accept_list_suggestion(MeetingStore& self,
                                                                           const std::string& suggestion_id,
                                                                           const std::string& list_id,
                                                                           const std::string& name,
                                                                           const std::string& color) {
    return self.accept_list_suggestion(suggestion_id, list_id, name, color);
}
ReminderResult<void> meeting_store_accept_move_suggestion(MeetingStore& self, const std::string& id) {
    return self.accept_move_suggestion(id);
}
ReminderResult<void> meeting_store_delete_list(MeetingStore& self, const std::string& id) {
    return self.delete_list(id);
}
ReminderResult<void> meeting_store_dismiss_list_suggestion(MeetingStore& self,
                                                           const std::string& suggestion_id) {
    return self.dismiss_list_suggestion(suggestion_id);
}
ReminderResult<void> meeting_store_dismiss_move_suggestion(MeetingStore& self, const std::string& id) {
    return self.dismiss_move_suggestion(id);
}
ReminderResult<reminders::ListRecord> meeting_store_save_list(MeetingStore& self,
                                                              const reminders::ListDraft& draft) {
    return self.save_list(draft);
}

}  // namespace client_core::core_export
