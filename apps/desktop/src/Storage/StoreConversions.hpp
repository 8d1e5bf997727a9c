// The rules between the application's values and the store's records: ids upper-case for meetings and
// lower-case for teams and folders, times rounded to the millisecond, texts NFC on the way in, and a stored
// record whose required id does not parse failing the whole answer with `invalidRecord`.
#pragma once

#include "MeetingList.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/Workspace.hpp"
#include "StoreRecords.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace StoreConversions {

client_core::utils::Timestamp timestamp(feature::Date date);
feature::Date date(const client_core::utils::Timestamp& timestamp);
// round(t × 1000) / 1000, halves away from zero.
double roundedToMillisecond(double seconds);
// A negative duration, or one that is not a finite number, is 0.
client_core::utils::Duration sentDuration(double seconds);
// The current time zone's offset at `start`, in whole minutes toward zero (−210 for −3 h 30 min).
std::int16_t utcOffsetMinutes(feature::Date start);

// The ended records as meetings, in order; the ones still recording are skipped unexamined. Throws
// StorageFailure(invalidRecord) for an ended record whose id or team id does not parse.
std::vector<Meeting> meetings(std::vector<client_core::MeetingRecord> records);
// The same of a list of views: each text copied once, into its meeting.
std::vector<Meeting> meetings(const client_core::MeetingList& list);
client_core::MeetingRecord record(const Meeting& meeting);

std::vector<TranscriptEntry> entries(const std::vector<client_core::TranscriptLine>& lines);

// Throw StorageFailure(invalidRecord) when any record does not convert.
std::vector<Team> teams(const std::vector<client_core::RemoteTeam>& records);
std::vector<Folder> folders(const std::vector<client_core::RemoteFolder>& records);
std::map<QUuid, std::int64_t> pendingCounts(const std::vector<client_core::TeamCount>& counts);

client_core::RemoteTeam record(const Team& team);
client_core::RemoteFolder record(const Folder& folder);

// The passed-through records with their texts in NFC.
client_core::EnhancedNote normalized(client_core::EnhancedNote note);
client_core::NotesCopy normalized(client_core::NotesCopy copy);
client_core::LocalAccount normalized(client_core::LocalAccount account);

}  // namespace StoreConversions
