// What a list of meetings shows, given by the page that lists them: each row's inputs, the grouping by day
// and the days' headings, and what a row's clicks ask for.
#pragma once

#include "Shared/Meeting.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace MeetingTexts {

// "%n reminders" in the plural form of the count, put in as plain digits.
std::string remindersCountText(std::int64_t count);

}  // namespace MeetingTexts

// The label after a row's title: a folder's dot and text, or a lock and a text.
struct RowPlaceLabel {
    enum class Kind { folder, locked };
    Kind kind = Kind::locked;
    std::uint32_t color = 0;  // of `folder`
    std::string text;         // shown as it is (the locked texts are already localised)
    friend bool operator==(const RowPlaceLabel&, const RowPlaceLabel&) = default;
};

// Everything one meeting row shows.
struct MeetingRowInputs {
    Meeting meeting;
    Meeting::Recorder recorder;
    std::optional<RowPlaceLabel> place;
    std::int64_t suggestions = 0;  // the chip shows from 1
    bool isHovered = false;
    bool canDelete = false;
    friend bool operator==(const MeetingRowInputs&, const MeetingRowInputs&) = default;
};

// How a page lists its meetings: home rows carry their home place and suggestions; other rows their folder
// when `showsFolder`.
struct MeetingListFlags {
    bool showsFolder = false;
    bool isHome = false;
};

// What the rows of a list ask for, each of one meeting.
struct MeetingListActions {
    std::function<void(const QUuid&)> open;
    std::function<void(const QUuid&)> remove;
    std::function<void(const QUuid&, bool)> hover;  // entered (true) or left
    std::function<void(const QUuid&)> suggestions;
};

// One calendar day of a meeting list: the meetings' places in the list, latest start first (equal starts in
// list order).
struct MeetingDay {
    feature::Date day;  // the start of the day
    std::vector<std::size_t> meetings;
};
// The days met so far, [start, end) by their start; kept by a caller that groups again with the same
// calendar, so that a day it knows costs no calendar look-up.
using KnownDays = std::map<double, double>;
// The days of the meetings, newest day first: the grouping of `DaySection::sections`, without copying a
// meeting and with one calendar look-up per day rather than one per meeting (none for a day in `known`;
// a list newest first, as the root keeps it, needs no sort either).
// `List` is read by place (size() and operator[]): a vector, a span or the root's shared array.
template <class List>
std::vector<MeetingDay> meetingDays(const List& meetings, const feature::Calendar& calendar,
                                    KnownDays* known = nullptr);
extern template std::vector<MeetingDay> meetingDays(const std::vector<Meeting>&, const feature::Calendar&,
                                                    KnownDays*);
extern template std::vector<MeetingDay> meetingDays(const std::span<const Meeting>&, const feature::Calendar&,
                                                    KnownDays*);
extern template std::vector<MeetingDay> meetingDays(const feature::IdentifiedArray<Meeting>&,
                                                    const feature::Calendar&, KnownDays*);

// The heading of the day section at `index` with its day's title: on home the first says "Latest notes · ".
std::string sectionHeading(std::size_t index, const std::string& dayTitle, MeetingListFlags flags);
