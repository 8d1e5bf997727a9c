#include "App/RootDerived.hpp"

#include "Base/Texts.hpp"

#include <feature/dependencies.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

namespace {

template <class T, class Id, class IdOf>
std::vector<T> elements(const feature::IdentifiedArray<T, Id, IdOf>& collection) {
    return std::vector<T>(collection.begin(), collection.end());
}

const MeetingFeature::State* meetingPage(const AppFeature::Path::State& page) {
    const auto* meeting = std::get_if<AppPath::MeetingPage>(&page);
    return meeting ? &meeting->state : nullptr;
}

MeetingFeature::State* meetingPage(AppFeature::Path::State& page) {
    auto* meeting = std::get_if<AppPath::MeetingPage>(&page);
    return meeting ? &meeting->state : nullptr;
}

std::string personalTeamName() {
    return Texts::localized("Personal", "The name of the personal team");
}

std::int64_t suggestionsFrom(const RootState& state, const QUuid& meetingID) {
    return suggestionCount(meetingID, elements(state.suggestions));
}

}  // namespace

// ---- Reminders screen and reminder figures

RemindersFeature::State remindersScreen(const RootState& state) {
    RemindersFeature::State screen = state.remindersUI;
    if (state.sidebarSelection.kind == SidebarItem::Kind::reminders) {
        screen.list = state.sidebarSelection.reminders;
    }
    screen.reminders = state.reminders;
    screen.suggestions = state.suggestions;
    screen.lists = state.lists;
    screen.listSuggestions = state.listSuggestions;
    screen.moveSuggestions = state.moveSuggestions;
    screen.personalTeamID = personalTeamID(state);
    return screen;
}

void setRemindersScreen(RootState& state, const RemindersFeature::State& screen) {
    state.remindersUI = screen.emptied();
}

QUuid personalTeamID(const RootState& state) {
    if (!state.account) return Team::placeholderID();
    return state.account->personalTeamID().value_or(Team::placeholderID());
}

void adoptAcceptedList(RootState& state, const ReminderListModel& list, const QUuid& suggestionID) {
    const ListSuggestion* proposed = state.listSuggestions.find(suggestionID);
    const std::string name = proposed ? proposed->name : list.name;
    state.listSuggestions.remove(suggestionID);
    storeList(state, list);

    const std::string key = nameKey(name);
    const auto snapshot = state.suggestions;
    for (const Suggestion& suggestion : snapshot) {
        if (suggestion.listID || !suggestion.proposedList || nameKey(*suggestion.proposedList) != key)
            continue;
        state.suggestions.modify(suggestion.id, [&](Suggestion& filed) {
            filed.listID = list.id;
            filed.proposedList.reset();
        });
    }
}

std::vector<Reminder> shownReminders(const RootState& state) {
    std::vector<Reminder> shown;
    shown.reserve(state.reminders.size());
    forEachShownReminder(state, [&](const Reminder& reminder) { shown.push_back(reminder); });
    return shown;
}

namespace {

// The last figures and what they were reckoned from, per thread. The collections are held by their shared
// storage, so an unchanged one compares in O(1).
struct CountsMemo {
    feature::IdentifiedArray<Reminder> reminders;
    feature::IdentifiedArray<Suggestion> suggestions;
    std::optional<QUuid> hidden;
    feature::Date now;
    feature::Calendar calendar;
    // The zone they were reckoned in: a calendar that follows the system's zone equals its copies also
    // after the zone changed.
    std::string zone;
    ReminderCounts counts;
};

struct ListCountsMemo {
    feature::IdentifiedArray<Reminder> reminders;
    QHash<QUuid, std::int64_t> open;
};

}  // namespace

ReminderCounts reminderCounts(const RootState& state) {
    thread_local std::optional<CountsMemo> memo;
    const auto hidden = state.remindersUI.deletedReminderID();
    const feature::Calendar& calendar = feature::dependencies().calendar;
    if (memo && memo->reminders.sharesStorage(state.reminders) &&
        memo->suggestions.sharesStorage(state.suggestions) && memo->hidden == hidden &&
        memo->now == state.countsDate && memo->calendar == calendar && memo->zone == calendar.timeZone()) {
        return memo->counts;
    }
    ReminderCounts::Tally tally(state.countsDate, calendar);
    forEachShownReminder(state, [&](const Reminder& reminder) { tally.add(reminder); });
    for (const Suggestion& suggestion : state.suggestions) tally.add(suggestion);
    memo = CountsMemo{state.reminders, state.suggestions,   hidden,        state.countsDate,
                      calendar,        calendar.timeZone(), tally.counts()};
    return memo->counts;
}

