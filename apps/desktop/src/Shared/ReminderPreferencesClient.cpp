#include "Shared/ReminderPreferencesClient.hpp"

#include "Base/SettingsStore.hpp"

#include <feature/issues.hpp>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace {

const QString kNoticeMinutes = QStringLiteral("reminders.noticeMinutes");
const QString kSuggestionNotices = QStringLiteral("reminders.suggestionNotices");
const QString kClockCheckedAt = QStringLiteral("reminders.clockCheckedAt");

// An integer number of minutes within a day; the file is the user's to edit, so anything else reads as
// the default.
DateComponents noticeTimeOf(std::optional<double> stored) {
    if (!stored || !std::isfinite(*stored) || std::trunc(*stored) != *stored) {
        return ReminderPreferencesClient::defaultNoticeTime();
    }
    if (*stored < 0 || *stored > 23 * 60 + 59) return ReminderPreferencesClient::defaultNoticeTime();
    const int minutes = static_cast<int>(*stored);
    return DateComponents::hm(minutes / 60, minutes % 60);
}

}  // namespace

ReminderPreferencesClient ReminderPreferencesClient::live(SettingsStore& settings) {
    SettingsStore* store = &settings;
    ReminderPreferencesClient c;
    c.noticeTime = [store] { return noticeTimeOf(store->number(kNoticeMinutes)); };
    c.setNoticeTime = [store](DateComponents time) {
        store->setNumber(kNoticeMinutes, time.hour.value_or(0) * 60 + time.minute.value_or(0));
    };
    c.suggestionNotices = [store] { return store->boolean(kSuggestionNotices, true); };
    c.setSuggestionNotices = [store](bool enabled) { store->setBoolean(kSuggestionNotices, enabled); };
    c.clockCheckedAt = [store]() -> std::optional<feature::Date> {
        const std::optional<QDateTime> stored = store->date(kClockCheckedAt);
        if (!stored || !stored->isValid()) return std::nullopt;
        return feature::Date{static_cast<double>(stored->toMSecsSinceEpoch()) / 1000.0};
    };
    c.setClockCheckedAt = [store](feature::Date date) {
        store->setDate(kClockCheckedAt,
                       QDateTime::fromMSecsSinceEpoch(std::llround(date.seconds * 1000.0), QTimeZone::utc()));
    };
    return c;
}

ReminderPreferencesClient ReminderPreferencesClient::liveValue() {
    return live(SettingsStore::shared());
}

ReminderPreferencesClient ReminderPreferencesClient::testValue() {
    using feature::reportIssue;
    ReminderPreferencesClient c;
    c.noticeTime = [] {
        reportIssue("Unimplemented: ReminderPreferencesClient.noticeTime");
        return defaultNoticeTime();
    };
    c.setNoticeTime = [](DateComponents) {
        reportIssue("Unimplemented: ReminderPreferencesClient.setNoticeTime");
    };
    c.suggestionNotices = [] {
        reportIssue("Unimplemented: ReminderPreferencesClient.suggestionNotices");
        return true;
    };
    c.setSuggestionNotices = [](bool) {
        reportIssue("Unimplemented: ReminderPreferencesClient.setSuggestionNotices");
    };
    c.clockCheckedAt = []() -> std::optional<feature::Date> {
        reportIssue("Unimplemented: ReminderPreferencesClient.clockCheckedAt");
        return std::nullopt;
    };
    c.setClockCheckedAt = [](feature::Date) {
        reportIssue("Unimplemented: ReminderPreferencesClient.setClockCheckedAt");
    };
    return c;
}
