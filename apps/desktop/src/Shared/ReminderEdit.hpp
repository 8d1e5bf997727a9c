// The editing buffer of one reminder: the composer of a new reminder, the page of an opened reminder, the
// draft of a suggestion under review and the menu-bar panel's composer. Its fields are observed one by one;
// it turns back into a reminder by applying it to the stored one.
#pragma once

#include "Shared/Reminder.hpp"

#include <feature/fields.hpp>

#include <QUuid>

#include <optional>
#include <string>

struct ReminderEdit {
    QUuid id;                               // the reminder's; a suggestion draft's is the suggestion's
    std::string title;                      // as typed, untrimmed
    std::string note;                       // as typed
    std::optional<DateComponents> dueDate;  // year, month, day
    std::optional<DateComponents> dueTime;  // hour, minute; counts only with a due day
    QUuid teamID;
    std::optional<QUuid> listID;
    std::optional<Urgency> urgency;
    std::string urgencyReason;
    FEATURE_FIELDS(ReminderEdit, id, title, note, dueDate, dueTime, teamID, listID, urgency, urgencyReason)

    ReminderEdit() = default;
    // A buffer with the reminder's editable fields.
    explicit ReminderEdit(const Reminder& reminder);
    // The review draft of a suggestion: no list, no urgency.
    static ReminderEdit draft(const Suggestion& suggestion);
    // A new reminder's buffer.
    static ReminderEdit composing(const QUuid& id, const QUuid& teamID,
                                  std::optional<DateComponents> dueDate);

    // The stored reminder with the buffer's changes: a blank title keeps the stored one; without a due day
    // there is no due time either.
    Reminder applied(const Reminder& stored) const;
};
