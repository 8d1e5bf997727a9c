#include "Shared/DueTexts.hpp"

#include "Base/Texts.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string_view>
#include <tuple>

namespace DueTexts {

namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

UDisplayContext capitalization(Context context) {
    switch (context) {
        case Context::standalone:
            return UDISPCTX_CAPITALIZATION_FOR_STANDALONE;
        case Context::middleOfSentence:
            return UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE;
        case Context::standard:
            break;
    }
    return UDISPCTX_CAPITALIZATION_NONE;
}

// The locale's pattern for a template; "H:mm" for "jmm" where `twentyFourHourOverride` and the locale shows
// no day period.
icu::UnicodeString bestPattern(const icu::Locale& locale, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return icu::UnicodeString::fromUTF8(skeleton);
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    if (U_FAILURE(status)) return icu::UnicodeString::fromUTF8(skeleton);
    return pattern;
}

// A formatter's key, and the same fields as views: a lookup reads the caller's strings without copying them.
using FormatterKey = std::tuple<std::string, std::string, std::string, int, bool>;
using FormatterQuery = std::tuple<std::string_view, std::string_view, std::string_view, int, bool>;

struct FormatterOrder {
    using is_transparent = void;
    static FormatterQuery view(const FormatterKey& k) {
        return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)};
    }
    static const FormatterQuery& view(const FormatterQuery& q) { return q; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return view(a) < view(b);
    }
};

// One formatter per locale, template, zone and context on each thread: ICU formatters are not shared between
// threads.
icu::SimpleDateFormat* formatter(const std::string& locale, const char* skeleton, const std::string& zone,
                                 Context context, bool noticeStyle = false) {
    thread_local std::map<FormatterKey, std::unique_ptr<icu::SimpleDateFormat>, FormatterOrder> cache;
    const FormatterQuery query{locale, skeleton, zone, static_cast<int>(context), noticeStyle};
    auto found = cache.find(query);
    if (found != cache.end()) return found->second.get();
    FormatterKey key{locale, skeleton, zone, static_cast<int>(context), noticeStyle};

    const icu::Locale icuLocale(locale.c_str());
    icu::UnicodeString pattern = bestPattern(icuLocale, skeleton);
    if (noticeStyle && pattern.indexOf(u'a') < 0) pattern = u"H:mm";
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<icu::TimeZone> timeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    made->adoptCalendar(new icu::GregorianCalendar(timeZone.release(), icuLocale, status));
    if (U_FAILURE(status)) return nullptr;
    if (context != Context::standard) {
        made->setContext(capitalization(context), status);
        status = U_ZERO_ERROR;
    }
    return cache.emplace(std::move(key), std::move(made)).first->second.get();
}

std::string formatWith(icu::SimpleDateFormat* format, feature::Date date) {
    if (!format) return {};
    icu::UnicodeString out;
    format->format(static_cast<UDate>(date.seconds * 1000.0), out);
    return utf8(out);
}

std::string shortWeekday(feature::Date day, const feature::Calendar& calendar, const feature::Locale& locale,
                         bool inSentence) {
    std::string text =
        format(day, "EEE", calendar, locale, inSentence ? Context::middleOfSentence : Context::standalone);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

const char* relativeDay(int distance) {
    switch (distance) {
        case 0:
            return QT_TRANSLATE_NOOP("Pelmoset", "Today");
        case 1:
            return QT_TRANSLATE_NOOP("Pelmoset", "Tomorrow");
        case -1:
            return QT_TRANSLATE_NOOP("Pelmoset", "Yesterday");
        default:
            return nullptr;
    }
}

}  // namespace

std::string format(feature::Date date, const char* skeleton, const feature::Calendar& calendar,
                   const feature::Locale& locale, Context context) {
    return formatWith(formatter(locale.identifier, skeleton, calendar.timeZone(), context), date);
}

std::string timeOfDay(const DateComponents& time, const feature::Calendar& calendar,
                      const feature::Locale& locale) {
    feature::DateComponents c;
    c.year = 2000;
    c.month = 1;
    c.day = 1;
    c.hour = time.hour.value_or(0);
    c.minute = time.minute.value_or(0);
    return format(calendar.date(c), "jmm", calendar, locale);
}

int dayDistance(feature::Date from, feature::Date to, const feature::Calendar& calendar) {
    return calendar.daysBetween(from, to);
}

