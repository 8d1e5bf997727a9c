#include "reminders/rules.hpp"

#include "utils/ids.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace client_core::reminders {

utils::Result<std::string, ReminderError> canonical_id(std::string_view text) {
    auto uuid = utils::ids::parse_uuid(text);
    if (!uuid) return utils::Err{ReminderError::Kind::InvalidId};
    return utils::ids::format_uuid(*uuid);
}

}  // namespace client_core::reminders

namespace client_core::reminders::rules {
namespace {

// Walks the code points of a UTF-8 text; an ill-formed sequence gives a negative code point.
struct CodePoints {
    std::string_view text;
    std::int32_t at = 0;

    bool done() const { return at >= static_cast<std::int32_t>(text.size()); }
    UChar32 next() {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at,
                static_cast<std::int32_t>(text.size()), c);
        return c;
    }
};

bool is_white(UChar32 c) {
    return c >= 0 && u_isUWhiteSpace(c);
}

bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int number(std::string_view text) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leap_year(year)) return 29;
    return days[static_cast<std::size_t>(month - 1)];
}

// The base letter of an accented letter of U+00E0 to U+00FF, or 0 for the others in that block.
char base_letter(UChar32 c) {
    // à á â ã ä å æ ç è é ê ë ì í î ï ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    static constexpr char bases[] = "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
    static_assert(sizeof bases == 33);
    if (c < 0xE0 || c > 0xFF) return 0;
    return bases[static_cast<std::size_t>(c - 0xE0)];
}

void append_utf8(std::string& out, UChar32 c) {
    std::array<std::uint8_t, U8_MAX_LENGTH> buf{};
    std::int32_t len = 0;
    [[maybe_unused]] UBool error = false;
    U8_APPEND(buf.data(), len, U8_MAX_LENGTH, c, error);
    out.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(len));
}

}  // namespace

std::optional<std::string> canonical_v7(std::string_view text) {
    auto uuid = utils::ids::parse_uuid(text);
    if (!uuid || utils::ids::uuid_version(*uuid) != 7) return std::nullopt;
    return utils::ids::format_uuid(*uuid);
}

bool is_utf8(std::string_view text) {
    CodePoints cps{text};
    while (!cps.done())
        if (cps.next() < 0) return false;
    return true;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    CodePoints cps{text};
    while (!cps.done()) {
        auto start = static_cast<std::size_t>(cps.at);
        UChar32 c = cps.next();
        if (is_white(c)) continue;
        if (begin == text.size()) begin = start;
        end = static_cast<std::size_t>(cps.at);
    }
    if (begin >= end) return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    CodePoints cps{text};
    while (!cps.done()) {
        cps.next();
        ++n;
    }
    return n;
}

std::optional<std::string> trimmed_within(std::string_view text, std::size_t min, std::size_t max) {
    if (!is_utf8(text)) return std::nullopt;
    std::string_view trimmed = trim_white_space(text);
    std::size_t n = scalar_count(trimmed);
    if (n < min || n > max) return std::nullopt;
    return std::string(trimmed);
}

bool is_due_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    std::string_view year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    if (!digits(year) || !digits(month) || !digits(day)) return false;
    int m = number(month);
    if (m < 1 || m > 12) return false;
    int d = number(day);
    return d >= 1 && d <= days_in_month(number(year), m);
}

bool is_due_time(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return false;
    std::string_view hours = text.substr(0, 2), minutes = text.substr(3, 2);
    return digits(hours) && digits(minutes) && number(hours) <= 23 && number(minutes) <= 59;
}

bool is_urgency(std::string_view text) {
    return text == "low" || text == "medium" || text == "high";
}

bool is_list_color(std::string_view text) {
    return text == "jacinto" || text == "verde" || text == "ouro" || text == "barro" || text == "grafite";
}

std::string list_name_key(std::string_view name) {
    const std::string lower = utils::ids::to_lower(name);
    std::string key;
    key.reserve(lower.size());
    bool gap = false;
    CodePoints cps{lower};
    while (!cps.done()) {
        UChar32 c = cps.next();
        if (is_white(c)) {
            gap = !key.empty();
            continue;
        }
        if (gap) key.push_back(' ');
        gap = false;
        if (char base = base_letter(c)) {
            key.push_back(base);
        } else {
            append_utf8(key, c < 0 ? 0xFFFD : c);
        }
    }
    return key;
}

using Kind = ReminderError::Kind;

utils::Result<ReminderDraft, ReminderError> check_reminder_draft(const ReminderDraft& draft) {
    ReminderDraft out = draft;

    auto id = canonical_v7(draft.id);
    if (!id) return utils::Err{Kind::InvalidId};
    out.id = std::move(*id);

    auto team = utils::ids::parse_uuid(draft.team_id);
    if (!team) return utils::Err{Kind::UnknownTeam};
    out.team_id = utils::ids::format_uuid(*team);

    if (!std::isfinite(draft.position)) return utils::Err{Kind::InvalidPosition};

    auto title = trimmed_within(draft.title, 1, kTitleMax);
    if (!title) return utils::Err{Kind::InvalidTitle};
    out.title = std::move(*title);

    auto note = trimmed_within(draft.note, 0, kNoteMax);
    if (!note) return utils::Err{Kind::InvalidNote};
    out.note = std::move(*note);

    if (draft.due_time && !draft.due_date) return utils::Err{Kind::InvalidDue};
    if (draft.due_date && !is_due_date(*draft.due_date)) return utils::Err{Kind::InvalidDue};
    if (draft.due_time && !is_due_time(*draft.due_time)) return utils::Err{Kind::InvalidDue};

    if (draft.list_id) {
        auto list = utils::ids::parse_uuid(*draft.list_id);
        if (!list) return utils::Err{Kind::InvalidId};
        out.list_id = utils::ids::format_uuid(*list);
    }

    if (draft.urgency && !is_urgency(*draft.urgency)) return utils::Err{Kind::InvalidUrgency};

    auto reason = trimmed_within(draft.urgency_reason, 0, kUrgencyReasonMax);
    if (!reason) return utils::Err{Kind::InvalidUrgency};
    out.urgency_reason = std::move(*reason);

    return out;
}

utils::Result<ListDraft, ReminderError> check_list_draft(const ListDraft& draft) {
    auto id = canonical_v7(draft.id);
    if (!id) return utils::Err{Kind::InvalidId};
    if (!std::isfinite(draft.position)) return utils::Err{Kind::InvalidPosition};
    auto name = trimmed_within(draft.name, 1, kListNameMax);
    if (!name) return utils::Err{Kind::InvalidList};
    if (!is_list_color(draft.color)) return utils::Err{Kind::InvalidList};
    return ListDraft{std::move(*id), std::move(*name), draft.color, draft.position};
}

}  // namespace client_core::reminders::rules
