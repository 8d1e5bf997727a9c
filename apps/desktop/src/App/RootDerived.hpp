// What the root state computes for the views and the root reducer, afresh on every call (the reminder figures
// are kept until their inputs change):
// the reminders screen with the root's reminder data lent into it and the reminder figures, the new-note
// menu and the presentation flags, the account's application, the unsaved note edits and deletability,
// where meetings are filed and which pages list them, the meeting screens on the stack, and the small list
// steps and collection rules of the root reducer. The reminder figures read the calendar from the current
// dependencies and take `countsDate` as now; the name orders read the current dependencies' locale.
#pragma once

#include "App/AppFeature.hpp"
#include "Design/FolderActions.hpp"
#include "Shared/ReminderCounts.hpp"
#include "Shared/ReminderGroup.hpp"
#include "Shared/RootOrdering.hpp"

#include <feature/identified_array.hpp>
#include <feature/navigation.hpp>

#include <QHash>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using RootState = AppFeature::State;

// ---- Reminders screen and reminder figures

// `remindersUI` with the sidebar's list (when it shows one) and the root's reminder data lent into it.
RemindersFeature::State remindersScreen(const RootState& state);
// Keeps what the reminders screen changed of its own fields; the lent data goes back empty, so the root's
// collections never change through the screen.
void setRemindersScreen(RootState& state, const RemindersFeature::State& screen);
// The account's personal team, or the placeholder id when none is known.
QUuid personalTeamID(const RootState& state);
// Files the list a list suggestion became: the suggestion goes, the list is stored in position order, and
// the unlisted suggestions proposing the suggestion's name (by name key) move into it.
void adoptAcceptedList(RootState& state, const ReminderListModel& list, const QUuid& suggestionID);

// The reminders minus the one an undo toast holds as deleted.
std::vector<Reminder> shownReminders(const RootState& state);
// Calls `fn` with each of the reminders minus the one an undo toast holds as deleted, in order, read in
// place.
template <class Fn>
void forEachShownReminder(const RootState& state, Fn&& fn) {
    const std::optional<QUuid> hidden = state.remindersUI.deletedReminderID();
    for (const Reminder& reminder : state.reminders) {
        if (!hidden || reminder.id != *hidden) fn(reminder);
    }
}
// Reckoned again only when the reminders, the suggestions, the hidden reminder, `countsDate` or the calendar
// changed (an unchanged collection is the same shared storage), else the last figures.
ReminderCounts reminderCounts(const RootState& state);
// The list's reminders that are not completed, the undo toast's deleted one included; counted again only when
// the reminders changed.
std::int64_t openRemindersInList(const RootState& state, const QUuid& listID);
// 2 while a recording is presented, 1 with a shown reminder overdue at `countsDate`, else 0.
int menuBarIconState(const RootState& state);
// The menu-bar panel's list grouped as it shows it, reckoned from `countsDate` in `calendar` (the current
// dependencies' when none is given).
std::vector<ReminderGroup> panelGroups(const RootState& state);
std::vector<ReminderGroup> panelGroups(const RootState& state, const feature::Calendar& calendar);
std::vector<Team> orderedTeams(const RootState& state);
// The lists minus the one an undo toast holds as deleted.
std::vector<ReminderListModel> shownLists(const RootState& state);
// Today, Scheduled and All from the counts, and each shown list's open reminders (the undo toast's deleted
// reminder still counts in its list).
QHash<ReminderList, std::int64_t> listCounts(const RootState& state);
// The four newest meetings.
std::vector<Meeting> recentMeetings(const RootState& state);
bool hasSuggestions(const RootState& state);
// Suggestions count as open work; the undo toast is not consulted.
bool hasOpenReminders(const RootState& state);

// ---- New-note menu, presentation flags and the account

// Every team in display order, each with its folders in folder order.
std::vector<NoteMenuTeam> newNoteMenuTeams(const RootState& state);
bool showsRecordingMarker(const RootState& state);
// Signed in, the store held no meetings and the sync's first pass has not been reported while the server is
// reachable and its meeting list was not refused: the home page says it is loading.
bool awaitsFirstSync(const RootState& state);
// No recording, no resumption, an account, no sign-in, naming or permissions sheet, no wipe under way.
bool canStartNote(const RootState& state);
// The team the sidebar selects (a folder's team by its folder); none for the other entries.
std::optional<QUuid> selectedTeamID(const RootState& state);
bool isTeamMissing(const RootState& state, const QUuid& teamID);

// The note edits taken from the meeting screens on the stack, each list in stack order.
struct UnsavedNoteEdits {
    std::vector<Meeting> meetings;
    std::vector<MeetingFeature::EnhancedEdit> enhancedEdits;
    std::vector<feature::StackElementId> screens;
    bool empty() const { return meetings.empty() && enhancedEdits.empty() && screens.empty(); }
    friend bool operator==(const UnsavedNoteEdits&, const UnsavedNoteEdits&) = default;
};

