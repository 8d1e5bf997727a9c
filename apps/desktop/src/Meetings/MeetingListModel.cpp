#include "Meetings/MeetingListModel.hpp"

#include "Base/Texts.hpp"

#include <algorithm>

std::string MeetingTexts::remindersCountText(std::int64_t count) {
    return Texts::localized("%n reminders", nullptr, static_cast<int>(count));
}

template <class List>
std::vector<MeetingDay> meetingDays(const List& meetings, const feature::Calendar& calendar, KnownDays* known) {
    struct Placed {
        double day;
        double start;
        std::size_t at;
    };
    std::vector<Placed> placed;
    placed.reserve(meetings.size());
    // The day found last covers [dayStart, dayEnd); a meeting outside it looks in the known days, then asks
    // the calendar.
    double dayStart = 0, dayEnd = 0;
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        const double start = meetings[i].startedAt.seconds;
        if (!(start >= dayStart && start < dayEnd) && known) {
            if (auto it = known->upper_bound(start); it != known->begin() && start < std::prev(it)->second) {
                dayStart = std::prev(it)->first;
                dayEnd = std::prev(it)->second;
            }
        }
        if (!(start >= dayStart && start < dayEnd)) {
            dayStart = calendar.startOfDay(meetings[i].startedAt).seconds;
            dayEnd = calendar.startOfDay(calendar.addingDays(1, feature::Date{dayStart})).seconds;
            if (!(start >= dayStart && start < dayEnd))
                dayEnd = dayStart;  // no sane day: ask again next time
            else if (known)
                known->emplace(dayStart, dayEnd);
        }
        placed.push_back({dayStart, start, i});
    }
    const auto before = [](const Placed& a, const Placed& b) {
        return a.day != b.day ? a.day > b.day : a.start > b.start;
    };
    if (!std::is_sorted(placed.begin(), placed.end(), before))
        std::stable_sort(placed.begin(), placed.end(), before);
    std::vector<MeetingDay> days;
    for (const Placed& p : placed) {
        if (days.empty() || days.back().day.seconds != p.day) days.push_back({feature::Date{p.day}, {}});
        days.back().meetings.push_back(p.at);
    }
    return days;
}

std::string sectionHeading(std::size_t index, const std::string& dayTitle, MeetingListFlags flags) {
    return flags.isHome && index == 0 ? Texts::localized("Latest notes") + " \u00B7 " + dayTitle : dayTitle;
}

template std::vector<MeetingDay> meetingDays(const std::vector<Meeting>&, const feature::Calendar&, KnownDays*);
template std::vector<MeetingDay> meetingDays(const std::span<const Meeting>&, const feature::Calendar&, KnownDays*);
template std::vector<MeetingDay> meetingDays(const feature::IdentifiedArray<Meeting>&, const feature::Calendar&,
                                             KnownDays*);
