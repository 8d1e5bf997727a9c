// Small builders shared by the reminder tests.
#pragma once

#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdio>
#include <optional>
#include <string>

namespace fixtures {

inline QUuid uuid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return QUuid::fromString(QString::fromLatin1(text));
}

inline feature::Calendar calendarIn(const std::string& zone, const std::string& locale = "en_US") {
    feature::Calendar::Options options;
    options.locale = locale;
    options.timeZone = zone;
    return feature::Calendar(options);
}

// The wall-clock moment in the calendar's zone.
inline feature::Date at(const feature::Calendar& calendar, int year, int month, int day, int hour = 0,
                        int minute = 0, int second = 0) {
    feature::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return calendar.date(c);
}

inline Reminder reminder(int id, std::string title, std::optional<DateComponents> due = std::nullopt,
                         std::optional<DateComponents> time = std::nullopt,
                         std::optional<Urgency> urgency = std::nullopt, double position = 0) {
    Reminder r;
    r.id = uuid(id);
    r.teamID = uuid(900);
    r.title = std::move(title);
    r.dueDate = due;
    r.dueTime = time;
    r.urgency = urgency;
    r.position = position;
    return r;
}

inline client_core::ReminderRecord record(std::string id = "5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d") {
    client_core::ReminderRecord r;
    r.id = std::move(id);
    r.team_id = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    r.title = "Call Ana";
    r.position = 1;
    return r;
}

}  // namespace fixtures
