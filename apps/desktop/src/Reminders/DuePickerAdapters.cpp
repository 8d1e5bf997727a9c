#include "Reminders/DuePickerAdapters.hpp"

#include <type_traits>
#include <variant>

using Pick = DuePicker::Pick;

RemindersFeature::Action duePickerAction(const DuePicker::Pick& pick) {
    using F = RemindersFeature;
    return std::visit(
        [](const auto& value) -> F::Action {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Pick::Day>) {
                return F::DueDateChanged{value.day};
            } else if constexpr (std::is_same_v<T, Pick::TimeTyped>) {
                return F::TimeTextChanged{value.text};
            } else if constexpr (std::is_same_v<T, Pick::TimePreset>) {
                return F::TimePresetTapped{value.time};
            } else if constexpr (std::is_same_v<T, Pick::MonthStepped>) {
                return F::PickerMonthStepped{value.by};
            } else {
                return F::TimeSubmitted{};
            }
        },
        pick.value);
}

DuePickerView::Inputs duePickerInputs(const ReminderEdit& edit, const RemindersFeature::State& state) {
    return {edit.dueDate, edit.dueTime, state.pickerMonth, state.timeText};
}
