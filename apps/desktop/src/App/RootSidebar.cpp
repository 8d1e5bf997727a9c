#include "App/RootSidebar.hpp"

#include "App/RootTeamPage.hpp"
#include "Base/Texts.hpp"

#include <utility>

namespace RootSidebar {

using State = AppFeature::State;

bool recordingCovers(const RootState& state) {
    return state.showsRecording && state.recording.has_value();
}

bool isHighlighted(const RootState& state, const SidebarItem& item) {
    return state.sidebarSelection == item && !recordingCovers(state);
}

std::vector<SidebarModel::ReminderRow> builtInRows(const RootState& state) {
    using Kind = ReminderList::Kind;
    const ReminderCounts counts = reminderCounts(state);
    auto row = [&](Kind kind, const char* title, std::int64_t count) {
        const ReminderList list = ReminderList::of(kind);
        return SidebarModel::ReminderRow{list, Texts::localized(title), count, kind == Kind::suggestions,
                                         isHighlighted(state, SidebarItem::remindersOf(list))};
    };
    std::vector<SidebarModel::ReminderRow> rows{
        row(Kind::today, QT_TRANSLATE_NOOP("Pelmoset", "Today"), counts.today),
        row(Kind::scheduled, QT_TRANSLATE_NOOP("Pelmoset", "Scheduled"), counts.scheduled),
        row(Kind::all, QT_TRANSLATE_NOOP("Pelmoset", "All"), counts.open)};
    if (!state.suggestions.empty() || !state.listSuggestions.empty() || !state.moveSuggestions.empty())
        rows.push_back(
            row(Kind::suggestions, QT_TRANSLATE_NOOP("Pelmoset", "Suggestions"), counts.suggestions));
    return rows;
}

std::vector<SidebarModel::ListRow> listRows(const RootState& state) {
    std::vector<SidebarModel::ListRow> rows;
    for (const ReminderListModel& list : shownLists(state)) {
        rows.push_back({list, openRemindersInList(state, list.id), state.remindersUI.dropTarget == list.id,
                        isHighlighted(state, SidebarItem::remindersOf(ReminderList::userList(list.id)))});
    }
    return rows;
}

std::vector<SidebarModel::TeamBlock> teamBlocks(const RootState& state) {
    const std::map<QUuid, std::int64_t> counts = meetingCountsByFolder(state);
    std::vector<SidebarModel::TeamBlock> blocks;
    for (const Team& team : orderedTeams(state)) {
        SidebarModel::TeamBlock block;
        block.team = team;
        block.isCollapsed = state.collapsedTeams.count(team.id) > 0;
        block.isSelected = isHighlighted(state, SidebarItem::team(team.id));
        block.isMenuOpen = state.teamMenuOpen == TeamMenu{team.id, TeamMenu::Place::sidebar};
        if (!block.isCollapsed) {
            for (const Folder& folder : state.folders) {
                if (folder.teamID != team.id) continue;
                const auto count = counts.find(folder.id);
                block.folders.push_back({folder,
                                         count == counts.end() ? std::nullopt : std::optional(count->second),
                                         isHighlighted(state, SidebarItem::folder(folder.id))});
            }
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

SidebarSlice sidebarSlice(const State& state) {
    SidebarSlice slice;
    slice.homeSelected = isHighlighted(state, SidebarItem::home());
    slice.searchSelected = isHighlighted(state, SidebarItem::search());
    slice.remindersCollapsed = state.collapsedSections.count(SidebarSection::reminders) > 0;
    if (!slice.remindersCollapsed) {
        slice.reminderRows = builtInRows(state);
        slice.lists = listRows(state);
        slice.shownLists = shownLists(state);
    }
    slice.dropTarget = state.remindersUI.dropTarget;
    slice.meetingsCollapsed = state.collapsedSections.count(SidebarSection::meetings) > 0;
    if (!slice.meetingsCollapsed) {
        slice.teams = teamBlocks(state);
        slice.invitations.assign(state.invitations.begin(), state.invitations.end());
    }
    slice.account = state.account;
    return slice;
}

AccountFooterSlice footerSlice(const State& state) {
    AccountFooterSlice slice;
    if (state.account) slice.person = state.account->person;
    slice.sessionEnded = state.accountStatus == AppFeature::AccountStatus::sessionEnded;
    slice.menuOpen = state.isAccountMenuOpen;
    return slice;
}

SidebarView::Root sidebar(const RootViewStore& store) {
    const feature::FieldSet fields = rootFields(
        &State::sidebarSelection, &State::collapsedSections, &State::collapsedTeams, &State::showsRecording,
        &State::recording, &State::reminders, &State::lists, &State::suggestions, &State::listSuggestions,
        &State::moveSuggestions, &State::remindersUI, &State::countsDate, &State::teams, &State::folders,
        &State::meetings, &State::invitations, &State::teamMenuOpen, &State::account);
    const auto send = sender(store);
    SidebarActions actions{
        [send](SidebarItem item) { send(AppFeature::SidebarItemSelected{std::move(item)}); },
        [send](SidebarSection section) { send(AppFeature::SidebarSectionToggled{section}); },
        [send] { send(AppFeature::NewReminderTapped{}); },
        [send](RemindersFeature::Action action) { send(AppFeature::RemindersScreen{std::move(action)}); },
        [send](const QUuid& team) { send(AppFeature::TeamBlockToggled{team}); },
        [send](TeamMenu menu) { send(AppFeature::TeamMenuToggled{menu}); },
        [send] { send(AppFeature::TeamMenuDismissed{}); },
        [send](const Team& team) { return teamMenuItems(team, send); },
        [store, send](const QUuid& folder) -> std::optional<FolderActions> {
            const State* state = store.state();
            const Folder* found = state ? state->folders.find(folder) : nullptr;
            if (!found) return std::nullopt;
            return folderActions(*state, *found, send);
        },
        [send](const QUuid& invitation) { send(AppFeature::InvitationTapped{invitation}); },
        [send] { send(AppFeature::CreateTeamTapped{}); },
    };
    return {
        sliceOf(store, sidebarSlice),
        observing(store, fields),
        std::move(actions),
        footer(store),
    };
}

AccountFooter::Root footer(const RootViewStore& store) {
    const auto send = sender(store);
    return {
        sliceOf(store, footerSlice),
        observing(store, rootFields(&State::account, &State::accountStatus, &State::isAccountMenuOpen)),
        [send] { send(AppFeature::AccountMenuToggled{}); },
        [send] { send(AppFeature::AccountTapped{}); },
        [send] { send(AppFeature::PermissionsTapped{}); },
        [send] { send(AppFeature::SignOutTapped{}); },
    };
}

}  // namespace RootSidebar
