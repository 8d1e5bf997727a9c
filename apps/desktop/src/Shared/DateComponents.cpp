#include "Shared/DateComponents.hpp"

#include <fmt/format.h>

DateComponents DateComponents::dayOf(feature::Date date, const feature::Calendar& calendar) {
    const feature::DateComponents c = calendar.components(date);
    return ymd(c.year, c.month, c.day);
}

std::optional<feature::Date> DateComponents::noon(const feature::Calendar& calendar) const {
    if (!hasDay()) return std::nullopt;
    feature::DateComponents c;
    c.year = *year;
    c.month = *month;
    c.day = *day;
    c.hour = 12;  // noon exists on every day, also where midnight is skipped
    const feature::Date noon = calendar.date(c);
    const feature::DateComponents back = calendar.components(noon);
    if (back.year != c.year || back.month != c.month || back.day != c.day) return std::nullopt;
    return noon;
}

std::optional<feature::Date> DateComponents::startOfDay(const feature::Calendar& calendar) const {
    const auto midday = noon(calendar);
    if (!midday) return std::nullopt;
    return calendar.startOfDay(*midday);
}

std::string describe(const DateComponents& c) {
    auto field = [](const std::optional<int>& v, int width) {
        return v ? fmt::format("{:0{}d}", *v, width) : std::string(width, '_');
    };
    std::string out;
    if (c.year || c.month || c.day) out = field(c.year, 4) + "-" + field(c.month, 2) + "-" + field(c.day, 2);
    if (c.hour || c.minute) out += (out.empty() ? "" : " ") + field(c.hour, 2) + ":" + field(c.minute, 2);
    return out.empty() ? "{}" : out;
}
