// The store-side records of the Core API's bodies that the sync engine hands to the store.
#pragma once

#include "meetings/records.hpp"
#include "meetings/sync_records.hpp"
#include "sync/http/bodies.hpp"

namespace client_core::meetings {

// A listed meeting; the recorder's colour by the lenient colour rule of the sync lists.
PulledMeeting pulled_meeting(const sync::http::MeetingBody& body);
std::vector<PulledMeeting> pulled_meetings(const std::vector<sync::http::MeetingBody>& bodies);

// The Core API's copy of title and notes, answered to a conflicting notes edit.
NotesCopy stored_notes(const sync::http::StoredNotesBody& body);

// The placement the Core API kept.
Placement placement(const sync::http::PlacementBody& body);

}  // namespace client_core::meetings
