#include "Reminders/DuePickerAdapters.hpp"

RemindersFeature::Action duePickerAction(const DuePicker::Pick& pick) {
    using F = RemindersFeature;
    return duePickAction<F>(
        pick, [](const auto& day) { return F::DueDateChanged{day}; },
        [](const auto& time) { return F::TimePresetTapped{time}; });
}

DuePickerView::Inputs duePickerInputs(const ReminderEdit& edit, const RemindersFeature::State& state) {
    return {edit.dueDate, edit.dueTime, state.pickerMonth, state.timeText};
}
