// A rolling text's frames: mid-roll the changed part stands between its two values (moving, or only fading
// under reduced motion) while the shared part stands still, and the roll ends on the new text.
#include "Design/RollingText.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace {

const QRectF kBox(10, 20, 180, 24);
const QRectF kClip(0, 0, 200, 64);

struct Ink {
    int top = -1, bottom = -1;  // rows with any ink
};

class Roller {
  public:
    Roller() : rolling_(&owner_) {
        owner_.resize(40, 20);
        owner_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner_));
    }

    RollingText& rolling() { return rolling_; }
    QWidget& owner() { return owner_; }

    // The text drawn at `fraction` of a linear roll (none when the roll is not running).
    QImage frame(const QString& text, std::optional<double> fraction) {
        if (fraction) {
            QVariantAnimation* roll = rolling_.animation();
            roll->pause();
            roll->setCurrentTime(static_cast<int>(roll->duration() * *fraction));
        }
        QImage image(200, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font;
        font.setPixelSize(16);
        rolling_.paint(p, kBox, text, font, Qt::black, Qt::AlignLeft, 12, kClip);
        return image;
    }

  private:
    QWidget owner_;
    RollingText rolling_;
};

Ink inkOf(const QImage& image, int fromColumn = 0, int toColumn = -1) {
    if (toColumn < 0) toColumn = image.width();
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromColumn; x < toColumn; ++x)
            if (image.pixelColor(x, y).lightness() < 250) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                break;
            }
    return ink;
}

// The columns where two pictures differ.
std::pair<int, int> changedColumns(const QImage& a, const QImage& b) {
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

const Motion::Timing kLinear{1000, QEasingCurve(QEasingCurve::Linear)};

TEST(RollingText, MidRollTheChangedPartStandsBetweenItsValuesAndTheRollEndsOnTheNewText) {
    struct Case {
        const char* from;
        const char* to;
        bool reduced;
        bool up;  // the old part leaves upwards
    };
    for (const Case c :
         {Case{"Move the 3", "Move the 2", false, false}, Case{"9", "10", false, true},
          Case{"12 open", "13 open", false, true}, Case{"Move the 3", "Move the 2", true, false}}) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to + (c.reduced ? ", reduced" : ""));
        Roller roller;
        const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
        const QImage before = roller.frame(from, std::nullopt);
        const QImage after = roller.frame(to, std::nullopt);

        roller.rolling().roll(from, to, kLinear, c.reduced);
        ASSERT_TRUE(roller.rolling().isRolling());
        const QImage start = roller.frame(to, 0.0);
        const QImage early = roller.frame(to, 0.2);
        const QImage middle = roller.frame(to, 0.5);
        EXPECT_EQ(start, before);  // it starts from the old text
        EXPECT_NE(middle, before);
        EXPECT_NE(middle, after);

        // Only the part that differs moves: the columns that change lie after the shared start.
        const auto [first, last] = changedColumns(middle, after);
        const auto [firstOfValues, lastOfValues] = changedColumns(before, after);
        EXPECT_GE(first, firstOfValues - 2);

        const Ink moving = inkOf(early, first, last + 1);
        const Ink still = inkOf(after, first, last + 1);
        if (c.reduced) {
            // It only fades: no ink above or below the text's own rows.
            EXPECT_GE(moving.top, still.top);
            EXPECT_LE(moving.bottom, still.bottom);
        } else {
            // At a fifth of the way the new part is still far from its place and the old one near its own.
            const int above = still.top - moving.top, below = moving.bottom - still.bottom;
            if (c.up) {
                EXPECT_GT(below, above + 3);
            } else {
                EXPECT_GT(above, below + 3);
            }
        }

        roller.rolling().animation()->resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !roller.rolling().isRolling(); }, 3000));
        EXPECT_EQ(roller.frame(to, std::nullopt), after);
    }
}

// No roll starts for the same text or while its widget is not shown: the new text stands at once.
TEST(RollingText, StandsAtOnceForTheSameTextOrAHiddenWidget) {
    Roller roller;
    roller.rolling().roll(QStringLiteral("4"), QStringLiteral("4"), kLinear, false);
    EXPECT_FALSE(roller.rolling().isRolling());

    roller.rolling().roll(QStringLiteral("4"), QStringLiteral("5"), kLinear, false);
    ASSERT_TRUE(roller.rolling().isRolling());
    roller.owner().hide();
    roller.rolling().roll(QStringLiteral("5"), QStringLiteral("6"), kLinear, false);
    EXPECT_FALSE(roller.rolling().isRolling());
}

}  // namespace