std::int64_t openRemindersInList(const RootState& state, const QUuid& listID) {
    thread_local std::optional<ListCountsMemo> memo;
    if (!memo || !memo->reminders.sharesStorage(state.reminders)) {
        QHash<QUuid, std::int64_t> open;
        for (const Reminder& reminder : state.reminders) {
            if (reminder.listID && !reminder.completedAt) ++open[*reminder.listID];
        }
        memo = ListCountsMemo{state.reminders, std::move(open)};
    }
    return memo->open.value(listID, 0);
}

int menuBarIconState(const RootState& state) {
    if (state.recording.has_value()) return 2;
    return reminderCounts(state).overdue > 0 ? 1 : 0;
}

std::vector<ReminderGroup> panelGroups(const RootState& state) {
    return panelGroups(state, feature::dependencies().calendar);
}

std::vector<ReminderGroup> panelGroups(const RootState& state, const feature::Calendar& calendar) {
    const ReminderList& list = state.menuBar.list;
    switch (list.kind) {
        case ReminderList::Kind::list: {
            auto open = ReminderGroup::forList(shownReminders(state), list.list, calendar).first;
            if (open.empty()) return {};
            return {ReminderGroup{ReminderGroup::Kind::list(list.list), std::move(open)}};
        }
        case ReminderList::Kind::today:
            return ReminderGroup::forToday(shownReminders(state), state.countsDate, calendar);
        case ReminderList::Kind::scheduled:
            return ReminderGroup::byDay(shownReminders(state), calendar);
        case ReminderList::Kind::all:
            return ReminderGroup::byTeam(shownReminders(state), orderedTeams(state), calendar).first;
        case ReminderList::Kind::suggestions:
            return {};
    }
    return {};
}

std::vector<Team> orderedTeams(const RootState& state) {
    std::vector<Team> teams = elements(state.teams);
    sortForDisplay(teams, feature::dependencies().locale);
    return teams;
}

std::vector<ReminderListModel> shownLists(const RootState& state) {
    return state.remindersUI.hidingDeletedList(elements(state.lists));
}

QHash<ReminderList, std::int64_t> listCounts(const RootState& state) {
    const ReminderCounts counts = reminderCounts(state);
    QHash<ReminderList, std::int64_t> out;
    out.insert(ReminderList::of(ReminderList::Kind::today), counts.today);
    out.insert(ReminderList::of(ReminderList::Kind::scheduled), counts.scheduled);
    out.insert(ReminderList::of(ReminderList::Kind::all), counts.open);
    for (const ReminderListModel& list : shownLists(state)) {
        out.insert(ReminderList::userList(list.id), openRemindersInList(state, list.id));
    }
    return out;
}

std::vector<Meeting> recentMeetings(const RootState& state) {
    // The first four of the list sorted stably newest first, found without copying the others.
    std::vector<std::size_t> all(state.meetings.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const auto first = all.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, all.size()));
    std::partial_sort(all.begin(), first, all.end(), [&](std::size_t a, std::size_t b) {
        if (newestFirst(state.meetings[a], state.meetings[b])) return true;
        return !newestFirst(state.meetings[b], state.meetings[a]) && a < b;  // in the list's order
    });
    std::vector<Meeting> meetings;
    for (auto it = all.begin(); it != first; ++it) meetings.push_back(state.meetings[*it]);
    return meetings;
}

bool hasSuggestions(const RootState& state) {
    return !state.suggestions.empty() || !state.listSuggestions.empty() || !state.moveSuggestions.empty();
}

bool hasOpenReminders(const RootState& state) {
    if (!state.suggestions.empty()) return true;
    return std::any_of(state.reminders.begin(), state.reminders.end(),
                       [](const Reminder& r) { return !r.completedAt; });
}

// ---- New-note menu, presentation flags and the account

std::vector<NoteMenuTeam> newNoteMenuTeams(const RootState& state) {
    const feature::Locale& locale = feature::dependencies().locale;
    std::vector<NoteMenuTeam> menu;
    for (const Team& team : orderedTeams(state)) {
        NoteMenuTeam entry{team.id, team.name, {}};
        for (const Folder& folder : state.folders) {
            if (folder.teamID == team.id) entry.folders.push_back(folder);
        }
        sortFolders(entry.folders, locale);
        menu.push_back(std::move(entry));
    }
    return menu;
}

