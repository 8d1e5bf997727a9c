// What the sidebar shows, as values computed from the root state: which entry is highlighted, the built-in
// reminder rows and the person's lists with their counts and drop highlight, where a dropped list moves,
// the teams with their folders and counts, the team menu's items and the small texts of badges and rows.
// Pure functions; the sidebar only draws them.
#pragma once

#include "App/RootDerived.hpp"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SidebarModel {

// The recording screen covers the detail column: shown and presented.
bool recordingCovers(const RootState& state);
// The entry of this item shows as selected: it is the selection and no recording covers the page.
bool isHighlighted(const RootState& state, const SidebarItem& item);

// A row of the reminders section: Today, Scheduled, All, and Suggestions while anything waits for review.
struct ReminderRow {
    ReminderList list;
    std::string title;
    std::int64_t count = 0;
    bool isPill = false;  // the Suggestions count, shown even at 0
    bool isSelected = false;
    friend bool operator==(const ReminderRow&, const ReminderRow&) = default;
};
std::vector<ReminderRow> builtInRows(const RootState& state);

// One of the person's lists: its open reminders (never the stored count) and whether a dragged reminder is
// over it.
struct ListRow {
    ReminderListModel list;
    std::int64_t count = 0;
    bool isDropTarget = false;
    bool isSelected = false;
    friend bool operator==(const ListRow&, const ListRow&) = default;
};
// The lists as held, less the one an undo toast holds as deleted.
std::vector<ListRow> listRows(const RootState& state);

// A count in plain digits; nothing for 0.
std::string countText(std::int64_t count);

// The lists by position, equal positions keeping their order.
std::vector<ReminderListModel> byPosition(std::vector<ReminderListModel> lists);
// Where a list dropped on the row of `target` moves among the visible lists (taken by position): from its own
// index to the target's, counted before removal (+1 when moving down). None when either is not visible.
struct ListMove {
    int from = 0;
    int to = 0;
    friend bool operator==(const ListMove&, const ListMove&) = default;
};
std::optional<ListMove> listMove(const std::vector<ReminderListModel>& visible, const QUuid& dragged,
                                 const QUuid& target);

// A team block: the team in display order, its folders as held, each folder's count when it has meetings.
struct FolderRow {
    Folder folder;
    std::optional<std::int64_t> count;
    bool isSelected = false;
    friend bool operator==(const FolderRow&, const FolderRow&) = default;
};
struct TeamBlock {
    Team team;
    bool isCollapsed = false;
    bool isSelected = false;
    bool isMenuOpen = false;  // the sidebar's menu of this team
    std::vector<FolderRow> folders;  // empty while collapsed
    friend bool operator==(const TeamBlock&, const TeamBlock&) = default;
};
std::vector<TeamBlock> teamBlocks(const RootState& state);

// "<inviter> invited you to the <team> team".
std::string invitationHelp(const Invitation& invitation);

}  // namespace SidebarModel
