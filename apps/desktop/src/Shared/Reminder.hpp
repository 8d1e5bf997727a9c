// Reminders and suggested tasks as the application holds them, and their conversions at the border with
// the core: a record becomes a value or is refused; a reminder to be written becomes the core's draft. Due
// days and times cross as "YYYY-MM-DD" and "HH:MM". Texts are NFC from here on.
#pragma once

#include "Shared/DateComponents.hpp"
#include "Shared/ListColor.hpp"
#include "StoreRecords.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Reminder {
    QUuid id;
    QUuid teamID;
    std::string title;
    std::string note;                          // may be empty
    std::optional<DateComponents> dueDate;     // year, month, day
    std::optional<DateComponents> dueTime;     // hour, minute
    std::optional<feature::Date> completedAt;  // absent while open
    double position = 0;
    std::optional<QUuid> sourceMeetingID;
    std::vector<std::string> sourceKeys;  // carried unchanged
    std::optional<QUuid> listID;
    std::optional<Urgency> urgency;
    std::string urgencyReason;  // empty when the person set the urgency

    bool isOpen() const { return !completedAt; }

    // None when the id, the team id, a due text or the source meeting does not read; a list id that does
    // not read leaves the reminder without a list.
    static std::optional<Reminder> from(const client_core::ReminderRecord& record);
    // Always made; the source meeting and keys are not written.
    client_core::ReminderDraft draft() const;

    friend bool operator==(const Reminder&, const Reminder&) = default;
};

struct Suggestion {
    QUuid id;
    QUuid teamID;
    std::string title;
    std::string note;
    std::optional<DateComponents> dueDate;
    std::optional<DateComponents> dueTime;
    std::optional<QUuid> sourceMeetingID;
    std::vector<std::string> sourceKeys;
    std::optional<QUuid> listID;
    std::optional<std::string> proposedList;  // a new list's name, when listID is absent
    std::optional<Urgency> urgency;
    std::string urgencyReason;

    static std::optional<Suggestion> from(const client_core::SuggestionRecord& record);

    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

// How many suggestions name this meeting; those without a source meeting never count.
std::int64_t suggestionCount(const QUuid& meetingID, const std::vector<Suggestion>& suggestions);

namespace DueTexts {
#ifdef PELMOSET_TRANSLATION_SCAN
Q_DECLARE_TR_FUNCTIONS(Pelmoset)
#endif
// "2026-03-07": exactly 4, 2 and 2 characters of optionally signed decimal digits, a day the Gregorian
// calendar has (in the device's time zone). None otherwise.
std::optional<DateComponents> parseDate(std::string_view text);
// "09:05": exactly 2 and 2 characters, 00…23 and 00…59.
std::optional<DateComponents> parseTime(std::string_view text);
// "%04d-%02d-%02d" and "%02d:%02d"; none when a field is missing.
std::optional<std::string> formatDate(const DateComponents& date);
std::optional<std::string> formatTime(const DateComponents& time);
}  // namespace DueTexts

namespace Reminders {
// The text in Unicode normalisation form C, so byte equality is canonical equivalence; ASCII, the common
// case, comes back as it is.
std::string canonicalText(std::string_view text);
}  // namespace Reminders

std::string describe(const Reminder& reminder);
std::string describe(const Suggestion& suggestion);
