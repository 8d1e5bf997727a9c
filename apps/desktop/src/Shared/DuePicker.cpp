#include "Shared/DuePicker.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <charconv>
#include <memory>

namespace {

// A base-10 integer of one or two (hour) or exactly two (minute) ASCII characters, with an optional sign.
std::optional<int> integer(const std::string& text, std::size_t minLength, std::size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength) return std::nullopt;
    for (unsigned char c : text) {
        if (c > 0x7F) return std::nullopt;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest != end) return std::nullopt;
    return value;
}

// Days in a Gregorian month.
int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

}  // namespace

std::optional<DateComponents> DuePicker::parseTime(const std::string& typed) {
    // Lower-case and drop white space, Unicode spaces included.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(typed);
    unicode.toLower(icu::Locale::getRoot());
    icu::UnicodeString compact;
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        if (!u_isUWhiteSpace(c)) compact.append(c);
        i += U16_LENGTH(c);
    }
    std::string text;
    compact.toUTF8String(text);

    std::optional<char> marker;
    for (const char* suffix : {"am", "pm", "a", "p"}) {
        const std::string s(suffix);
        if (text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0) {
            marker = s[0];
            text.erase(text.size() - s.size());
            break;
        }
    }

    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':' || c == 'h' || c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    std::string hourPart;
    std::string minutePart;
    if (parts.size() == 2) {
        hourPart = parts[0];
        minutePart = parts[1].empty() ? "00" : parts[1];
    } else if (parts.size() == 1) {
        if (text.size() == 3 || text.size() == 4) {
            hourPart = text.substr(0, text.size() - 2);
            minutePart = text.substr(text.size() - 2);
        } else {
            hourPart = text;
            minutePart = "00";
        }
    } else {
        return std::nullopt;
    }
    // Digits of a multi-byte character are not ASCII; the length counts bytes, so those fail here too.
    const auto hour = integer(hourPart, 1, 2);
    const auto minute = integer(minutePart, 2, 2);
    if (!hour || !minute || *minute < 0 || *minute > 59) return std::nullopt;
    int h = *hour;
    if (marker) {
        if (h < 1 || h > 12) return std::nullopt;
        if (*marker == 'a') {
            h = h == 12 ? 0 : h;
        } else {
            h = h == 12 ? 12 : h + 12;
        }
    } else if (h < 0 || h > 23) {
        return std::nullopt;
    }
    return DateComponents::hm(h, *minute);
}

std::string DuePicker::timeText(const std::optional<DateComponents>& time) {
    if (!time) return {};
    return fmt::format("{}:{:02}", time->hour.value_or(0), time->minute.value_or(0));
}

DateComponents DuePicker::stepMonth(const DateComponents& month, int months, const feature::Calendar&) {
    if (!month.year || !month.month) return month;
    const long total = static_cast<long>(*month.year) * 12 + (*month.month - 1) + months;
    const long year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    DateComponents moved;
    moved.year = static_cast<int>(year);
    moved.month = static_cast<int>(total - year * 12) + 1;
    return moved;
}

std::vector<DuePicker::Week> DuePicker::weeks(const DateComponents& month,
                                              const feature::Calendar& calendar) {
    if (!month.year || !month.month || *month.month < 1 || *month.month > 12) return {};
    const auto first = DateComponents::ymd(*month.year, *month.month, 1).startOfDay(calendar);
    if (!first) return {};
    const int weekday = calendar.components(*first).weekday;
    const int blanks = (weekday - calendar.firstWeekday() + 7) % 7;
    std::vector<int> cells(static_cast<std::size_t>(blanks), 0);
    const int days = daysIn(*month.year, *month.month);
    for (int d = 1; d <= days; ++d) cells.push_back(d);
    while (cells.size() % 7 != 0) cells.push_back(0);
    std::vector<Week> out;
    for (std::size_t i = 0; i < cells.size(); i += 7) {
        Week week{};
        for (std::size_t j = 0; j < 7; ++j) week[j] = cells[i + j];
        out.push_back(week);
    }
    return out;
}

std::array<std::string, 7> DuePicker::weekdaySymbols(const feature::Calendar& calendar,
                                                     const feature::Locale& locale) {
    std::array<std::string, 7> symbols;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols formatSymbols(icu::Locale(locale.identifier.c_str()), status);
    if (U_FAILURE(status)) return symbols;
    int32_t count = 0;
    const icu::UnicodeString* weekdays =
        formatSymbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    if (count < 8) return symbols;  // index 0 is empty, 1 = Sunday
    const int first = calendar.firstWeekday();
    for (int i = 0; i < 7; ++i) {
        const int weekday = (first - 1 + i) % 7 + 1;
        weekdays[weekday].toUTF8String(symbols[static_cast<std::size_t>(i)]);
    }
    return symbols;
}

const std::array<DateComponents, 4>& DuePicker::timePresets() {
    static const std::array<DateComponents, 4> presets{DateComponents::hm(9, 0), DateComponents::hm(12, 0),
                                                       DateComponents::hm(15, 0), DateComponents::hm(18, 0)};
    return presets;
}

std::string describe(const DuePicker::Pick& pick) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, DuePicker::Pick::Day>) {
                return "day(" + (value.day ? describe(*value.day) : std::string("none")) + ")";
            } else if constexpr (std::is_same_v<T, DuePicker::Pick::TimeTyped>) {
                return "timeTyped(\"" + value.text + "\")";
            } else if constexpr (std::is_same_v<T, DuePicker::Pick::TimePreset>) {
                return "timePreset(" + describe(value.time) + ")";
            } else if constexpr (std::is_same_v<T, DuePicker::Pick::MonthStepped>) {
                return "monthStepped(" + std::to_string(value.by) + ")";
            } else {
                static_assert(std::is_same_v<T, DuePicker::Pick::TimeSubmitted>);
                return "timeSubmitted";
            }
        },
        pick.value);
}