bool awaitsFirstSync(const RootState& state) {
    return state.firstSync == AppFeature::FirstSync::awaited && state.session.has_value() &&
           state.remoteStatus == client_core::RemoteStatus::Available &&
           !state.refusedPulls.contains(client_core::PulledList::Meetings);
}

bool showsRecordingMarker(const RootState& state) {
    return state.recording.has_value() && !state.isAppActive && state.markerEnabled;
}

bool canStartNote(const RootState& state) {
    return !state.recording.has_value() && !state.resumingMeeting && state.account.has_value() &&
           !state.signIn.has_value() && !state.naming.has_value() && !state.permissions.has_value() &&
           !state.isWipingLocalData;
}

std::optional<QUuid> selectedTeamID(const RootState& state) {
    const SidebarItem& selection = state.sidebarSelection;
    switch (selection.kind) {
        case SidebarItem::Kind::team:
            return selection.id;
        case SidebarItem::Kind::folder: {
            const Folder* folder = state.folders.find(selection.id);
            if (!folder) return std::nullopt;
            return folder->teamID;
        }
        case SidebarItem::Kind::reminders:
        case SidebarItem::Kind::home:
        case SidebarItem::Kind::search:
            return std::nullopt;
    }
    return std::nullopt;
}

bool isTeamMissing(const RootState& state, const QUuid& teamID) {
    return !state.teams.contains(teamID);
}

namespace {

Member ownMemberEntry(const Person& person, Role role) {
    return Member{person.id, person.name, person.email, role, person.color, true};
}

// The account's team with the people the state knew of it, the person's own entry put where the old one was.
Team teamFromAccount(const Team& fromAccount, const Team* known, const Person& person) {
    Team team = fromAccount;
    const Member own = ownMemberEntry(person, fromAccount.myRole);
    if (!known) {
        team.members = {own};
        return team;
    }
    team.members = known->members;
    team.pending = known->pending;
    std::size_t at = 0;
    const auto me =
        std::find_if(team.members.begin(), team.members.end(), [](const Member& m) { return m.isMe; });
    if (me != team.members.end()) {
        at = static_cast<std::size_t>(me - team.members.begin());
        team.members.erase(me);
    }
    const bool listed = std::any_of(team.members.begin(), team.members.end(),
                                    [&](const Member& m) { return m.id == person.id; });
    if (!listed) team.members.insert(team.members.begin() + static_cast<std::ptrdiff_t>(at), own);
    return team;
}

}  // namespace

UnsavedNoteEdits applyAccount(RootState& state, const Account& account) {
    state.account = account;
    const feature::IdentifiedArray<Team> old = state.teams;
    feature::IdentifiedArray<Team> teams;
    for (const Team& team : account.teams) {
        if (teams.contains(team.id)) continue;  // a repeated id: the first one stands
        teams.append(teamFromAccount(team, old.find(team.id), account.person));
    }
    state.teams = std::move(teams);

    if (const auto selected = selectedTeamID(state); selected && isTeamMissing(state, *selected)) {
        state.sidebarSelection = SidebarItem::home();
        UnsavedNoteEdits taken = takeUnsavedNoteEdits(state);
        state.path.removeAll();
        return taken;
    }
    std::set<QUuid> removed;
    for (const Team& team : old) {
        if (!state.teams.contains(team.id)) removed.insert(team.id);
    }
    if (pathShowsAnyTeam(state, removed)) {
        UnsavedNoteEdits taken = takeUnsavedNoteEdits(state);
        state.path.removeAll();
        return taken;
    }
    return {};
}

// ---- Unsaved note edits and deletability

UnsavedNoteEdits takeUnsavedNoteEdits(RootState& state) {
    UnsavedNoteEdits taken;
    for (const feature::StackElementId id : state.path.ids()) {
        const MeetingFeature::State* screen = meetingPage(*state.path[id]);
        if (!screen || (!screen->hasPendingEdit && !screen->hasPendingEnhancedEdit)) continue;
        if (screen->hasPendingEdit) {
            Meeting copy = screen->meeting;
            copy.title = copy.shownTitle();
            taken.meetings.push_back(std::move(copy));
        }
        if (auto edit = screen->pendingEnhancedEdit()) taken.enhancedEdits.push_back(std::move(*edit));
        MeetingFeature::State* changed = meetingPage(*state.path.get(id));
        changed->hasPendingEdit = false;
        changed->hasPendingEnhancedEdit = false;
        taken.screens.push_back(id);
    }
    for (const Meeting& meeting : taken.meetings) storeEditedMeeting(state, meeting);
    return taken;
}

