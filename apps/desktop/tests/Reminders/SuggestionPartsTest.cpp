// The suggestions page's small parts as drawn: the button styles' widths, faces and pressed dimming, the
// note glyph in a group's heading, and the one-line cut of a long group title and of a move card's note.
#include "Design/Appearance.hpp"
#include "Design/Theme.hpp"
#include "ReminderFixtures.hpp"
#include "Design/ReminderPaint.hpp"
#include "Reminders/SuggestionButtons.hpp"
#include "Reminders/SuggestionCardsView.hpp"
#include "Reminders/SuggestionRowsView.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include <cmath>
#include <memory>

using fixtures::uuid;

namespace {

// Draws in the dark scheme, where every face differs from the white a picture starts on.
struct DarkScheme {
    DarkScheme() { Appearance::setOverride(ColorScheme::dark); }
    ~DarkScheme() { Appearance::setOverride(std::nullopt); }
};

QImage picture(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage();
}

bool near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each style: its width from the label and padding, its face where it has one, and the whole button at 0.7
// opacity while pressed (the filled one at 0.85).
TEST(ReminderViews, smallButtonsKeepTheirPaddingFaceAndPressedDimming) {
    DarkScheme dark;
    struct Case {
        SmallButtonStyle style;
        int padding;
        std::optional<QColor> face;  // at the left edge, level with the middle, where no text is
        qreal pressed;
    };
    const Case cases[] = {
        {SmallButtonStyle::quiet, 10, std::nullopt, 0.7},
        {SmallButtonStyle::outlined, 12, Theme::surface.color(), 0.7},
        {SmallButtonStyle::filled, 12, Theme::brand.color(), 0.85},
    };
    const QString title = QStringLiteral("Accept all 3");
    std::unique_ptr<PaintedButton> quiet(SmallButtons::make(SmallButtonStyle::quiet, title));
    const QColor background = picture(*quiet).pixelColor(4, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        std::unique_ptr<PaintedButton> button(SmallButtons::make(c.style, title));
        EXPECT_EQ(button->width(),
                  QFontMetrics(SmallButtons::font(c.style)).horizontalAdvance(title) + 2 * c.padding);
        EXPECT_EQ(button->height(), 28);
        EXPECT_EQ(button->accessibleName(), title);
        const QColor rest = picture(*button).pixelColor(4, 14);
        if (c.face) {
            EXPECT_TRUE(near(rest, *c.face)) << rest.name().toStdString();
        }
        button->setDown(true);
        const QColor down = picture(*button).pixelColor(4, 14);
        if (c.face) {
            const QColor blended = QColor::fromRgbF(
                static_cast<float>(c.pressed * rest.redF() + (1 - c.pressed) * background.redF()),
                static_cast<float>(c.pressed * rest.greenF() + (1 - c.pressed) * background.greenF()),
                static_cast<float>(c.pressed * rest.blueF() + (1 - c.pressed) * background.blueF()));
            EXPECT_TRUE(near(down, blended))
                << down.name().toStdString() << " " << blended.name().toStdString();
        }
    }
    // The outlined face has rounded corners of 7: its very corner shows what lies behind.
    std::unique_ptr<PaintedButton> outlined(SmallButtons::make(SmallButtonStyle::outlined, title));
    EXPECT_TRUE(near(picture(*outlined).pixelColor(0, 0), background));
}

// A group's heading draws the note glyph on its tile, and a title wider than the heading is cut to one line.
TEST(ReminderViews, aGroupHeadingDrawsTheNoteGlyphAndCutsALongTitleToOneLine) {
    GroupOrigin::Inputs inputs;
    inputs.title = std::string(40, 'W') + " planning review with the whole design team and friends";
    inputs.moment = "Today, 9:00";
    inputs.count = 1;
    GroupOrigin heading(inputs, {}, {});
    heading.resize(420, heading.sizeHint().height());
    heading.show();
    QCoreApplication::processEvents();
    auto* title = heading.findChild<OneLineLabel*>(QStringLiteral("suggestionGroupTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QString::fromStdString(inputs.title));
    EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(title->height(), 2 * title->fontMetrics().height());

    // The tile (28 by 28 at the heading's padding) with the page outline 12 by 14 in its middle: the left
    // edge of the page is stroked in the secondary ink, the inside of the page is the tile's wash.
    const QImage shown = picture(heading);
    const QPoint tile(14, (heading.height() - 28) / 2);
    const QColor edge = shown.pixelColor(tile + QPoint(9, 14));
    const QColor inside = shown.pixelColor(tile + QPoint(14, 12));
    EXPECT_TRUE(near(inside, Theme::wash.color()));
    EXPECT_FALSE(near(edge, Theme::wash.color(), 20)) << edge.name().toStdString();
}

// A move card's note line shows only the note's first meaningful line, cut to one line.
TEST(ReminderViews, aMoveCardsNoteLineIsCutToOneLine) {
    Reminder reminder = fixtures::reminder(20, "Buy stamps");
    reminder.note =
        "# " + std::string(30, 'x') + " and a very long first line that cannot fit the card at all\nsecond";
    const MoveItem item{MoveSuggestion{uuid(80), uuid(20), uuid(70)}, reminder};
    MovesCard card(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0}, {item}, {}, {}, {},
                   [] { return true; });
    card.resize(420, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    auto* note = card.findChild<OneLineLabel*>(QStringLiteral("moveSuggestionNote.") +
                                               QStringLiteral("00000000-0000-0000-0000-000000000080"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text().toStdString(), *item.noteLine());
    EXPECT_TRUE(note->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(note->height(), 2 * note->fontMetrics().height());
}

}  // namespace
