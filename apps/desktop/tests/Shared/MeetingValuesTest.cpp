// Meeting values: ids of transcript lines, shown titles, day sections and the date texts against ICU's own.
#include "Shared/Identifiers.hpp"
#include "Shared/Meeting.hpp"

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>

namespace {

using feature::Calendar;
using feature::Date;
using feature::Locale;

Calendar berlin() {
    return Calendar(Calendar::Options{"de_DE", "Europe/Berlin", std::nullopt, std::nullopt});
}

Calendar newYork() {
    return Calendar(Calendar::Options{"en_US", "America/New_York", std::nullopt, std::nullopt});
}

std::string icuFormat(icu::DateFormat& format, const char* zone, Date date) {
    format.adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString out;
    format.format(date.seconds * 1000, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string icuSkeleton(const char* locale, const char* zone, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::SimpleDateFormat format(gen->getBestPattern(u"EEEEdMMMM", status), icu::Locale(locale), status);
    return icuFormat(format, zone, date);
}

Meeting meetingAt(Date start, const char* title = "") {
    Meeting m;
    m.id = QUuid::createUuid();
    m.title = title;
    m.startedAt = start;
    return m;
}

}  // namespace

TEST(MeetingValues, MakeIDLaysOutChannelAndSequence) {
    struct Case {
        AudioChannel channel;
        std::uint64_t seq;
        const char* id;
    } cases[] = {
        {AudioChannel::Mic, 1, "01000000-0000-0000-0000-000000000001"},
        {AudioChannel::System, 1, "02000000-0000-0000-0000-000000000001"},
        {AudioChannel::Mic, 256, "01000000-0000-0000-0000-000000000100"},
        {AudioChannel::System, 0x0102030405060708ULL, "02000000-0000-0000-0102-030405060708"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::upper(TranscriptEntry::makeID(c.channel, c.seq)), c.id) << c.seq;
    }
    EXPECT_NE(TranscriptEntry::makeID(AudioChannel::Mic, 7),
              TranscriptEntry::makeID(AudioChannel::System, 7));
}

TEST(MeetingValues, ShownTitleTrimsOrFallsBack) {
    EXPECT_EQ(meetingAt({}, " \n\t \u2003").shownTitle(), "New note");
    EXPECT_EQ(meetingAt({}, "  Standup \n").shownTitle(), "Standup");
    EXPECT_EQ(meetingAt({}, "").shownTitle(), "New note");
}

TEST(MeetingValues, TranscriptItemIdentifiers) {
    TranscriptEntry entry;
    entry.id = TranscriptEntry::makeID(AudioChannel::Mic, 1);
    EXPECT_EQ((TranscriptItem{entry}.id()), "01000000-0000-0000-0000-000000000001");
    EXPECT_EQ((TranscriptItem{ResumptionMarker{{}, 60}}.id()), "resumed.60.0");
    EXPECT_EQ((TranscriptItem{ResumptionMarker{{}, 90.5}}.id()), "resumed.90.5");
    EXPECT_EQ((TranscriptItem{ResumptionMarker{{}, 0.1}}.id()), "resumed.0.1");
}

TEST(MeetingValues, LiveLineBecomesEntry) {
    client_core::TranscriptLine line{"abc", AudioChannel::System, 3, 72000, "hallo", true, false};
    const TranscriptEntry entry = TranscriptEntry::from(line);
    EXPECT_EQ(entry.speaker, Speaker::them);
    EXPECT_DOUBLE_EQ(entry.offset, 1.5);
    EXPECT_EQ(entry.meetingId, "abc");
    EXPECT_EQ(entry.id, TranscriptEntry::makeID(AudioChannel::System, 3));
}

TEST(MeetingValues, SectionsByDayLatestFirst) {
    const Calendar cal = newYork();
    const Date evening = cal.date({2026, 12, 16, 23, 59, 0});
    const Date morning = cal.date({2026, 12, 17, 0, 1, 0});
    const Date now = cal.date({2026, 12, 17, 9, 0, 0});
    Meeting a = meetingAt(evening), b = meetingAt(morning), c = meetingAt(morning),
            d = meetingAt(morning + 60);
    const auto sections = DaySection::sections({a, b, c, d}, now, cal, Locale{"en_US"});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, "Today");
    EXPECT_EQ(sections[0].day, cal.startOfDay(morning));
    ASSERT_EQ(sections[0].meetings.size(), 3u);
    EXPECT_EQ(sections[0].meetings[0].id, d.id);
    EXPECT_EQ(sections[0].meetings[1].id, b.id);  // same instant: input order kept
    EXPECT_EQ(sections[0].meetings[2].id, c.id);
    EXPECT_EQ(sections[1].title, "Yesterday");
    EXPECT_TRUE(DaySection::sections({}, now, cal, Locale{"en_US"}).empty());
}

TEST(MeetingValues, DayTitlesInEnglishAndGerman) {
    struct Case {
        Calendar calendar;
        const char* locale;
        const char* zone;
    } cases[] = {{newYork(), "en_US", "America/New_York"}, {berlin(), "de_DE", "Europe/Berlin"}};
    for (const auto& c : cases) {
        const Date now = c.calendar.date({2026, 12, 17, 0, 5, 0});
        const Date yesterday = c.calendar.date({2026, 12, 16, 8, 0, 0});
        const Date older = c.calendar.date({2026, 12, 15, 8, 0, 0});
        const Locale locale{c.locale};
        EXPECT_EQ(dayTitle(now, now, c.calendar, locale), "Today");
        EXPECT_EQ(dayTitle(yesterday, now, c.calendar, locale), "Yesterday");
        EXPECT_EQ(dayTitle(older, now, c.calendar, locale), icuSkeleton(c.locale, c.zone, older));
    }
    EXPECT_EQ(dayTitle(newYork().date({2026, 12, 14, 8, 0, 0}), newYork().date({2026, 12, 17, 8, 0, 0}),
                       newYork(), Locale{"en_US"}),
              "Monday, December 14");
}

TEST(MeetingValues, EyebrowRoundsMinutes) {
    const Calendar cal = newYork();
    const Locale en{"en_US"};
    const Date start = cal.date({2026, 12, 17, 9, 30, 0});
    const Date now = start + 7200;
    std::unique_ptr<icu::DateFormat> time(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, "en_US"));
    const std::string head = "Today · " + icuFormat(*time, "America/New_York", start);
    EXPECT_EQ(eyebrowText(start, std::nullopt, now, cal, en), head);
    struct Case {
        double seconds;
        const char* length;
    } cases[] = {{29, "1 min"}, {30, "1 min"}, {90, "2 min"}, {3600, "1 hr"}, {3930, "1 hr, 6 min"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eyebrowText(start, c.seconds, now, cal, en), head + " · " + c.length) << c.seconds;
    }
    const Date deStart = berlin().date({2026, 12, 17, 9, 30, 0});
    std::unique_ptr<icu::DateFormat> deTime(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, "de_DE"));
    EXPECT_EQ(eyebrowText(deStart, 3600, deStart, berlin(), Locale{"de_DE"}),
              "Today · " + icuFormat(*deTime, "Europe/Berlin", deStart) + " · 1 Std.");
}