bool canDelete(const RootState& state, const Meeting& meeting) {
    if (!meeting.recordedBy) return true;
    const Team* team = state.teams.find(meeting.teamID);
    return team && team->myRole == Role::owner;
}

bool isDeletable(const RootState& state, const Meeting& meeting) {
    if (!canDelete(state, meeting)) return false;
    return !(state.resumingMeeting && state.resumingMeeting->id == meeting.id);
}

bool isMe(const RootState& state, const std::optional<QUuid>& personID) {
    return personID && state.account && *personID == state.account->person.id;
}

// ---- Meeting placement, lists and counts

std::optional<Folder> folderOf(const RootState& state, const Meeting& meeting) {
    if (!meeting.folderID) return std::nullopt;
    const Folder* folder = state.folders.find(*meeting.folderID);
    if (!folder) return std::nullopt;
    return *folder;
}

std::optional<RootState::HomeRowPlace> homeRowPlace(const RootState& state, const Meeting& meeting) {
    if (const auto folder = folderOf(state, meeting)) {
        if (const Team* team = state.teams.find(folder->teamID)) {
            return RootState::HomeRowPlace::teamFolder(team->name, *folder);
        }
    }
    const Team* team = state.teams.find(meeting.teamID);
    if (!team) return std::nullopt;
    return team->isPersonal ? RootState::HomeRowPlace::personal() : RootState::HomeRowPlace::onlyYou();
}

std::optional<RootState::RowPlace> rowPlace(const RootState& state, const Meeting& meeting) {
    if (auto folder = folderOf(state, meeting)) return RootState::RowPlace::inFolder(std::move(*folder));
    const Team* team = state.teams.find(meeting.teamID);
    if (!team || team->isPersonal) return std::nullopt;
    return RootState::RowPlace::onlyYou();
}

Meeting::Recorder recorder(const RootState& state, const Meeting& meeting) {
    if (meeting.recordedBy) return *meeting.recordedBy;
    if (!state.account) return Meeting::Recorder{std::nullopt, Texts::localized("You"), kGraphite};
    const Person& person = state.account->person;
    return Meeting::Recorder{person.id, person.name, person.color};
}

std::vector<Meeting> meetingsInTeam(const RootState& state, const QUuid& teamID) {
    std::vector<Meeting> found;
    for (const Meeting& meeting : state.meetings) {
        if (meeting.teamID == teamID) found.push_back(meeting);
    }
    return newestFirst(std::move(found));
}

std::vector<Meeting> meetingsInFolder(const RootState& state, const QUuid& folderID) {
    std::vector<Meeting> found;
    if (!state.folders.contains(folderID)) return found;
    for (const Meeting& meeting : state.meetings) {
        if (meeting.folderID == folderID) found.push_back(meeting);
    }
    return found;
}

std::vector<Meeting> searchResults(const RootState& state) {
    return searchMeetings(state.meetings, state.searchQuery, feature::dependencies().locale);
}

std::map<QUuid, std::int64_t> meetingCountsByFolder(const RootState& state) {
    std::map<QUuid, std::int64_t> counts;
    for (const Meeting& meeting : state.meetings) {
        if (meeting.folderID && state.folders.contains(*meeting.folderID)) ++counts[*meeting.folderID];
    }
    return counts;
}

std::optional<Team> teamOfFolder(const RootState& state, const QUuid& folderID) {
    const Folder* folder = state.folders.find(folderID);
    if (!folder) return std::nullopt;
    const Team* team = state.teams.find(folder->teamID);
    if (!team) return std::nullopt;
    return *team;
}

bool ownsFolderTeam(const RootState& state, const Folder& folder) {
    const Team* team = state.teams.find(folder.teamID);
    return team && team->myRole == Role::owner;
}

FolderActions folderActions(const RootState& state, const Folder& folder,
                            const std::function<void(AppFeature::Action)>& send) {
    const QUuid id = folder.id;
    FolderActions actions{[send, id] { send(AppFeature::FolderEditTapped{id}); }, {}};
    if (ownsFolderTeam(state, folder)) actions.remove = [send, id] { send(AppFeature::FolderDeleteTapped{id}); };
    return actions;
}

