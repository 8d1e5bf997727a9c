// Interface codecs of the store's records, enumerations and errors: meetings, the local account, teams,
// folders, reminders, suggestions and lists. Header-only, shared by the core and the application side.
#pragma once

#include "core_export/codec.hpp"
#include "core_export/records_sync.hpp"
#include "meetings/error.hpp"
#include "meetings/records.hpp"
#include "reminders/records.hpp"

#include <cstdint>
#include <string>

CORE_CODEC_ENUM(client_core::meetings::EnhancedState, "EnhancedState", Generating, Ready, Empty, Failed)

CORE_CODEC_RECORD(client_core::meetings::Recorder, person_id, name, color)
CORE_CODEC_RECORD(client_core::meetings::MeetingRecord, id, title, started_at, ended_at, duration, notes, team_id,
                  folder_id, notes_version, recorded_by, last_edited_by, last_edited_by_name, utc_offset_minutes)
// The views encode byte for byte as the records whose fields they mirror.
CORE_CODEC_RECORD(client_core::meetings::RecorderView, person_id, name, color)
CORE_CODEC_RECORD(client_core::meetings::MeetingView, id, title, started_at, ended_at, duration, notes,
                  team_id, folder_id, notes_version, recorded_by, last_edited_by, last_edited_by_name,
                  utc_offset_minutes)
CORE_CODEC_RECORD(client_core::meetings::TeamCount, team_id, count)
CORE_CODEC_RECORD(client_core::meetings::NotesCopy, title, notes, notes_version, last_edited_by,
                  last_edited_by_name)
CORE_CODEC_RECORD(client_core::meetings::EnhancedNote, state, body, title, version)
CORE_CODEC_RECORD(client_core::meetings::LocalAccount, person_id, name, email, color, personal_team_id)
CORE_CODEC_RECORD(client_core::meetings::RemoteTeam, id, name, color, personal, owner)
CORE_CODEC_RECORD(client_core::meetings::RemoteFolder, id, team_id, name, color)

CORE_CODEC_RECORD(client_core::reminders::ReminderDraft, id, team_id, title, note, due_date, due_time,
                  completed_at_ms, position, list_id, urgency, urgency_reason)
CORE_CODEC_RECORD(client_core::reminders::ReminderRecord, id, team_id, title, note, due_date, due_time,
                  completed_at_ms, position, source_meeting_id, source_keys, list_id, urgency, urgency_reason)
CORE_CODEC_RECORD(client_core::reminders::SuggestionRecord, id, team_id, source_meeting_id, title, note, due_date,
                  due_time, source_keys, list_id, proposed_list, urgency, urgency_reason)
CORE_CODEC_RECORD(client_core::reminders::ListDraft, id, name, color, position)
CORE_CODEC_RECORD(client_core::reminders::ListRecord, id, name, color, position, open_count)
CORE_CODEC_RECORD(client_core::reminders::ListSuggestionRecord, id, name, color, item_count)
CORE_CODEC_RECORD(client_core::reminders::MoveSuggestionRecord, id, reminder_id, list_id)

namespace client_core::core_export::codec {

// Every case carries its message: the case number from 1, then the text.
template <>
struct Codec<meetings::MeetingStoreError> {
    using Kind = meetings::MeetingStoreError::Kind;
    static constexpr std::int32_t kCases = 7;

    static void write(Writer& w, const meetings::MeetingStoreError& e) {
        w.case_number(static_cast<std::int32_t>(e.kind) + 1);
        w.text(e.message);
    }
    static meetings::MeetingStoreError read(Reader& r) {
        const std::int32_t number = r.case_number();
        if (number < 1 || number > kCases) r.bad_case("MeetingStoreError", number);
        meetings::MeetingStoreError e{static_cast<Kind>(number - 1), {}};
        e.message = r.text();
        return e;
    }
};

// Ten cases without a value, then Storage with its one text.
template <>
struct Codec<reminders::ReminderError> {
    using Kind = reminders::ReminderError::Kind;
    static constexpr std::int32_t kCases = 11;

    static void write(Writer& w, const reminders::ReminderError& e) {
        w.case_number(static_cast<std::int32_t>(e.kind) + 1);
        if (e.kind == Kind::Storage) w.text(e.storage_message);
    }
    static reminders::ReminderError read(Reader& r) {
        const std::int32_t number = r.case_number();
        if (number < 1 || number > kCases) r.bad_case("ReminderError", number);
        const auto kind = static_cast<Kind>(number - 1);
        if (kind == Kind::Storage) return reminders::ReminderError::storage(r.text());
        return reminders::ReminderError(kind);
    }
};

}  // namespace client_core::core_export::codec
