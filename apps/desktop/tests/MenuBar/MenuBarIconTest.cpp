// The icon state from the reminders, the recording and the reference moment; and the three pictures' sizes
// and pixels.
#include "ReminderFixtures.hpp"

#include "MenuBar/MenuBarFeature.hpp"
#include "MenuBar/MenuBarIcon.hpp"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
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

namespace {

QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool isRed(const QColor& c, const QColor& red) {
    return c.alpha() > 200 && std::abs(c.red() - red.red()) + std::abs(c.green() - red.green()) +
                                      std::abs(c.blue() - red.blue()) <=
                                  24;
}

// The squares the hosts ask for: the mark takes 16 of every 22 points wherever the square's size, so it
// never shrinks into a corner; the dots sit where the frame puts them and stay inside.
TEST(MenuBarIconPicture, EachSquareIsFilledAsTheFrameIsAtEverySize) {
    const QColor red(0xF2, 0x85, 0x6B);  // on a dark bar
    for (int side : MenuBarIcon::kSquareSides) {
        SCOPED_TRACE(side);
        const qreal u = side / 22.0;
        const QImage plain = MenuBarIcon::square(0, ColorScheme::dark, side);
        ASSERT_EQ(plain.size(), QSize(side, side));
        const QRect mark = inkBounds(plain);
        // Inside the mark's 16-point frame, 3 points from each edge, and most of its height.
        EXPECT_TRUE(QRect(int(3 * u) - 1, int(3 * u) - 1, int(16 * u) + 3, int(16 * u) + 3).contains(mark))
            << mark.x() << "," << mark.y() << " " << mark.width() << "x" << mark.height();
        EXPECT_GE(mark.height(), 10 * u) << mark.height();
        EXPECT_NEAR(mark.center().y(), side / 2.0, 2 * u);
        EXPECT_NEAR(mark.center().x(), side / 2.0, 2 * u);
        const QColor ink = plain.pixelColor(mark.center());
        EXPECT_GT(ink.lightness(), 200) << "light ink on a dark bar";

        // State 1: the dot 16.5 and 2.5 points from the mark's corner, now 1.5 points from the left.
        const QImage overdue = MenuBarIcon::square(1, ColorScheme::dark, side);
        EXPECT_TRUE(isRed(overdue.pixelColor(int(18 * u), int(5.5 * u)), red));
        EXPECT_LE(inkBounds(overdue).right(), side - 1);
        EXPECT_GE(inkBounds(overdue).top(), 0);
        if (side >= 22) {
            // The ring between the dot (3.5 points) and the hole (5 points) is clear.
            for (const QPointF ring : {QPointF(18, 5.5 + 4.25), QPointF(18 - 4.25, 5.5)})
                EXPECT_LT(overdue.pixelColor((ring * u).toPoint()).alpha(), 90)
                    << ring.x() << "," << ring.y();
        }

        // State 2: the row scaled to the width; the dot right of the mark on the middle line.
        const QImage recording = MenuBarIcon::square(2, ColorScheme::dark, side);
        const qreal fit = 21.0 / 29;
        EXPECT_TRUE(isRed(recording.pixelColor(int((0.5 + 25.5 * fit) * u), side / 2), red));
        EXPECT_LT(recording.pixelColor(int((0.5 + 19 * fit) * u), side / 2).alpha(), 60) << "the gap";
        const QRect row = inkBounds(recording);
        EXPECT_LE(row.right(), side - 1);
        EXPECT_GE(row.left(), 0);
    }
    // A light bar takes the dark ink.
    const QImage onLight = MenuBarIcon::square(0, ColorScheme::light, 22);
    EXPECT_LT(onLight.pixelColor(inkBounds(onLight).center()).lightness(), 60);
}

TEST(MenuBarIconPicture, TheSizesOfferedFollowTheDevicePixelRatio) {
    EXPECT_EQ(MenuBarIcon::squarePixelSizes(1), (std::vector<int>{16, 22, 24, 32, 48}));
    EXPECT_EQ(MenuBarIcon::squarePixelSizes(2), (std::vector<int>{16, 22, 24, 32, 44, 48, 64, 96}));
    EXPECT_EQ(MenuBarIcon::squarePixelSizes(1.5), (std::vector<int>{16, 22, 24, 32, 33, 36, 48, 72}));
}

}  // namespace

namespace {

// The contrast of two colours as WCAG reckons it, from their relative luminances.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The icon laid on a bar of `bar`, as the host shows it.
QImage onBar(const QImage& icon, const QColor& bar) {
    QImage shown(icon.size(), QImage::Format_ARGB32);
    shown.fill(bar);
    QPainter p(&shown);
    p.drawImage(0, 0, icon);
    return shown;
}

// The darkest and lightest contrast any shown pixel has with the bar: the mark reads when some of it stands
// well apart from the bar.
double bestContrast(const QImage& shown, const QColor& bar) {
    double best = 1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) best = std::max(best, contrast(shown.pixelColor(x, y), bar));
    return best;
}

// Without a desktop preference the bar's colour decides where it is known (trayer's light grey, a dark
// panel), and otherwise the mark is drawn to read on light and dark bars alike.
TEST(MenuBarIconPicture, TheInkReadsOnTheBarItIsDrawnFor) {
    EXPECT_EQ(MenuBarIcon::barScheme(ColorScheme::dark, QColor("#dcdad5")), ColorScheme::dark);
    EXPECT_EQ(MenuBarIcon::barScheme(ColorScheme::light, std::nullopt), ColorScheme::light);
    EXPECT_EQ(MenuBarIcon::barScheme(std::nullopt, QColor("#dcdad5")), ColorScheme::light);
    EXPECT_EQ(MenuBarIcon::barScheme(std::nullopt, QColor("#23252f")), ColorScheme::dark);
    EXPECT_EQ(MenuBarIcon::barScheme(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(MenuBarIcon::barScheme(std::nullopt, QColor()), std::nullopt);

    const QColor bars[] = {QColor("#dcdad5"), QColor("#ffffff"), QColor("#f6f5f1"),
                           QColor("#23252f"), QColor("#000000"), QColor("#3c3f41")};
    for (const QColor& bar : bars) {
        SCOPED_TRACE(bar.name().toStdString());
        const MenuBarIcon::BarScheme known = MenuBarIcon::barScheme(std::nullopt, bar);
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE(state);
            EXPECT_GE(bestContrast(onBar(MenuBarIcon::square(state, known, 22), bar), bar), 4.5);
            EXPECT_GE(bestContrast(onBar(MenuBarIcon::square(state, std::nullopt, 22), bar), bar), 4.5);
        }
        // The mark inked for the other kind of bar is what the desktop's light bars showed: it does not read.
        const ColorScheme wrong = *known == ColorScheme::light ? ColorScheme::dark : ColorScheme::light;
        EXPECT_LT(bestContrast(onBar(MenuBarIcon::square(0, wrong, 22), bar), bar), 4.5);
    }
}

}  // namespace