std::vector<PlacementTeam> placementTeams(const RootState& state, const QUuid& excluding) {
    std::vector<PlacementTeam> offered;
    for (const Team& team : state.teams) {
        if (team.id == excluding) continue;
        PlacementTeam entry{team.id, team.name, {}};
        for (const Folder& folder : state.folders) {
            if (folder.teamID == team.id) entry.folders.push_back(folder);
        }
        offered.push_back(std::move(entry));
    }
    std::stable_sort(offered.begin(), offered.end(), [](const PlacementTeam& a, const PlacementTeam& b) {
        return areInIncreasingOrder(a, b);
    });
    return offered;
}

NotePlace newNotePlace(const RootState& state) {
    const SidebarItem& selection = state.sidebarSelection;
    if (selection.kind == SidebarItem::Kind::team && state.teams.contains(selection.id)) {
        return NotePlace{selection.id, std::nullopt};
    }
    if (selection.kind == SidebarItem::Kind::folder) {
        const Folder* folder = state.folders.find(selection.id);
        if (folder && state.teams.contains(folder->teamID)) return NotePlace{folder->teamID, folder->id};
    }
    return personalNotePlace(state);
}

NotePlace personalNotePlace(const RootState& state) {
    return NotePlace{personalTeamID(state), std::nullopt};
}

std::vector<QUuid> meetingIDsWithUnknownTeam(const RootState& state) {
    std::vector<QUuid> ids;
    for (const Meeting& meeting : state.meetings) {
        if (!state.teams.contains(meeting.teamID)) ids.push_back(meeting.id);
    }
    return ids;
}

// ---- Meeting screens and the open screens

MeetingFeature::State meetingScreen(const RootState& state, const Meeting& meeting) {
    MeetingFeature::State screen(meeting);
    applyPlacement(state, meeting, screen);
    screen.editedBy = isMe(state, meeting.lastEditedByID) ? std::nullopt : meeting.lastEditedBy;
    screen.isRecording = state.recording.has_value();
    screen.pendingSuggestions = suggestionsFrom(state, meeting.id);
    screen.recordingCutShort = state.endedAtOpen.contains(meeting.id);
    // Edits that an earlier screen could not write come back on this one, pending, with the failure.
    if (const auto held = state.heldEdits.find(meeting.id); held != state.heldEdits.end()) {
        if (held->second.notes) {
            screen.meeting.title = held->second.notes->title;
            screen.meeting.notes = held->second.notes->notes;
            screen.meeting.notesVersion = held->second.notes->notesVersion;
            screen.hasPendingEdit = true;
        }
        if (held->second.enhanced) {
            screen.enhancedBody = held->second.enhanced->body;
            screen.enhancedVersion = held->second.enhanced->version;
            screen.hasPendingEnhancedEdit = true;
        }
        screen.unsavedFailure = held->second.failure;
    }
    return screen;
}

void applyPlacement(const RootState& state, const Meeting& meeting, MeetingFeature::State& screen) {
    const Team* team = state.teams.find(meeting.teamID);
    screen.meeting.teamID = meeting.teamID;
    screen.meeting.folderID = meeting.folderID;
    screen.meeting.recordedBy = meeting.recordedBy;
    screen.meeting.lastEditedBy = meeting.lastEditedBy;
    screen.meeting.lastEditedByID = meeting.lastEditedByID;
    screen.teamName = team ? team->name : personalTeamName();
    screen.folders.clear();
    if (team) {
        for (const Folder& folder : state.folders) {
            if (folder.teamID == team->id) screen.folders.push_back(folder);
        }
    }
    const auto folder = folderOf(state, meeting);
    screen.folderID = folder ? std::optional<QUuid>(folder->id) : std::nullopt;
    screen.canManage = canDelete(state, meeting);
    screen.otherTeams =
        meeting.recordedBy ? std::vector<PlacementTeam>{} : placementTeams(state, meeting.teamID);
}

void refreshPendingSuggestions(RootState& state) {
    for (const feature::StackElementId id : state.path.ids()) {
        const MeetingFeature::State* screen = meetingPage(*state.path[id]);
        if (!screen) continue;
        const std::int64_t count = suggestionsFrom(state, screen->meeting.id);
        if (count == screen->pendingSuggestions) continue;  // untouched
        meetingPage(*state.path.get(id))->pendingSuggestions = count;
    }
}

std::optional<Meeting> currentMeeting(const RootState& state, const QUuid& meetingID) {
    for (const auto& element : state.path) {
        const MeetingFeature::State* screen = meetingPage(element.state);
        if (screen && screen->meeting.id == meetingID) return screen->meeting;
    }
    const Meeting* stored = state.meetings.find(meetingID);
    if (!stored) return std::nullopt;
    return *stored;
}