TEST(MeetingValues, ShortDateIsMediumStyle) {
    const Date date = newYork().date({2026, 12, 14, 12, 0, 0});
    EXPECT_EQ(shortDateText(date, newYork(), Locale{"en_US"}), "Dec 14, 2026");
    std::unique_ptr<icu::DateFormat> de(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, "de_DE"));
    EXPECT_EQ(shortDateText(date, berlin(), Locale{"de_DE"}), icuFormat(*de, "Europe/Berlin", date));
}

// A meeting's copies share its notes: a copy holds the same bytes, an edit of one replaces its own text
// only, and meetings compare by the texts, shared or not.
TEST(MeetingValues, CopiesShareTheNotesAndAnEditReplacesOnlyItsOwn) {
    Meeting first;
    first.notes = std::string(4096, 'n');
    Meeting copy = first;
    EXPECT_EQ(copy.notes.data(), first.notes.data());
    EXPECT_EQ(copy, first);
    copy.notes = "edited";
    EXPECT_EQ(first.notes.str(), std::string(4096, 'n'));
    EXPECT_EQ(copy.notes, "edited");
    EXPECT_NE(copy, first);
    Meeting same = first;
    same.notes = std::string(4096, 'n');  // equal bytes, another text
    EXPECT_NE(same.notes.data(), first.notes.data());
    EXPECT_EQ(same, first);
    EXPECT_TRUE(Meeting{}.notes.empty());
}
