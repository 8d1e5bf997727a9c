#include "Shared/ReminderEdit.hpp"

#include "Base/Texts.hpp"

#include <QString>

namespace {

bool isBlank(char32_t c) {
    return QChar::isSpace(c);
}

// Without leading and trailing whitespace and line breaks (any Unicode white space).
std::string trimmed(const std::string& text) {
    const QString q = QString::fromStdString(text);
    qsizetype start = 0, end = q.size();
    while (start < end && isBlank(q.at(start).unicode())) ++start;
    while (end > start && isBlank(q.at(end - 1).unicode())) --end;
    return q.mid(start, end - start).toStdString();
}

}  // namespace

ReminderEdit::ReminderEdit(const Reminder& reminder)
    : id(reminder.id),
      title(reminder.title),
      note(reminder.note),
      dueDate(reminder.dueDate),
      dueTime(reminder.dueTime),
      teamID(reminder.teamID),
      listID(reminder.listID),
      urgency(reminder.urgency),
      urgencyReason(reminder.urgencyReason) {}

ReminderEdit ReminderEdit::draft(const Suggestion& suggestion) {
    ReminderEdit edit;
    edit.id = suggestion.id;
    edit.title = suggestion.title;
    edit.note = suggestion.note;
    edit.dueDate = suggestion.dueDate;
    edit.dueTime = suggestion.dueTime;
    edit.teamID = suggestion.teamID;
    return edit;
}

ReminderEdit ReminderEdit::composing(const QUuid& id, const QUuid& teamID,
                                     std::optional<DateComponents> dueDate) {
    ReminderEdit edit;
    edit.id = id;
    edit.teamID = teamID;
    edit.dueDate = dueDate;
    return edit;
}

Reminder ReminderEdit::applied(const Reminder& stored) const {
    Reminder r = stored;
    std::string typed = trimmed(Reminders::canonicalText(title));
    if (!typed.empty()) r.title = std::move(typed);
    r.note = Reminders::canonicalText(note);
    r.dueDate = dueDate;
    r.dueTime = dueDate ? dueTime : std::nullopt;
    r.teamID = teamID;
    r.listID = listID;
    r.urgency = urgency;
    r.urgencyReason = urgencyReason;
    return r;
}