// Takes a signed-in account: stores it, rebuilds the teams from it (keeping the people the state knew, with
// the person's own entry renewed), and closes what belonged to a team that is gone. Returns the edits taken
// from the screens it closed, for the caller to save.
UnsavedNoteEdits applyAccount(RootState& state, const Account& account);

// ---- Unsaved note edits and deletability

// Marks the unsaved edits of the meeting screens as taken and stores the edited titles and notes into
// `meetings`; the screens stay on the stack.
UnsavedNoteEdits takeUnsavedNoteEdits(RootState& state);
// Whether the user may delete the meeting: their own recording, or one in a team they own.
bool canDelete(const RootState& state, const Meeting& meeting);
// Whether it may be deleted now: allowed and not being resumed.
bool isDeletable(const RootState& state, const Meeting& meeting);
bool isMe(const RootState& state, const std::optional<QUuid>& personID);

// ---- Meeting placement, lists and counts

// The meeting's folder when `folders` holds it.
std::optional<Folder> folderOf(const RootState& state, const Meeting& meeting);
std::optional<RootState::HomeRowPlace> homeRowPlace(const RootState& state, const Meeting& meeting);
std::optional<RootState::RowPlace> rowPlace(const RootState& state, const Meeting& meeting);
// Who recorded the meeting; the signed-in person (or "You" without an account) when nobody else did.
Meeting::Recorder recorder(const RootState& state, const Meeting& meeting);
// Newest first.
std::vector<Meeting> meetingsInTeam(const RootState& state, const QUuid& teamID);
// In list order; nothing for a folder `folders` does not hold.
std::vector<Meeting> meetingsInFolder(const RootState& state, const QUuid& folderID);
// The meetings matching `searchQuery`, in list order.
std::vector<Meeting> searchResults(const RootState& state);
// Known folders with at least one meeting.
std::map<QUuid, std::int64_t> meetingCountsByFolder(const RootState& state);
std::optional<Team> teamOfFolder(const RootState& state, const QUuid& folderID);
bool ownsFolderTeam(const RootState& state, const Folder& folder);
// The folder menu's items for `folder`, each sending its root action.
FolderActions folderActions(const RootState& state, const Folder& folder,
                            const std::function<void(AppFeature::Action)>& send);
// Every team but the excluded one, with its folders, in placement order.
std::vector<PlacementTeam> placementTeams(const RootState& state, const QUuid& excluding);
// Where a new note goes for the sidebar's selection.
NotePlace newNotePlace(const RootState& state);
NotePlace personalNotePlace(const RootState& state);
std::vector<QUuid> meetingIDsWithUnknownTeam(const RootState& state);

// ---- Meeting screens and the open screens

MeetingFeature::State meetingScreen(const RootState& state, const Meeting& meeting);
// Copies the meeting's placement into the screen; the screen's own edits survive.
void applyPlacement(const RootState& state, const Meeting& meeting, MeetingFeature::State& screen);
void refreshPendingSuggestions(RootState& state);
// A screen's copy (with its unsaved edits) before the list's.
std::optional<Meeting> currentMeeting(const RootState& state, const QUuid& meetingID);
// Stores an edited title and notes into `meetings`; the version never goes down.
void storeEditedMeeting(RootState& state, const Meeting& edited);
bool pathShowsAnyTeam(const RootState& state, const std::set<QUuid>& teamIDs);

// ---- List steps of the root reducer

// The call notices whose call ended: the ids of the stack's call-started notices whose process is not among
// `calls`, in stack order.
std::vector<std::string> callNoticesToWithdraw(const RootState& state);
// Gives the stored meeting its new title; the meeting pages showing it, in stack order, to tell.
std::vector<feature::StackElementId> retitleMeeting(RootState& state, const QUuid& meetingID,
                                                    const std::string& title);
// A menu-bar reminder placed in the personal team after every loaded reminder.
Reminder placeMenuBarReminder(const RootState& state, Reminder reminder);
// While the suggestions list is shown, the suggestions without quotes; none otherwise.
std::optional<feature::IdentifiedArray<Suggestion>> suggestionsNeedingQuotes(const RootState& state);

// ---- Collection rules of the root state

// Stores a list by its id (replacing in place or appending) and keeps the lists in position order.
void storeList(RootState& state, const ReminderListModel& list);
void sortMeetingsNewestFirst(RootState& state);
void toggleSection(RootState& state, SidebarSection section);
void toggleTeamBlock(RootState& state, const QUuid& teamID);
// Keeps the alerted process ids that are still among `calls`.
void pruneAlertedCalls(RootState& state);
void removeInvitations(RootState& state, const QUuid& teamID);
void removeMoveSuggestions(RootState& state, const QUuid& listID);
