// What the menu-bar panel shows: the header date, the list button, the chosen list's groups with every row's
// texts, the empty text, the recent meetings, the composer's chips and the suggestions line. The root side
// reckons the content from its state (PanelContent); the rest are pure functions of the menu bar's state and
// the environment. The views only draw them.
#pragma once

#include "MenuBar/MenuBarFeature.hpp"
#include "Shared/DuePicker.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PanelEnvironment {
    std::function<feature::Date()> now;
    feature::Calendar calendar;
    feature::Locale locale;
    // The desktop's reduce-motion setting; none reduces nothing.
    std::function<bool()> reduceMotion = {};
};

struct PanelRowModel {
    Reminder reminder;
    std::optional<std::string> due;
    bool isOverdue = false;
    std::optional<Team> team;
    std::optional<ReminderListModel> list;
    bool isHovered = false;
    bool isCircleHovered = false;
    friend bool operator==(const PanelRowModel&, const PanelRowModel&) = default;
};

struct PanelGroupModel {
    // The group's kind and its place in the list: two groups of one kind never share a key.
    std::string key;
    std::optional<std::string> title;  // verbatim; drawn upper-cased
    bool titleIsOverdue = false;
    std::vector<PanelRowModel> rows;
    friend bool operator==(const PanelGroupModel&, const PanelGroupModel&) = default;
};

struct PanelEmptyModel {
    std::string title;
    std::optional<std::string> detail;  // Today's "N reminders tomorrow" line
    friend bool operator==(const PanelEmptyModel&, const PanelEmptyModel&) = default;
};

struct PanelMeetingModel {
    QUuid id;
    std::string title;
    std::uint32_t color = 0x5F6372;
    std::string dayLabel;
    bool isHovered = false;
    friend bool operator==(const PanelMeetingModel&, const PanelMeetingModel&) = default;
};

// The composer's three shortcut chips: which is selected and what each reads.
struct ComposerChipsModel {
    enum class Chip { today, tomorrow, date };
    std::optional<Chip> selected;
    std::string today, tomorrow, date;  // labels
    DateComponents todayDay, tomorrowDay;
    friend bool operator==(const ComposerChipsModel&, const ComposerChipsModel&) = default;
};

// What the root state gives the panel: whether someone is signed in and a recording runs, and while signed in
// the list button's title and count (0: none shown), the chosen list's groups, the text in their place when
// there are none, the recent meetings (none while recording) and the number of suggestions.
struct PanelContent {
    bool signedIn = false;
    bool recording = false;
    std::string listTitle;
    std::int64_t listCount = 0;
    std::vector<PanelGroupModel> groups;
    PanelEmptyModel empty;
    std::vector<PanelMeetingModel> meetings;
    std::int64_t suggestions = 0;
    friend bool operator==(const PanelContent&, const PanelContent&) = default;
};

namespace PanelModel {

// "THU, 17 DEC" before upper-casing: the standalone abbreviated weekday without a trailing ".", ", ", the
// day and month.
std::string headerDate(feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale);

// The day group's title: Today, Tomorrow, Yesterday, else the weekday and the day; overdue before the
// reference day.
std::string dayTitle(const DateComponents& day, feature::Date reference, const feature::Calendar& calendar,
                     const feature::Locale& locale, bool* isOverdue);
// A recent meeting's day: its time on the day itself, else Today, Tomorrow, Yesterday or the day.
std::string meetingDayLabel(feature::Date startedAt, feature::Date now, const feature::Calendar& calendar,
                            const feature::Locale& locale);

ComposerChipsModel chips(const ReminderEdit& composer, feature::Date now, const feature::Calendar& calendar,
                         const feature::Locale& locale);
// What a click on a chip sends: Today and Tomorrow set their day, or clear it when already selected; the
// date chip opens the picker.
MenuBarFeature::Action chipAction(const ComposerChipsModel& chips, ComposerChipsModel::Chip chip,
                                  const ReminderEdit& composer);

// The panel's action for a pick of the composer's due picker.
MenuBarFeature::Action pickAction(const DuePicker::Pick& pick, const ReminderEdit& composer);

// "3 suggestions to review".
std::string suggestionsText(std::int64_t count);

}  // namespace PanelModel
