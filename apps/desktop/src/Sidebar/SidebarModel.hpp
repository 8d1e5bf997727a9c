// What the sidebar shows, as values: the built-in reminder rows and the person's lists with their counts and
// drop highlight, where a dropped list moves, the teams with their folders and counts, the small texts of
// badges and rows, and the sidebar's and its footer's slices of the root's state (computed by the root).
// Pure functions; the sidebar only draws them.
#pragma once

#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"
#include "Sync/AccountModels.hpp"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SidebarModel {

// A row of the reminders section: Today, Scheduled, All, and Suggestions while anything waits for review.
struct ReminderRow {
    ReminderList list;
    std::string title;
    std::int64_t count = 0;
    bool isPill = false;  // the Suggestions count, shown even at 0
    bool isSelected = false;
    friend bool operator==(const ReminderRow&, const ReminderRow&) = default;
};

// One of the person's lists: its open reminders (never the stored count) and whether a dragged reminder is
// over it.
struct ListRow {
    ReminderListModel list;
    std::int64_t count = 0;
    bool isDropTarget = false;
    bool isSelected = false;
    friend bool operator==(const ListRow&, const ListRow&) = default;
};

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

// "<inviter> invited you to the <team> team".
std::string invitationHelp(const Invitation& invitation);

}  // namespace SidebarModel

// What the sidebar shows of the root's state.
struct SidebarSlice {
    bool homeSelected = false;
    bool searchSelected = false;
    bool remindersCollapsed = false;
    std::vector<SidebarModel::ReminderRow> reminderRows;  // Today, Scheduled, All and maybe Suggestions
    std::vector<SidebarModel::ListRow> lists;             // the lists as held, less one an undo toast holds
    std::vector<ReminderListModel> shownLists;            // where a dropped list moves among
    std::optional<QUuid> dropTarget;                      // the list a dragged reminder is over
    bool meetingsCollapsed = false;
    std::vector<SidebarModel::TeamBlock> teams;
    std::optional<Account> account;
    std::vector<Invitation> invitations;
};

// What the sidebar's footer shows of the root's state.
struct AccountFooterSlice {
    std::optional<Person> person;  // none without an account
    bool sessionEnded = false;
    bool menuOpen = false;
};
