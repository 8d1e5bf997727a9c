// The checks of reminder and list drafts and the texts they rely on: UUID forms, Unicode trimming and
// lengths, due days and times, urgencies, colour keys and the key under which list names clash.
#pragma once

#include "reminders/records.hpp"
#include "utils/result.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::reminders {

// The lower-case hyphenated form of a UUID in any accepted text form (any version), or InvalidId.
utils::Result<std::string, ReminderError> canonical_id(std::string_view text);

}  // namespace client_core::reminders

namespace client_core::reminders::rules {

inline constexpr std::size_t kTitleMax = 200;
inline constexpr std::size_t kNoteMax = 2000;
inline constexpr std::size_t kUrgencyReasonMax = 200;
inline constexpr std::size_t kListNameMax = 60;

// The canonical form of a version-7 UUID, or none (unparsable or another version).
std::optional<std::string> canonical_v7(std::string_view text);

// Whether the text is well-formed UTF-8.
bool is_utf8(std::string_view text);

// The text without the Unicode White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

// The number of Unicode scalar values of a well-formed UTF-8 text.
std::size_t scalar_count(std::string_view text);

// The trimmed text when it is well-formed UTF-8 of `min` to `max` scalar values after trimming.
std::optional<std::string> trimmed_within(std::string_view text, std::size_t min, std::size_t max);

// "YYYY-MM-DD" naming a real day of the Gregorian calendar (years 0000 to 9999).
bool is_due_date(std::string_view text);

// "HH:MM" with hours 00 to 23 and minutes 00 to 59.
bool is_due_time(std::string_view text);

// "low", "medium" or "high", exactly.
bool is_urgency(std::string_view text);

// One of the five list colour keys, exactly.
bool is_list_color(std::string_view text);

// The form in which list names are compared: lower-cased, the accented Latin-1 letters folded to their
// base letter, runs of white space collapsed to one space and dropped at the ends.
std::string list_name_key(std::string_view name);

// The draft as it is to be stored: canonical ids, trimmed title, note and urgency reason, the rest as given;
// or the case of the first check that fails (id, team, position, title, note, due, list, urgency, reason).
utils::Result<ReminderDraft, ReminderError> check_reminder_draft(const ReminderDraft& draft);

// The list as it is to be stored: canonical version-7 id, trimmed name; or InvalidId, InvalidPosition or
// InvalidList.
utils::Result<ListDraft, ReminderError> check_list_draft(const ListDraft& draft);

}  // namespace client_core::reminders::rules