void storeEditedMeeting(RootState& state, const Meeting& edited) {
    state.meetings.modify(edited.id, [&](Meeting& stored) {
        stored.title = edited.title;
        stored.notes = edited.notes;
        stored.notesVersion = std::max(stored.notesVersion, edited.notesVersion);
    });
}

bool pathShowsAnyTeam(const RootState& state, const std::set<QUuid>& teamIDs) {
    if (teamIDs.empty()) return false;
    for (const auto& element : state.path) {
        if (const auto* meeting = std::get_if<AppPath::MeetingPage>(&element.state)) {
            if (teamIDs.count(meeting->state.meeting.teamID)) return true;
        } else if (const auto* settings = std::get_if<AppPath::TeamSettingsPage>(&element.state)) {
            if (teamIDs.count(settings->state.team.id)) return true;
        }
    }
    return false;
}

// ---- List steps of the root reducer

std::vector<std::string> callNoticesToWithdraw(const RootState& state) {
    std::set<std::int32_t> live;
    for (const CallInput& call : state.calls) live.insert(call.pid);
    std::vector<std::string> withdrawn;
    for (const BarNotice& notice : state.notices.stack) {
        const auto* call = std::get_if<BarNotice::CallStarted>(&notice.kind);
        if (call && !live.count(call->pid)) withdrawn.push_back(notice.id);
    }
    return withdrawn;
}

std::vector<feature::StackElementId> retitleMeeting(RootState& state, const QUuid& meetingID,
                                                    const std::string& title) {
    state.meetings.modify(meetingID, [&](Meeting& meeting) { meeting.title = title; });
    std::vector<feature::StackElementId> pages;
    for (const auto& element : state.path) {
        const MeetingFeature::State* screen = meetingPage(element.state);
        if (screen && screen->meeting.id == meetingID) pages.push_back(element.id);
    }
    return pages;
}

Reminder placeMenuBarReminder(const RootState& state, Reminder reminder) {
    reminder.teamID = personalTeamID(state);
    if (state.reminders.empty()) {
        reminder.position = 1;
    } else {
        const auto last =
            std::max_element(state.reminders.begin(), state.reminders.end(),
                             [](const Reminder& a, const Reminder& b) { return a.position < b.position; });
        reminder.position = last->position + 1;
    }
    return reminder;
}

std::optional<feature::IdentifiedArray<Suggestion>> suggestionsNeedingQuotes(const RootState& state) {
    if (!(state.sidebarSelection ==
          SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions)))) {
        return std::nullopt;
    }
    feature::IdentifiedArray<Suggestion> missing;
    for (const Suggestion& suggestion : state.suggestions) {
        if (!state.quotes.count(suggestion.id)) missing.append(suggestion);
    }
    return missing;
}

// ---- Collection rules of the root state

void storeList(RootState& state, const ReminderListModel& list) {
    std::vector<ReminderListModel> lists = elements(state.lists);
    const auto same =
        std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.id == list.id; });
    if (same != lists.end()) {
        *same = list;
    } else {
        lists.push_back(list);
    }
    std::stable_sort(lists.begin(), lists.end(), [](const ReminderListModel& a, const ReminderListModel& b) {
        return a.position < b.position;
    });
    state.lists = feature::IdentifiedArray<ReminderListModel>(std::move(lists));
}

void sortMeetingsNewestFirst(RootState& state) {
    // The store reads the list in this order: then the array keeps its buffer, and the views see no change.
    // Otherwise the meetings move into place, none copied.
    state.meetings.stableSort([](const Meeting& a, const Meeting& b) { return newestFirst(a, b); });
}

void toggleSection(RootState& state, SidebarSection section) {
    if (!state.collapsedSections.erase(section)) state.collapsedSections.insert(section);
}

void toggleTeamBlock(RootState& state, const QUuid& teamID) {
    if (!state.collapsedTeams.erase(teamID)) state.collapsedTeams.insert(teamID);
}

void pruneAlertedCalls(RootState& state) {
    std::set<std::int32_t> live;
    for (const CallInput& call : state.calls) live.insert(call.pid);
    std::erase_if(state.alertedCallPIDs, [&](std::int32_t pid) { return !live.count(pid); });
}

void removeInvitations(RootState& state, const QUuid& teamID) {
    state.invitations.removeIf([&](const Invitation& invitation) { return invitation.team.id == teamID; });
}

void removeMoveSuggestions(RootState& state, const QUuid& listID) {
    state.moveSuggestions.removeIf([&](const MoveSuggestion& move) { return move.listID == listID; });
}
