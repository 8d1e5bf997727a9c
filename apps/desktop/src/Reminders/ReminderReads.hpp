// The fields both reminder pages of the window redraw on: the root's reminders, what they are drawn with and
// the day they are counted for, and the reminders screen's due picker, hover and toast. Each page reads these, then its own.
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
    // A new day or time zone reaches the root's clock first.
    read(&S::countsDate);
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
