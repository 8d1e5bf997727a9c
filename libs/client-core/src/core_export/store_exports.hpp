// The bodies of the store's exported operations, one per entry point: each takes the decoded values and
// gives the store operation's result or its declared error.
#pragma once

#include "core_export/frame.hpp"
#include "meetings/store.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core::core_export {

using meetings::MeetingStore;
using meetings::StoreResult;
template <typename T>
using ReminderResult = utils::Result<T, reminders::ReminderError>;

// MeetingStore::open.
StoreResult<std::shared_ptr<MeetingStore>> meeting_store_new(const std::string& path);

// Meetings, the local account, teams and folders. `delete` is the store's delete_meeting.
StoreResult<std::optional<meetings::LocalAccount>> meeting_store_account(MeetingStore& self);
StoreResult<bool> meeting_store_adopt(MeetingStore& self, const meetings::LocalAccount& account);
StoreResult<void> meeting_store_begin(MeetingStore& self, const std::string& id, const std::string& title,
                                      const utils::Timestamp& started_at, const std::string& team_id,
                                      std::optional<std::int16_t> utc_offset_minutes);
StoreResult<void> meeting_store_delete(MeetingStore& self, const std::string& id);
StoreResult<std::optional<meetings::EnhancedNote>> meeting_store_enhanced_note(MeetingStore& self,
                                                                               const std::string& meeting_id);
StoreResult<std::vector<meetings::RemoteFolder>> meeting_store_folders(MeetingStore& self);
// The list of MeetingStore::list, in its encoding.
StoreResult<frame::Encoded> meeting_store_list(MeetingStore& self);
StoreResult<frame::Encoded> meeting_store_list_by_ids(MeetingStore& self, const std::vector<std::string>& ids);
StoreResult<frame::Encoded> meeting_store_list_newest(MeetingStore& self, std::uint32_t count);
StoreResult<std::optional<meetings::NotesCopy>> meeting_store_newer_notes(MeetingStore& self,
                                                                          const std::string& id,
                                                                          std::int64_t shown_version);
StoreResult<std::vector<meetings::TeamCount>> meeting_store_pending_by_team(MeetingStore& self);
StoreResult<std::optional<std::string>> meeting_store_kept_damaged_file(MeetingStore& self);
StoreResult<std::optional<std::string>> meeting_store_check_integrity(MeetingStore& self);
StoreResult<std::vector<std::string>> meeting_store_ended_at_open(MeetingStore& self);
StoreResult<bool> meeting_store_place(MeetingStore& self, const std::string& id, const std::string& team_id,
                                      const std::optional<std::string>& folder_id);
StoreResult<void> meeting_store_remove_folder(MeetingStore& self, const std::string& id);
StoreResult<bool> meeting_store_replace_folders(MeetingStore& self,
                                                const std::vector<meetings::RemoteFolder>& new_folders);
StoreResult<std::uint32_t> meeting_store_replace_teams(MeetingStore& self,
                                                       const std::vector<meetings::RemoteTeam>& new_teams);
StoreResult<void> meeting_store_save(MeetingStore& self, const meetings::MeetingRecord& meeting);
StoreResult<std::vector<meetings::RemoteTeam>> meeting_store_teams(MeetingStore& self);
StoreResult<std::vector<meetings::TranscriptLine>> meeting_store_transcript(MeetingStore& self,
                                                                            const std::string& meeting_id);
StoreResult<void> meeting_store_update_enhanced(MeetingStore& self, const std::string& id,
                                                const std::string& body, const utils::Timestamp& edited_at,
                                                std::int64_t base_version);
StoreResult<void> meeting_store_update_notes(MeetingStore& self, const std::string& id,
                                             const std::string& title, const std::string& notes,
                                             const utils::Timestamp& edited_at, std::int64_t base_version);
StoreResult<void> meeting_store_upsert_folder(MeetingStore& self, const meetings::RemoteFolder& folder);
StoreResult<void> meeting_store_wipe(MeetingStore& self);

// Reminders and suggestions.
ReminderResult<reminders::ReminderRecord> meeting_store_accept_suggestion(
    MeetingStore& self, const std::string& suggestion_id, const reminders::ReminderDraft& draft);
ReminderResult<void> meeting_store_delete_reminder(MeetingStore& self, const std::string& id);
ReminderResult<void> meeting_store_dismiss_suggestion(MeetingStore& self, const std::string& suggestion_id);
ReminderResult<std::vector<reminders::ListSuggestionRecord>> meeting_store_list_suggestions(
    MeetingStore& self);
ReminderResult<std::vector<reminders::ListRecord>> meeting_store_lists(MeetingStore& self);
ReminderResult<std::vector<reminders::MoveSuggestionRecord>> meeting_store_move_suggestions(
    MeetingStore& self);
ReminderResult<std::vector<reminders::ReminderRecord>> meeting_store_reminders(MeetingStore& self);
ReminderResult<reminders::ReminderRecord> meeting_store_save_reminder(MeetingStore& self,
                                                                      const reminders::ReminderDraft& draft);
ReminderResult<std::vector<reminders::SuggestionRecord>> meeting_store_suggestions(MeetingStore& self);

// Lists.
ReminderResult<reminders::ListRecord> meeting_store_accept_list_suggestion(MeetingStore& self,
                                                                           const std::string& suggestion_id,
                                                                           const std::string& list_id,
                                                                           const std::string& name,
                                                                           const std::string& color);
ReminderResult<void> meeting_store_accept_move_suggestion(MeetingStore& self, const std::string& id);
ReminderResult<void> meeting_store_delete_list(MeetingStore& self, const std::string& id);
ReminderResult<void> meeting_store_dismiss_list_suggestion(MeetingStore& self,
                                                           const std::string& suggestion_id);
ReminderResult<void> meeting_store_dismiss_move_suggestion(MeetingStore& self, const std::string& id);
ReminderResult<reminders::ListRecord> meeting_store_save_list(MeetingStore& self,
                                                              const reminders::ListDraft& draft);

}  // namespace client_core::core_export
