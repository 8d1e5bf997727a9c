// The fields both reminder pages of the window redraw on: the root's reminders and what they are drawn
// with, and the reminders screen's due picker, hover and toast. Each page reads these, then its own.
#pragma once

#include "App/AppFeature.hpp"
#include "Reminders/RemindersFeature.hpp"

#include <feature/qt/view_binding.hpp>

namespace ReminderReads {

inline void root(feature::qt::Reader<AppFeature::State>& read) {
    using S = AppFeature::State;
    read(&S::reminders);
    read(&S::suggestions);
    read(&S::lists);
    read(&S::teams);
    read(&S::meetings);
    read(&S::noticeTime);
    read(&S::moveSuggestions);
}

inline void screen(feature::qt::Reader<RemindersFeature::State>& read) {
    using S = RemindersFeature::State;
    read(&S::isDatePickerOpen);
    read(&S::pickerMonth);
    read(&S::timeText);
    read(&S::hovered);
    read(&S::toast);
}

}  // namespace ReminderReads
