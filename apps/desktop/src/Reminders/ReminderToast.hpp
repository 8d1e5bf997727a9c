// The one toast of the reminders screen: it reports a change made elsewhere ("See") or holds back a
// deletion or dismissal until it ends ("Undo").
#pragma once

#include "Shared/DateComponents.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ReminderToast {
    struct Completed {
        std::string title;
        QUuid id;
        friend bool operator==(const Completed&, const Completed&) = default;
    };
    struct Deleted {
        Reminder reminder;  // whole, as it is to be restored
        friend bool operator==(const Deleted&, const Deleted&) = default;
    };
    struct Created {
        std::optional<DateComponents> due;
        std::optional<DateComponents> time;
        ReminderList list;  // the list that shows it
        friend bool operator==(const Created&, const Created&) = default;
    };
    struct Accepted {
        ReminderList list;
        friend bool operator==(const Accepted&, const Accepted&) = default;
    };
    struct Dismissed {
        Suggestion suggestion;
        friend bool operator==(const Dismissed&, const Dismissed&) = default;
    };
    struct ListDeleted {
        ReminderListModel list;
        friend bool operator==(const ListDeleted&, const ListDeleted&) = default;
    };
    struct ListSuggestionDismissed {
        ListSuggestion suggestion;
        friend bool operator==(const ListSuggestionDismissed&, const ListSuggestionDismissed&) = default;
    };
    struct MovesAccepted {
        ReminderListModel list;
        std::vector<QUuid> moves;
        friend bool operator==(const MovesAccepted&, const MovesAccepted&) = default;
    };
    struct MovesDismissed {
        ReminderListModel list;
        std::vector<QUuid> moves;
        friend bool operator==(const MovesDismissed&, const MovesDismissed&) = default;
    };
    using Kind = std::variant<Completed, Deleted, Created, Accepted, Dismissed, ListDeleted,
                              ListSuggestionDismissed, MovesAccepted, MovesDismissed>;

    Kind kind;

    friend bool operator==(const ReminderToast&, const ReminderToast&) = default;
};

std::string describe(const ReminderToast& toast);
