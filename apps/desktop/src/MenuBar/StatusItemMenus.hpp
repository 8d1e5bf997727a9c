// The two pop-up menus of the tray panels: the list menu (Today, Scheduled, All, then the user's lists with
// their colour dots; a check beside the shown list alone, counts after a tab) and a notice's snooze menu. The
// root side reckons the list entries from its state; the menus are made anew for each showing.
#pragma once

#include "MenuBar/NoticesFeature.hpp"
#include "Shared/Workspace.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

struct ListMenuEntry {
    std::string title;       // the fixed titles localised, a list's name as it is
    std::string identifier;  // "menuBarList." + the list's key
    ReminderList list;
    bool checked = false;
    std::optional<std::int64_t> count;   // shown when above 0
    std::optional<std::uint32_t> color;  // a user list's dot, 0xRRGGBB
    bool separatorBefore = false;
    friend bool operator==(const ListMenuEntry&, const ListMenuEntry&) = default;
};

struct SnoozeMenuEntry {
    const char* title;
    NoticesFeature::Snooze snooze;
};

namespace StatusItemMenus {

// The list menu's marks: the check in the first column, a user list's dot in the second.
constexpr int kMarkWidth = 24;
constexpr int kMarkHeight = 12;
constexpr int kDotColumn = 12;

const std::array<SnoozeMenuEntry, 3>& snoozeEntries();

// A menu of the entries, each calling `picked` with its list.
QMenu* listMenu(const std::vector<ListMenuEntry>& entries, std::function<void(const ReminderList&)> picked);
QMenu* snoozeMenu(std::function<void(NoticesFeature::Snooze)> picked);

}  // namespace StatusItemMenus