std::string lowered(const std::string& text, const feature::Locale& locale) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toLower(icu::Locale(locale.identifier.c_str()));
    return utf8(unicode);
}

std::string dueLabel(const std::optional<DateComponents>& date, const std::optional<DateComponents>& time,
                     feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale,
                     bool inSentence) {
    if (!date) return Texts::localized("No date");
    const auto day =
        DateComponents::ymd(date->year.value_or(0), date->month.value_or(0), date->day.value_or(0));
    // Any moment of the day words it as its start would: its day distance, weekday, day and month.
    const auto start = date->hasDay() ? day.noon(calendar) : std::nullopt;
    if (!start) return Texts::localized("No date");

    std::optional<std::string> timeText;
    if (time) {
        // The wall-clock time on that day, as the grouping reads it: the day's start plus the hours would
        // read 10:00 for 09:00 on a day whose clocks jump forward.
        feature::DateComponents moment;
        moment.year = day.year.value_or(0);
        moment.month = day.month.value_or(0);
        moment.day = day.day.value_or(0);
        moment.hour = time->hour.value_or(0);
        moment.minute = time->minute.value_or(0);
        timeText = format(calendar.date(moment), "jmm", calendar, locale);
    }
    const int distance = dayDistance(now, *start, calendar);
    if (const char* word = relativeDay(distance)) {
        std::string text = Texts::localized(word);
        if (inSentence) text = lowered(text, locale);
        return timeText ? text + ", " + *timeText : text;
    }
    const std::string weekday = shortWeekday(*start, calendar, locale, inSentence);
    if (timeText && distance >= 2 && distance <= 6) return weekday + ", " + *timeText;
    std::string text = weekday + ", " + format(*start, "dMMM", calendar, locale);
    if (timeText) text += ", " + *timeText;
    return text;
}

std::string seeInLabel(const ReminderList& list, const ListName& listName) {
    switch (list.kind) {
        case ReminderList::Kind::today:
            return Texts::localized("See in Today ›");
        case ReminderList::Kind::scheduled:
            return Texts::localized("See in Scheduled ›");
        case ReminderList::Kind::list:
            if (auto name = listName ? listName(list.list) : std::nullopt)
                return Texts::fill("See in %@ ›", {*name});
            break;
        case ReminderList::Kind::all:
        case ReminderList::Kind::suggestions:
            break;
    }
    return Texts::localized("See in All ›");
}

std::string noticeLabel(const std::optional<DateComponents>& dueTime, const DateComponents& noticeTime,
                        const feature::Locale& locale) {
    if (dueTime) return Texts::localized("Alert on time");
    // 2000-01-01 at the notice time in GMT, shown in GMT: the same hour and minute in every zone.
    const double seconds =
        946684800.0 + noticeTime.hour.value_or(0) * 3600.0 + noticeTime.minute.value_or(0) * 60.0;
    const std::string shown = formatWith(formatter(locale.identifier, "jmm", "GMT", Context::standard, true),
                                         feature::Date{seconds});
    return Texts::fill("Alert at %@", {shown});
}

std::string completedLabel(feature::Date completedAt, feature::Date now, const feature::Calendar& calendar,
                           const feature::Locale& locale) {
    std::string text;
    if (const char* word = relativeDay(dayDistance(now, completedAt, calendar))) {
        text = lowered(Texts::localized(word), locale) + ", " + format(completedAt, "jmm", calendar, locale);
    } else {
        text = format(completedAt, "dMMM", calendar, locale);
    }
    return Texts::fill("Completed %@", {text});
}

}  // namespace DueTexts

namespace DueShortcuts {

DateComponents day(DueShortcut shortcut, feature::Date now, const feature::Calendar& calendar) {
    const feature::Date today = calendar.startOfDay(now);
    feature::Date date = today;
    switch (shortcut) {
        case DueShortcut::today:
            break;
        case DueShortcut::tomorrow:
            date = calendar.addingDays(1, today);
            break;
        case DueShortcut::nextWeek: {
            const int weekday = calendar.components(today).weekday;  // 1 = Sunday
            int ahead = (2 - weekday + 7) % 7;
            if (ahead == 0) ahead = 7;
            date = calendar.addingDays(ahead, today);
            break;
        }
    }
    return DateComponents::dayOf(date, calendar);
}

}  // namespace DueShortcuts
