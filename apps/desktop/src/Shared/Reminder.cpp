#include "Shared/Reminder.hpp"

#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Splits at every `separator`, keeping empty pieces.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// An optional sign and one or more ASCII digits, within 64 bits; nothing else.
std::optional<std::int64_t> signedDecimal(std::string_view piece) {
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
    if (negative)
        return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// The due texts are ASCII when they parse; a piece with other characters fails as a number anyway, so
// counting bytes decides the width.
bool widths(const std::vector<std::string_view>& parts, std::initializer_list<std::size_t> sizes) {
    if (parts.size() != sizes.size()) return false;
    std::size_t i = 0;
    for (std::size_t size : sizes) {
        if (parts[i++].size() != size) return false;
    }
    return true;
}

bool isLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(std::int64_t year, std::int64_t month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

struct DueFields {
    std::optional<DateComponents> date;
    std::optional<DateComponents> time;
};

std::optional<DueFields> dueFields(const std::optional<std::string>& date,
                                   const std::optional<std::string>& time) {
    DueFields fields;
    if (date) {
        fields.date = DueTexts::parseDate(*date);
        if (!fields.date) return std::nullopt;
    }
    if (time) {
        fields.time = DueTexts::parseTime(*time);
        if (!fields.time) return std::nullopt;
    }
    return fields;
}

// Present and a UUID gives the UUID, absent gives absent; any other text gives nothing at all.
bool optionalID(const std::optional<std::string>& text, std::optional<QUuid>& out) {
    if (!text) return true;
    out = Identifiers::parse(*text);
    return out.has_value();
}

std::optional<Urgency> urgencyOf(const std::optional<std::string>& text) {
    return text ? Urgencies::fromRaw(*text) : std::nullopt;
}

}  // namespace

namespace DueTexts {

std::optional<DateComponents> parseDate(std::string_view text) {
    const auto parts = pieces(text, '-');
    if (!widths(parts, {4, 2, 2})) return std::nullopt;
    const auto year = signedDecimal(parts[0]), month = signedDecimal(parts[1]), day = signedDecimal(parts[2]);
    if (!year || !month || !day) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    // The Gregorian calendar has no year 0 and no 30 February.
    if (*year < 1 || *day > daysIn(*year, *month)) return std::nullopt;
    return DateComponents::ymd(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day));
}

std::optional<DateComponents> parseTime(std::string_view text) {
    const auto parts = pieces(text, ':');
    if (!widths(parts, {2, 2})) return std::nullopt;
    const auto hour = signedDecimal(parts[0]), minute = signedDecimal(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return DateComponents::hm(static_cast<int>(*hour), static_cast<int>(*minute));
}

std::optional<std::string> formatDate(const DateComponents& date) {
    if (!date.hasDay()) return std::nullopt;
    return fmt::format("{:04d}-{:02d}-{:02d}", *date.year, *date.month, *date.day);
}

std::optional<std::string> formatTime(const DateComponents& time) {
    if (!time.hour || !time.minute) return std::nullopt;
    return fmt::format("{:02d}:{:02d}", *time.hour, *time.minute);
}

}  // namespace DueTexts

std::optional<Reminder> Reminder::from(const client_core::ReminderRecord& record) {
    Reminder r;
    const auto id = Identifiers::parse(record.id);
    if (!id) return std::nullopt;
    const auto team = Identifiers::parse(record.team_id);
    if (!team) return std::nullopt;
    const auto due = dueFields(record.due_date, record.due_time);
    if (!due) return std::nullopt;
    if (!optionalID(record.source_meeting_id, r.sourceMeetingID)) return std::nullopt;
    r.id = *id;
    r.teamID = *team;
    r.dueDate = due->date;
    r.dueTime = due->time;
    r.title = Reminders::canonicalText(record.title);
    r.note = Reminders::canonicalText(record.note);
    if (record.completed_at_ms)
        r.completedAt = feature::Date{static_cast<double>(*record.completed_at_ms) / 1000.0};
    r.position = record.position;
    r.sourceKeys = record.source_keys;
    r.urgencyReason = Reminders::canonicalText(record.urgency_reason);
    if (record.list_id) r.listID = Identifiers::parse(*record.list_id);
    r.urgency = urgencyOf(record.urgency);
    return r;
}

client_core::ReminderDraft Reminder::draft() const {
    client_core::ReminderDraft d;
    d.id = Identifiers::lower(id);
    d.team_id = Identifiers::lower(teamID);
    d.title = title;
    d.note = note;
    if (dueDate) d.due_date = DueTexts::formatDate(*dueDate);
    if (dueTime) d.due_time = DueTexts::formatTime(*dueTime);
    if (completedAt) {
        // Truncated toward zero: 2.9999 s is 2999 ms. Instants beyond the 64-bit range do not arise; they
        // are clamped rather than left undefined.
        const double ms = std::trunc(completedAt->seconds * 1000.0);
        constexpr double limit = 9.2233720368547748e18;
        if (std::isnan(ms)) {
            d.completed_at_ms = 0;
        } else if (ms >= limit) {
            d.completed_at_ms = std::numeric_limits<std::int64_t>::max();
        } else if (ms <= -limit) {
            d.completed_at_ms = std::numeric_limits<std::int64_t>::min();
        } else {
            d.completed_at_ms = static_cast<std::int64_t>(ms);
        }
    }
    d.position = position;
    if (listID) d.list_id = Identifiers::lower(*listID);
    if (urgency) d.urgency = Urgencies::raw(*urgency);
    d.urgency_reason = urgencyReason;
    return d;
}

std::optional<Suggestion> Suggestion::from(const client_core::SuggestionRecord& record) {
    Suggestion s;
    const auto id = Identifiers::parse(record.id);
    if (!id) return std::nullopt;
    const auto team = Identifiers::parse(record.team_id);
    if (!team) return std::nullopt;
    const auto due = dueFields(record.due_date, record.due_time);
    if (!due) return std::nullopt;
    if (!optionalID(record.source_meeting_id, s.sourceMeetingID)) return std::nullopt;
    s.id = *id;
    s.teamID = *team;
    s.dueDate = due->date;
    s.dueTime = due->time;
    s.title = Reminders::canonicalText(record.title);
    s.note = Reminders::canonicalText(record.note);
    s.sourceKeys = record.source_keys;
    if (record.list_id) s.listID = Identifiers::parse(*record.list_id);
    if (record.proposed_list) s.proposedList = Reminders::canonicalText(*record.proposed_list);
    s.urgency = urgencyOf(record.urgency);
    s.urgencyReason = Reminders::canonicalText(record.urgency_reason);
    return s;
}

std::int64_t suggestionCount(const QUuid& meetingID, const std::vector<Suggestion>& suggestions) {
    std::int64_t count = 0;
    for (const Suggestion& s : suggestions) {
        if (s.sourceMeetingID && *s.sourceMeetingID == meetingID) ++count;
    }
    return count;
}

namespace Reminders {

std::string canonicalText(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return Texts::nfc(text);
    }
    return std::string(text);
}

}  // namespace Reminders

std::string describe(const Reminder& r) {
    std::string out = fmt::format("Reminder({} \"{}\"", Identifiers::lower(r.id), r.title);
    if (r.dueDate) out += " due " + describe(*r.dueDate);
    if (r.dueTime) out += " " + describe(*r.dueTime);
    if (r.completedAt) out += fmt::format(" done {}", r.completedAt->seconds);
    if (r.listID) out += " list " + Identifiers::lower(*r.listID);
    if (r.urgency) out += std::string(" ") + Urgencies::raw(*r.urgency);
    return out + fmt::format(" at {})", r.position);
}

std::string describe(const Suggestion& s) {
    return fmt::format("Suggestion({} \"{}\")", Identifiers::lower(s.id), s.title);
}
