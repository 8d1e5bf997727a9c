#include "Sidebar/SidebarModel.hpp"

#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"

#include <algorithm>

namespace SidebarModel {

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

std::string invitationHelp(const Invitation& invitation) {
    return Texts::fill("%@ invited you to the %@ team", {invitation.inviterName, invitation.team.name});
}

}  // namespace SidebarModel
