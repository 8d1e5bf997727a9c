#include "Sidebar/SidebarModel.hpp"

#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"

#include <algorithm>

namespace SidebarModel {

bool recordingCovers(const RootState& state) {
    return state.showsRecording && state.recording.has_value();
}

bool isHighlighted(const RootState& state, const SidebarItem& item) {
    return state.sidebarSelection == item && !recordingCovers(state);
}

std::vector<ReminderRow> builtInRows(const RootState& state) {
    using Kind = ReminderList::Kind;
    const ReminderCounts counts = reminderCounts(state);
    auto row = [&](Kind kind, const char* title, std::int64_t count) {
        const ReminderList list = ReminderList::of(kind);
        return ReminderRow{list, Texts::localized(title), count, kind == Kind::suggestions,
                           isHighlighted(state, SidebarItem::remindersOf(list))};
    };
    std::vector<ReminderRow> rows{
        row(Kind::today, QT_TRANSLATE_NOOP("Pelmoset", "Today"), counts.today),
        row(Kind::scheduled, QT_TRANSLATE_NOOP("Pelmoset", "Scheduled"), counts.scheduled),
        row(Kind::all, QT_TRANSLATE_NOOP("Pelmoset", "All"), counts.open)};
    if (!state.suggestions.empty() || !state.listSuggestions.empty() || !state.moveSuggestions.empty())
        rows.push_back(
            row(Kind::suggestions, QT_TRANSLATE_NOOP("Pelmoset", "Suggestions"), counts.suggestions));
    return rows;
}

std::vector<ListRow> listRows(const RootState& state) {
    std::vector<ListRow> rows;
    for (const ReminderListModel& list : shownLists(state)) {
        rows.push_back({list, openRemindersInList(state, list.id), state.remindersUI.dropTarget == list.id,
                        isHighlighted(state, SidebarItem::remindersOf(ReminderList::userList(list.id)))});
    }
    return rows;
}

std::string countText(std::int64_t count) {
    return count >= 1 ? std::to_string(count) : std::string();
}

std::vector<ReminderListModel> byPosition(std::vector<ReminderListModel> lists) {
    std::stable_sort(lists.begin(), lists.end(),
                     [](const ReminderListModel& a, const ReminderListModel& b) { return a.position < b.position; });
    return lists;
}

std::optional<ListMove> listMove(const std::vector<ReminderListModel>& visible, const QUuid& dragged,
                                 const QUuid& target) {
    const std::vector<ReminderListModel> ordered = byPosition(visible);
    auto indexOf = [&](const QUuid& id) -> std::optional<int> {
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (ordered[i].id == id) return static_cast<int>(i);
        return std::nullopt;
    };
    const std::optional<int> from = indexOf(dragged);
    if (!from) return std::nullopt;
    const std::optional<int> to = indexOf(target);
    if (!to) return std::nullopt;
    return ListMove{*from, *from < *to ? *to + 1 : *to};
}

std::vector<TeamBlock> teamBlocks(const RootState& state) {
    const std::map<QUuid, std::int64_t> counts = meetingCountsByFolder(state);
    std::vector<TeamBlock> blocks;
    for (const Team& team : orderedTeams(state)) {
        TeamBlock block;
        block.team = team;
        block.isCollapsed = state.collapsedTeams.count(team.id) > 0;
        block.isSelected = isHighlighted(state, SidebarItem::team(team.id));
        block.isMenuOpen = state.teamMenuOpen == TeamMenu{team.id, TeamMenu::Place::sidebar};
        if (!block.isCollapsed) {
            for (const Folder& folder : state.folders) {
                if (folder.teamID != team.id) continue;
                const auto count = counts.find(folder.id);
                block.folders.push_back({folder, count == counts.end() ? std::nullopt : std::optional(count->second),
                                         isHighlighted(state, SidebarItem::folder(folder.id))});
            }
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::string invitationHelp(const Invitation& invitation) {
    return Texts::fill("%@ invited you to the %@ team", {invitation.inviterName, invitation.team.name});
}

}  // namespace SidebarModel
