#include "Shared/ReminderListModel.hpp"

#include "Shared/Identifiers.hpp"
#include "Shared/Reminder.hpp"

#include <fmt/format.h>

std::optional<ReminderListModel> ReminderListModel::from(const client_core::ListRecord& record) {
    const auto id = Identifiers::parse(record.id);
    if (!id) return std::nullopt;
    const auto color = ListColors::fromRaw(record.color);
    if (!color) return std::nullopt;
    return ReminderListModel{*id, Reminders::canonicalText(record.name), *color, record.position,
                             record.open_count};
}

std::optional<ListSuggestion> ListSuggestion::from(const client_core::ListSuggestionRecord& record) {
    const auto id = Identifiers::parse(record.id);
    if (!id) return std::nullopt;
    const auto color = ListColors::fromRaw(record.color);
    if (!color) return std::nullopt;
    return ListSuggestion{*id, Reminders::canonicalText(record.name), *color, record.item_count};
}

std::optional<MoveSuggestion> MoveSuggestion::from(const client_core::MoveSuggestionRecord& record) {
    const auto id = Identifiers::parse(record.id);
    if (!id) return std::nullopt;
    const auto reminder = Identifiers::parse(record.reminder_id);
    if (!reminder) return std::nullopt;
    const auto list = Identifiers::parse(record.list_id);
    if (!list) return std::nullopt;
    return MoveSuggestion{*id, *reminder, *list};
}

const char* ListWriteFailure::what() const noexcept {
    return case_ == Case::nameTaken ? "nameTaken" : failure_.description();
}

std::string describe(const ReminderListModel& list) {
    return fmt::format("List({} \"{}\" {} at {}, {} open)", Identifiers::lower(list.id), list.name,
                       ListColors::raw(list.color), list.position, list.openCount);
}

std::string describe(const ListWriteFailure& failure) {
    if (failure.kind() == ListWriteFailure::Case::nameTaken) return "nameTaken";
    const StorageFailure& f = failure.failure();
    return f.kind() == StorageFailure::Case::unexpected ? "storage(unexpected(" + f.message() + "))"
                                                        : std::string("storage(") + f.description() + ")";
}
