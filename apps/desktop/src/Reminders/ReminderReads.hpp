// What both reminder pages are given: the reminders screen's store, the fields of it they redraw on (the due
// picker, hover and toast; each page reads these, then its own), and how they hear that the root's data they
// read has changed.
#pragma once

#include "Reminders/RemindersFeature.hpp"

#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <functional>

namespace ReminderReads {

using Screen = feature::ViewStore<RemindersFeature::State, RemindersFeature::Action>;

// Calls `changed` after each batch that changed the data a page reads, until the observation ends.
using Observe = std::function<feature::Observation(std::function<void()> changed)>;

inline void screen(feature::qt::Reader<RemindersFeature::State>& read) {
    using S = RemindersFeature::State;
    read(&S::isDatePickerOpen);
    read(&S::pickerMonth);
    read(&S::timeText);
    read(&S::hovered);
    read(&S::toast);
}

}  // namespace ReminderReads
