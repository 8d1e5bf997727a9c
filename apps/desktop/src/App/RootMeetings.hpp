// The root's answers to the meetings: the list kept in step with the store and the sync engine, the relays
// of remote changes to every open page of a meeting, a new note, resuming and deleting, the reports of the
// meeting pages and the recording (its stop saves and ends the meeting), and the effects that do the store's
// and the sync engine's part of each.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootHandler.hpp"

namespace RootMeetings {

using Effect = feature::Effect<AppFeature::Action>;

// The root's action cases this file owns, one handler each (App/RootHandler.hpp).
ROOT_HANDLERS(MeetingsLoaded, MeetingsLoadFailed, MeetingSaveFailed, MeetingEndSaveFailed,
              RefusedWritesRetried, HeldWritesRewritten, RecordingBegun, TranscriptReplaced,
              EnhancedNotesChanged, MeetingTitleChanged, MeetingRetitled, NotesChanged, NotesRefreshed,
              NotesConflicted, EnhancedConflicted, QuotesLoaded, MeetingTapped, MeetingHovered,
              MeetingHoverEnded, SearchQueryChanged, NewNoteTapped, NewNoteStarted, MeetingResumed,
              MeetingResumeFailed, MeetingDeleteTapped, MeetingDeleteConfirmed, MeetingDeleteCancelled,
              MeetingDeleted, MeetingDeleteFailed, RecordingPillTapped, Recording)
// The meeting pages whose elements left the path stop following their meetings.
Effect unfollowLeftPages(const AppFeature& feature, AppFeature::State& state);
// The meeting page's actions, by the page's stack id.
Effect on(const AppFeature& feature, AppFeature::State& state, feature::StackElementId page,
          const AppPath::MeetingAction& action);

}  // namespace RootMeetings
