#include "Reminders/ReminderToast.hpp"

#include "Shared/Identifiers.hpp"

#include <fmt/format.h>

std::string describe(const ReminderToast& toast) {
    static constexpr const char* names[] = {"completed",
                                            "deleted",
                                            "created",
                                            "accepted",
                                            "dismissed",
                                            "listDeleted",
                                            "listSuggestionDismissed",
                                            "movesAccepted",
                                            "movesDismissed"};
    std::string out = std::string("toast.") + names[toast.kind.index()];
    if (const auto* completed = std::get_if<ReminderToast::Completed>(&toast.kind)) {
        out += fmt::format("(\"{}\", {})", completed->title, Identifiers::lower(completed->id));
    } else if (const auto* deleted = std::get_if<ReminderToast::Deleted>(&toast.kind)) {
        out += "(" + describe(deleted->reminder) + ")";
    } else if (const auto* created = std::get_if<ReminderToast::Created>(&toast.kind)) {
        out += "(" + (created->due ? describe(*created->due) : "no day") + ", " + created->list.key() + ")";
    } else if (const auto* accepted = std::get_if<ReminderToast::Accepted>(&toast.kind)) {
        out += "(" + accepted->list.key() + ")";
    } else if (const auto* list = std::get_if<ReminderToast::ListDeleted>(&toast.kind)) {
        out += "(" + describe(list->list) + ")";
    } else if (const auto* moves = std::get_if<ReminderToast::MovesAccepted>(&toast.kind)) {
        out += fmt::format("({}, {} moves)", describe(moves->list), moves->moves.size());
    } else if (const auto* moves = std::get_if<ReminderToast::MovesDismissed>(&toast.kind)) {
        out += fmt::format("({}, {} moves)", describe(moves->list), moves->moves.size());
    }
    return out;
}
