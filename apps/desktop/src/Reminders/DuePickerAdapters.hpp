// The due picker bound to the reminders feature: the edited reminder's inputs, and the feature's action for
// each of the picker's choices.
#pragma once

#include "Design/DuePickerView.hpp"
#include "Reminders/RemindersFeature.hpp"

// The reminders feature's action for a pick, as the store-bound picker sends it.
RemindersFeature::Action duePickerAction(const DuePicker::Pick& pick);
// The inputs of the store-bound picker: the edited reminder's day and time, the feature's month and text.
DuePickerView::Inputs duePickerInputs(const ReminderEdit& edit, const RemindersFeature::State& state);
