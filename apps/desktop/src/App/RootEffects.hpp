// Root operations that several of the root's handlers share: the invitation preview a waiting link starts,
// the announcement of calls, and the steps of one area that the handlers of another take.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootDerived.hpp"

#include <optional>
#include <string>
#include <vector>

namespace RootEffects {

using Effect = feature::Effect<AppFeature::Action>;

// Previews the invitation whose token waits, once a session is ready and no name sheet is up; clears the
// token when it does.
Effect previewPendingInvitation(RootState& state, const AppFeature& feature);
// Announces the calls not announced yet, once an account is known; during a recording they are only
// marked.
Effect alertNewCalls(RootState& state, const AppFeature& feature);

// Steps of the sign-in, sign-out, workspace, reminder and note-saving handlers.
Effect redeemPendingSignInCode(RootState& state, const AppFeature& feature);
Effect resetForSignedOut(RootState& state, const AppFeature& feature);
// Forgets the workspace that belonged to the account the store held before: folders, reminders and their
// suggestions, invitations and the sidebar's choices. The meetings are the caller's.
void forgetAccountData(RootState& state);
Effect endSession(RootState& state, const AppFeature& feature, client_core::account::EndReason reason);
Effect wipeLocalData(RootState& state, const AppFeature& feature);
Effect signOut(RootState& state, const AppFeature& feature);
Effect saveNoteEdits(const AppFeature& feature, const UnsavedNoteEdits& edits);
// While the store refuses a write of some meeting (`unsavedMeetings` is not empty), everything it refused is
// tried again every kRefusedWritesRetrySeconds; the wait is armed once and ends when nothing is refused.
inline constexpr double kRefusedWritesRetrySeconds = 5;
Effect armRefusedWritesRetry(RootState& state, const AppFeature& feature);
Effect stopReminderNotices(RootState& state, const AppFeature& feature);
Effect reloadReminders(const AppFeature& feature);
Effect reminderNoticesDue(RootState& state, const AppFeature& feature);
void presentNextInvitation(RootState& state);
// The quotes of the suggestions that have a source meeting and source keys; none when no suggestion has.
Effect loadQuotes(const RootState& state, const AppFeature& feature);

// Meeting operations that other handlers share (RootMeetings.cpp).

// Takes the complete folder list in folder order (a repeated id keeps its first entry), sends the sidebar
// home when its folder is gone, and refreshes the folders the meeting pages and the recording offer.
void replaceFolders(RootState& state, std::vector<Folder> folders);
// The meeting leaves the list and `unsavedMeetings`; its first page and every page above it are popped.
void forgetMeeting(RootState& state, const QUuid& meetingID);
// The stack ids of the meeting's pages, bottom first.
std::vector<feature::StackElementId> meetingPageIDs(const RootState& state, const QUuid& meetingID);
// Takes the pages' unsaved edits, puts these pages (each with a fresh id) in place of the stack, and saves
// the edits.
Effect replacePath(RootState& state, const AppFeature& feature, std::vector<AppPath::State> pages);
// Moves the window to a sidebar item: closes the stack (saving its edits), hides the recording and the team
// menu; a changed item also ends the reminders page's editing. Loads the people or quotes the item needs.
Effect selectSidebarItem(RootState& state, const AppFeature& feature, const SidebarItem& item,
                         std::optional<QUuid> focusing);
// The people of a team that is not the personal one, under `folderPeople`; none without a session.
Effect loadFolderPeople(const RootState& state, const AppFeature& feature, const QUuid& teamID);

// Workspace operations that other handlers share (RootWorkspace.cpp).
// Takes a left or deleted team out of the state (never the personal team), goes home and saves the note
// edits of the pages that close.
Effect forgetTeam(RootState& state, const AppFeature& feature, const QUuid& teamID);

}  // namespace RootEffects
