// The store's records, enumerations and errors as the application holds them: the core's own types under
// the application's names, their hashes and the errors' descriptions.
#pragma once

#include "RecordHasher.hpp"
#include "core_export/records_store.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace client_core {

using MeetingRecord = meetings::MeetingRecord;
using Recorder = meetings::Recorder;
using TeamCount = meetings::TeamCount;
using NotesCopy = meetings::NotesCopy;
using EnhancedNote = meetings::EnhancedNote;
using EnhancedState = meetings::EnhancedState;
using LocalAccount = meetings::LocalAccount;
using RemoteTeam = meetings::RemoteTeam;
using RemoteFolder = meetings::RemoteFolder;
using MeetingStoreError = meetings::MeetingStoreError;

using ReminderDraft = reminders::ReminderDraft;
using ReminderRecord = reminders::ReminderRecord;
using SuggestionRecord = reminders::SuggestionRecord;
using ListDraft = reminders::ListDraft;
using ListRecord = reminders::ListRecord;
using ListSuggestionRecord = reminders::ListSuggestionRecord;
using MoveSuggestionRecord = reminders::MoveSuggestionRecord;
using ReminderError = reminders::ReminderError;

namespace store_texts {

inline std::string_view case_name(MeetingStoreError::Kind kind) {
    return feature::name(kind);
}

inline std::string_view case_name(ReminderError::Kind kind) {
    return feature::name(kind);
}

}  // namespace store_texts

// Pelmoset.MeetingStoreError.DiskFull(message: "full")
inline std::string errorDescription(const MeetingStoreError& e) {
    return "Pelmoset.MeetingStoreError." + std::string(store_texts::case_name(e.kind)) +
           "(message: " + meetings::debug_quoted(e.message) + ")";
}

// Pelmoset.ReminderError.NameTaken, Pelmoset.ReminderError.Storage("locked")
inline std::string errorDescription(const ReminderError& e) {
    std::string out = "Pelmoset.ReminderError." + std::string(store_texts::case_name(e.kind));
    if (e.kind == ReminderError::Kind::Storage) out += "(" + meetings::debug_quoted(e.storage_message) + ")";
    return out;
}

}  // namespace client_core

CLIENT_CORE_RECORD_HASH(client_core::meetings::Recorder, person_id, name, color)
CLIENT_CORE_RECORD_HASH(client_core::meetings::MeetingRecord, id, title, started_at, ended_at, duration,
                        notes, team_id, folder_id, notes_version, recorded_by, last_edited_by,
                        last_edited_by_name, utc_offset_minutes)
CLIENT_CORE_RECORD_HASH(client_core::meetings::TeamCount, team_id, count)
CLIENT_CORE_RECORD_HASH(client_core::meetings::NotesCopy, title, notes, notes_version, last_edited_by,
                        last_edited_by_name)
CLIENT_CORE_RECORD_HASH(client_core::meetings::EnhancedNote, state, body, title, version)
CLIENT_CORE_RECORD_HASH(client_core::meetings::LocalAccount, person_id, name, email, color, personal_team_id)
CLIENT_CORE_RECORD_HASH(client_core::meetings::RemoteTeam, id, name, color, personal, owner)
CLIENT_CORE_RECORD_HASH(client_core::meetings::RemoteFolder, id, team_id, name, color)
CLIENT_CORE_RECORD_HASH(client_core::meetings::MeetingStoreError, kind, message)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ReminderDraft, id, team_id, title, note, due_date, due_time,
                        completed_at_ms, position, list_id, urgency, urgency_reason)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ReminderRecord, id, team_id, title, note, due_date, due_time,
                        completed_at_ms, position, source_meeting_id, source_keys, list_id, urgency,
                        urgency_reason)
CLIENT_CORE_RECORD_HASH(client_core::reminders::SuggestionRecord, id, team_id, source_meeting_id, title, note,
                        due_date, due_time, source_keys, list_id, proposed_list, urgency, urgency_reason)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ListDraft, id, name, color, position)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ListRecord, id, name, color, position, open_count)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ListSuggestionRecord, id, name, color, item_count)
CLIENT_CORE_RECORD_HASH(client_core::reminders::MoveSuggestionRecord, id, reminder_id, list_id)
CLIENT_CORE_RECORD_HASH(client_core::reminders::ReminderError, kind, storage_message)
