// The icon state from the reminders, the recording and the reference moment; and the three pictures' sizes
// and pixels.
#include "../Reminders/ReminderFixtures.hpp"

#include "MenuBar/MenuBarFeature.hpp"
#include "MenuBar/MenuBarIcon.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace fixtures;

namespace {

TEST(MenuBarIconState, ARecordingWinsAndAnOverdueReminderAnywhereCounts) {
    const feature::Calendar utc = calendarIn("UTC");
    const feature::Date now = at(utc, 2026, 12, 17, 10);
    Reminder yesterday = reminder(1, "late", DateComponents::ymd(2026, 12, 16));
    Reminder done = yesterday;
    done.completedAt = now;
    const std::vector<Reminder> others = {reminder(2, "undated"),
                                          reminder(3, "tomorrow", DateComponents::ymd(2026, 12, 18),
                                                   DateComponents::hm(8, 0)),
                                          reminder(4, "today", DateComponents::ymd(2026, 12, 17)), done};
    EXPECT_EQ(MenuBarFeature::iconState({}, false, now, utc), 0);
    EXPECT_EQ(MenuBarFeature::iconState({}, true, now, utc), 2);
    EXPECT_EQ(MenuBarFeature::iconState({yesterday}, true, now, utc), 2);
    EXPECT_EQ(MenuBarFeature::iconState(others, false, now, utc), 0);
    for (std::size_t at = 0; at <= others.size(); ++at) {
        std::vector<Reminder> list = others;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), yesterday);
        EXPECT_EQ(MenuBarFeature::iconState(list, false, now, utc), 1) << "at " << at;
    }
    // Due today without a time: not before the day ends, then from midnight.
    const Reminder today = reminder(5, "today", DateComponents::ymd(2026, 12, 17));
    EXPECT_EQ(MenuBarFeature::iconState({today}, false, fixtures::at(utc, 2026, 12, 17, 23, 59), utc), 0);
    EXPECT_EQ(MenuBarFeature::iconState({today}, false, fixtures::at(utc, 2026, 12, 18), utc), 1);
}

TEST(MenuBarIconState, AReminderAtNineTurnsOverdueOnlyAfterNine) {
    // 29 March 2026 is the night Berlin moves its clocks forward.
    const struct {
        const char* zone;
        int month, day;
    } zones[] = {{"UTC", 12, 17}, {"Europe/Berlin", 3, 29}};
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        const feature::Calendar calendar = calendarIn(z.zone);
        const Reminder nine = reminder(1, "nine", DateComponents::ymd(2026, z.month, z.day), DateComponents::hm(9, 0));
        const struct {
            int hour, minute, second, state;
        } moments[] = {{8, 59, 0, 0}, {9, 0, 0, 0}, {9, 0, 1, 1}};
        for (const auto& m : moments)
            EXPECT_EQ(MenuBarFeature::iconState({nine}, false,
                                                at(calendar, 2026, z.month, z.day, m.hour, m.minute, m.second),
                                                calendar),
                      m.state)
                << m.hour << ":" << m.minute << ":" << m.second;
    }
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

TEST(MenuBarIconPicture, EachStateHasItsSizeAndItsDot) {
    EXPECT_EQ(MenuBarIcon::size(0), QSize(32, 22));
    EXPECT_EQ(MenuBarIcon::size(1), QSize(32, 22));
    EXPECT_EQ(MenuBarIcon::size(2), QSize(45, 22));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        const QColor red = scheme == ColorScheme::light ? QColor(0xB3, 0x36, 0x1C) : QColor(0xF2, 0x85, 0x6B);
        const QColor ink = scheme == ColorScheme::light ? QColor(0x14, 0x16, 0x1F) : QColor(0xEC, 0xED, 0xF3);
        const QImage plain = MenuBarIcon::image(0, scheme);
        const QImage overdue = MenuBarIcon::image(1, scheme);
        const QImage recording = MenuBarIcon::image(2, scheme);
        ASSERT_EQ(plain.size(), QSize(32, 22));
        ASSERT_EQ(recording.size(), QSize(45, 22));
        // The mark is inked in the palette's colour, and nothing lies outside its 16-point square.
        int inked = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor c = pixel(plain, x, y);
                if (c.alpha() == 255) {
                    ++inked;
                    EXPECT_LE(std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                                  std::abs(c.blue() - ink.blue()),
                              3)
                        << x << "," << y;
                }
                if (x < 8 || x >= 24 || y < 3 || y >= 19) {
                    EXPECT_EQ(c.alpha(), 0) << x << "," << y;
                }
            }
        EXPECT_GT(inked, 40);
        // State 1: the dot's centre (16.5, 2.5 from the mark's corner at 8, 3) is red, the ring around it
        // is clear, and the mark away from the hole is untouched.
        EXPECT_EQ(pixel(overdue, 24, 5).rgb(), red.rgb());
        for (const QPoint ring : {QPoint(24, 9), QPoint(20, 5), QPoint(28, 5)})
            EXPECT_EQ(pixel(overdue, ring.x(), ring.y()).alpha(), 0) << ring.x() << "," << ring.y();
        for (int y = 12; y < 19; ++y)
            for (int x = 8; x < 20; ++x) EXPECT_EQ(pixel(overdue, x, y), pixel(plain, x, y)) << x << "," << y;
        // State 2: the dot 6 points right of the mark, vertically centred.
        EXPECT_EQ(pixel(recording, 33, 11).rgb(), red.rgb());
        EXPECT_EQ(pixel(recording, 28, 11).alpha(), 0);
    }
}

}  // namespace
