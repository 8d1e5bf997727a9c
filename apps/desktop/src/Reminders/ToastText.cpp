#include "Reminders/ToastText.hpp"

#include "Base/Texts.hpp"

#include <feature/overloaded.hpp>

#include <string>

namespace {

std::string placeName(const ReminderList& list, const DueTexts::ListName& listName) {
    switch (list.kind) {
        case ReminderList::Kind::today:
            return Texts::localized("Today");
        case ReminderList::Kind::scheduled:
            return Texts::localized("Scheduled");
        case ReminderList::Kind::list:
            if (auto name = listName ? listName(list.list) : std::nullopt) return *name;
            break;
        case ReminderList::Kind::all:
        case ReminderList::Kind::suggestions:
            break;
    }
    return Texts::localized("All");
}

}  // namespace

ToastText ToastText::of(const ReminderToast::Kind& kind, feature::Date now, const feature::Calendar& calendar,
                        const feature::Locale& locale, const DueTexts::ListName& listName) {
    const std::string undo = Texts::localized("Undo");
    //: A button: show the reminder just made.
    const std::string see = Texts::localized("See");
    return std::visit(
        feature::Overloaded{
            [&](const ReminderToast::Completed& completed) {
                return ToastText{Texts::fill("“%@” completed", {completed.title}), undo};
            },
            [&](const ReminderToast::Deleted&) {
                return ToastText{Texts::localized("Reminder deleted"), undo};
            },
            [&](const ReminderToast::Created& created) {
                if (!created.due) return ToastText{Texts::localized("Created with no date"), see};
                const auto due = DueTexts::dueLabel(created.due, created.time, now, calendar, locale, true);
                return ToastText{Texts::fill("Created for %@", {due}), see};
            },
            [&](const ReminderToast::Accepted& accepted) {
                return ToastText{Texts::fill("Accepted · in %@", {placeName(accepted.list, listName)}), see};
            },
            [&](const ReminderToast::Dismissed&) {
                return ToastText{Texts::localized("Suggestion dismissed"), undo};
            },
            [&](const ReminderToast::ListDeleted&) {
                return ToastText{Texts::localized("List deleted. Its reminders stay, without a list."), undo};
            },
            [&](const ReminderToast::ListSuggestionDismissed&) {
                return ToastText{Texts::localized("Suggestion dismissed"), undo};
            },
            [&](const ReminderToast::MovesAccepted& moves) {
                return ToastText{Texts::put(Texts::localized("Moved %n to %@", nullptr,
                                                             static_cast<int>(moves.moves.size())),
                                            {moves.list.name}),
                                 undo};
            },
            [&](const ReminderToast::MovesDismissed&) {
                return ToastText{Texts::localized("Suggestion dismissed"), undo};
            },
        },
        kind);
}

ToastText toastText(const ReminderToast::Kind& kind, feature::Date now, const feature::Calendar& calendar,
                    const feature::Locale& locale, const DueTexts::ListName& listName) {
    return ToastText::of(kind, now, calendar, locale, listName);
}
