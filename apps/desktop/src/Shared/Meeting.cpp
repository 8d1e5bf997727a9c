#include "Shared/Meeting.hpp"

#include "Shared/Names.hpp"

#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/TranscriptItem.hpp"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <feature/overloaded.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

enum class DateText { weekdayDayMonth, shortTime, mediumDate };

// ICU's formatters, made once per locale, time zone and kind. Formatting goes under the cache's lock:
// a format object is not to be shared across threads unguarded.
class DateFormats {
  public:
    static DateFormats& shared() {
        static DateFormats formats;
        return formats;
    }

    std::string format(DateText kind, const std::string& locale, const std::string& timeZone,
                       double seconds) {
        std::lock_guard lock(mutex_);
        auto& slot = formats_[{kind, locale, timeZone}];
        if (!slot) slot = make(kind, icu::Locale(locale.c_str()), timeZone);
        if (!slot) return {};
        icu::UnicodeString out;
        slot->format(seconds * 1000.0, out);
        return utf8(out);
    }

  private:
    static std::unique_ptr<icu::DateFormat> make(DateText kind, const icu::Locale& locale,
                                                 const std::string& timeZone) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> format;
        switch (kind) {
            case DateText::weekdayDayMonth: {
                std::unique_ptr<icu::DateTimePatternGenerator> generator(
                    icu::DateTimePatternGenerator::createInstance(locale, status));
                if (U_FAILURE(status)) return nullptr;
                const icu::UnicodeString pattern = generator->getBestPattern(u"EEEEdMMMM", status);
                if (U_FAILURE(status)) return nullptr;
                format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
                break;
            }
            case DateText::shortTime:
                format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
                break;
            case DateText::mediumDate:
                format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
                break;
        }
        if (U_FAILURE(status) || !format) return nullptr;
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
        return format;
    }

    std::mutex mutex_;
    std::map<std::tuple<DateText, std::string, std::string>, std::unique_ptr<icu::DateFormat>> formats_;
};

// Whole hours and minutes with abbreviated units, zero units left out ("1 hr", "1 hr, 5 min", "2 min").
std::string durationText(long long minutes, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale(locale.c_str()), UMEASFMT_WIDTH_SHORT, status);
    if (U_FAILURE(status)) return {};
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    icu::Measure measures[2] = {icu::Measure(icu::Formattable(static_cast<int64_t>(hours)),
                                             icu::MeasureUnit::createHour(status), status),
                                icu::Measure(icu::Formattable(static_cast<int64_t>(rest)),
                                             icu::MeasureUnit::createMinute(status), status)};
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    if (hours > 0 && rest > 0) {
        format.formatMeasures(measures, 2, out, position, status);
    } else if (hours > 0) {
        format.formatMeasures(measures, 1, out, position, status);
    } else {
        format.formatMeasures(measures + 1, 1, out, position, status);
    }
    return U_SUCCESS(status) ? utf8(out) : std::string();
}

}  // namespace

std::string Meeting::shownTitle() const {
    std::string shown = Names::trimmed(title);
    return shown.empty() ? Texts::localized("New note") : shown;
}

QUuid TranscriptEntry::makeID(AudioChannel channel, std::uint64_t lineSeq) {
    const uint data1 = (channel == AudioChannel::Mic ? 1u : 2u) << 24;
    uchar tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<uchar>(lineSeq >> (8 * (7 - i)));
    return QUuid(data1, 0, 0, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

TranscriptEntry TranscriptEntry::from(const client_core::TranscriptLine& line) {
    return TranscriptEntry{makeID(line.channel, line.line_seq),
                           Texts::nfc(line.meeting_id),
                           line.channel == AudioChannel::Mic ? Speaker::me : Speaker::them,
                           static_cast<double>(line.start_sample) / 48000.0,
                           Texts::nfc(line.text),
                           line.line_seq,
                           line.committed,
                           line.suspect};
}

std::string TranscriptItem::id() const {
    if (const auto* entry = std::get_if<TranscriptEntry>(&value)) return Identifiers::upper(entry->id);
    const double offset = feature::getOfTwo<ResumptionMarker>(value).offset;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, offset);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".enai") == std::string::npos) text += ".0";
    return "resumed." + text;
}

std::vector<DaySection> DaySection::sections(const std::vector<Meeting>& meetings, feature::Date now,
                                             const feature::Calendar& calendar,
                                             const feature::Locale& locale) {
    std::map<feature::Date, std::vector<Meeting>, std::greater<>> days;
    for (const Meeting& meeting : meetings) days[calendar.startOfDay(meeting.startedAt)].push_back(meeting);
    std::vector<DaySection> sections;
    sections.reserve(days.size());
    for (auto& [day, dayMeetings] : days) {
        std::stable_sort(dayMeetings.begin(), dayMeetings.end(),
                         [](const Meeting& a, const Meeting& b) { return a.startedAt > b.startedAt; });
        sections.push_back(DaySection{day, dayTitle(day, now, calendar, locale), std::move(dayMeetings)});
    }
    return sections;
}

std::string dayTitle(feature::Date day, feature::Date now, const feature::Calendar& calendar,
                     const feature::Locale& locale) {
    if (calendar.isSameDay(day, now)) return Texts::localized("Today");
    if (calendar.isSameDay(day, calendar.addingDays(-1, now))) return Texts::localized("Yesterday");
    return DateFormats::shared().format(DateText::weekdayDayMonth, locale.identifier, calendar.timeZone(),
                                        day.seconds);
}

std::string eyebrowText(feature::Date start, std::optional<double> duration, feature::Date now,
                        const feature::Calendar& calendar, const feature::Locale& locale) {
    std::string text = dayTitle(start, now, calendar, locale) + " · " +
                       DateFormats::shared().format(DateText::shortTime, locale.identifier,
                                                    calendar.timeZone(), start.seconds);
    // A duration that is no finite number of seconds shows no length.
    if (duration && std::isfinite(*duration) && std::abs(*duration) < 1e15) {
        const long long minutes = std::max(1LL, static_cast<long long>(std::round(*duration / 60.0)));
        text += " · " + durationText(minutes, locale.identifier);
    }
    return text;
}

std::string resumedLabel(feature::Date at, const feature::Locale& locale, const feature::Calendar& calendar) {
    //: Followed by the time the recording resumed.
    return Texts::localized("Resumed · ") + DateFormats::shared().format(DateText::shortTime,
                                                                         locale.identifier,
                                                                         calendar.timeZone(), at.seconds);
}

std::string shortDateText(feature::Date date, const feature::Calendar& calendar,
                          const feature::Locale& locale) {
    return DateFormats::shared().format(DateText::mediumDate, locale.identifier, calendar.timeZone(),
                                        date.seconds);
}
