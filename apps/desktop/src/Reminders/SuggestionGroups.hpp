// The suggestions page's content: suggestions grouped by the meeting they were heard in (newest meeting
// first, the group without a meeting last), and the offers to make a new list or to move reminders into one.
#pragma once

#include "Shared/Meeting.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct SuggestionGroup {
    std::optional<QUuid> id;  // the meeting's; none for the group without a meeting
    std::optional<Meeting> meeting;
    std::vector<Suggestion> suggestions;  // never empty, in input order

    // The newer meeting first; equal starts by the upper-case identifier text.
    static bool areInIncreasingOrder(const SuggestionGroup& a, const SuggestionGroup& b);

    friend bool operator==(const SuggestionGroup&, const SuggestionGroup&) = default;
};

struct MoveItem {
    MoveSuggestion move;
    Reminder reminder;

    const QUuid& id() const { return move.id; }
    // The note's first line with something in it once Markdown markers and spaces are stripped from its ends.
    std::optional<std::string> noteLine() const;

    friend bool operator==(const MoveItem&, const MoveItem&) = default;
};

struct SuggestionCard {
    struct NewList {
        ListSuggestion suggestion;
        friend bool operator==(const NewList&, const NewList&) = default;
    };
    struct Moves {
        ReminderListModel list;
        std::vector<MoveItem> items;
        friend bool operator==(const Moves&, const Moves&) = default;
    };
    std::variant<NewList, Moves> value;

    const QUuid& id() const;

    friend bool operator==(const SuggestionCard&, const SuggestionCard&) = default;
};

std::vector<SuggestionGroup> suggestionGroups(const std::vector<Suggestion>& suggestions,
                                              const std::vector<Meeting>& meetings);

// New-list cards (more items first, then names in code-point order), then one moves card per list that has
// moves whose reminder is known, in list order.
std::vector<SuggestionCard> suggestionCards(const std::vector<ListSuggestion>& listSuggestions,
                                            const std::vector<MoveSuggestion>& moves,
                                            const std::vector<ReminderListModel>& lists,
                                            const std::vector<Reminder>& reminders);
