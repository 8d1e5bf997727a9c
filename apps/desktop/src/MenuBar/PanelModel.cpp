#include "MenuBar/PanelModel.hpp"

#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"

namespace {

std::string weekdayAndDay(feature::Date date, const feature::Calendar& calendar, const feature::Locale& locale) {
    std::string weekday = DueTexts::format(date, "EEE", calendar, locale, DueTexts::Context::standalone);
    if (!weekday.empty() && weekday.back() == '.') weekday.pop_back();
    return weekday + ", " + DueTexts::format(date, "dMMM", calendar, locale);
}

}  // namespace

namespace PanelModel {

std::string headerDate(feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale) {
    return weekdayAndDay(now, calendar, locale);
}

std::string dayTitle(const DateComponents& day, feature::Date reference, const feature::Calendar& calendar,
                     const feature::Locale& locale, bool* isOverdue) {
    const feature::Date date = day.startOfDay(calendar).value_or(reference);
    const int distance = DueTexts::dayDistance(reference, date, calendar);
    *isOverdue = distance < 0;
    if (distance == 0) return Texts::localized("Today");
    if (distance == 1) return Texts::localized("Tomorrow");
    if (distance == -1) return Texts::localized("Yesterday");
    return weekdayAndDay(date, calendar, locale);
}

std::string meetingDayLabel(feature::Date startedAt, feature::Date now, const feature::Calendar& calendar,
                            const feature::Locale& locale) {
    if (calendar.isSameDay(startedAt, now)) return DueTexts::format(startedAt, "jmm", calendar, locale);
    const int distance = DueTexts::dayDistance(now, startedAt, calendar);
    if (distance == 0) return Texts::localized("Today");
    if (distance == 1) return Texts::localized("Tomorrow");
    if (distance == -1) return Texts::localized("Yesterday");
    return DueTexts::format(startedAt, "dMMM", calendar, locale);
}

ComposerChipsModel chips(const ReminderEdit& composer, feature::Date now, const feature::Calendar& calendar,
                         const feature::Locale& locale) {
    using Chip = ComposerChipsModel::Chip;
    ComposerChipsModel model;
    model.todayDay = DateComponents::dayOf(now, calendar);
    model.tomorrowDay = DateComponents::dayOf(calendar.addingDays(1, now), calendar);
    model.today = Texts::localized("Today");
    model.tomorrow = Texts::localized("Tomorrow");
    //: A button: choose a due date.
    model.date = Texts::localized("Date…");
    if (composer.dueDate) {
        const DateComponents chosen =
            DateComponents::ymd(composer.dueDate->year.value_or(0), composer.dueDate->month.value_or(0),
                                composer.dueDate->day.value_or(0));
        const std::string label = DueTexts::dueLabel(composer.dueDate, composer.dueTime, now, calendar, locale, false);
        if (chosen == model.todayDay) {
            model.selected = Chip::today;
            model.today = label;
        } else if (chosen == model.tomorrowDay) {
            model.selected = Chip::tomorrow;
            model.tomorrow = label;
        } else {
            model.selected = Chip::date;
            model.date = label;
        }
    }
    return model;
}

MenuBarFeature::Action chipAction(const ComposerChipsModel& chips, ComposerChipsModel::Chip chip,
                                  const ReminderEdit& composer) {
    using Chip = ComposerChipsModel::Chip;
    if (chip == Chip::date) return MenuBarFeature::DatePickerPresented{true};
    const DateComponents day = chip == Chip::today ? chips.todayDay : chips.tomorrowDay;
    std::optional<DateComponents> date;
    if (chips.selected != chip) date = day;
    return MenuBarFeature::ComposerDueChanged{date, composer.dueTime};
}

MenuBarFeature::Action pickAction(const DuePicker::Pick& pick, const ReminderEdit& composer) {
    return duePickAction<MenuBarFeature>(
        pick,
        [&](const auto& day) {
            return MenuBarFeature::ComposerDueChanged{day, composer.dueTime};
        },
        [&](const auto& time) {
            return MenuBarFeature::ComposerDueChanged{composer.dueDate, time};
        });
}

std::string suggestionsText(std::int64_t count) {
    return Texts::localized("%n suggestions to review", nullptr, static_cast<int>(count));
}

}  // namespace PanelModel
