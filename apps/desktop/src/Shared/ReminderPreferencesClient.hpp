// The reminder preferences in the typed settings file: the time of day at which reminders without a time
// are announced ("reminders.noticeMinutes", minutes after midnight, 09:00 when unusable), whether a
// meeting's suggestions are announced ("reminders.suggestionNotices", true by default) and the reminder
// clock's last check ("reminders.clockCheckedAt"). Every operation is synchronous and safe on any thread.
#pragma once

#include "Shared/DateComponents.hpp"

#include <feature/date.hpp>

#include <QString>

#include <functional>
#include <optional>

class SettingsStore;

struct ReminderPreferencesClient {
    std::function<DateComponents()> noticeTime;
    std::function<void(DateComponents time)> setNoticeTime;
    std::function<bool()> suggestionNotices;
    std::function<void(bool enabled)> setSuggestionNotices;
    std::function<std::optional<feature::Date>()> clockCheckedAt;
    std::function<void(feature::Date date)> setClockCheckedAt;

    // 09:00: hour 9, minute 0, nothing else.
    static DateComponents defaultNoticeTime() { return DateComponents::hm(9, 0); }

    // Over the given settings file (which must outlive the client).
    static ReminderPreferencesClient live(SettingsStore& settings);
    static ReminderPreferencesClient liveValue();
    // Reports "ReminderPreferencesClient.<name>" and answers the defaults; the setters store nothing.
    static ReminderPreferencesClient testValue();
};
