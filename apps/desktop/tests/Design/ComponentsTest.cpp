// The controls and marks as drawn: pixel probes of the button styles, the banner's and the page bar's
// layout, the cards' geometry, the spinner's and the mark's colours.
#include "Design/BackButton.hpp"
#include "Design/Banner.hpp"
#include "Design/DestructiveBlock.hpp"
#include "Design/FolderCard.hpp"
#include "Design/Lockup.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/ReminderCard.hpp"
#include "Design/SleepingTovikSticker.hpp"
#include "Design/Spinner.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The widget drawn alone on a transparent image, so opacity shows as alpha.
QImage render(QWidget& widget) {
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

// A pixel of the background: on the left edge's straight part, away from the label.
QColor backgroundPixel(const QImage& image) {
    return image.pixelColor(3, image.height() / 2);
}

int alphaOf(qreal opacity) {
    return static_cast<int>(std::lround(opacity * 255));
}

}  // namespace

TEST(DesignButtons, FilledOpacityAtRestPressedAndDisabled) {
    StyledButton button(QStringLiteral("Continue"), ButtonStyle::filledStyle());
    EXPECT_EQ(button.sizeHint().height(), 34);
    EXPECT_EQ(backgroundPixel(render(button)), QColor(0x2F, 0x3E, 0x9E));
    button.setDown(true);
    EXPECT_NEAR(backgroundPixel(render(button)).alpha(), alphaOf(0.85), 1);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_NEAR(backgroundPixel(render(button)).alpha(), alphaOf(0.4), 1);
}

TEST(DesignButtons, OutlinedPressedTurnsWashAtFullOpacityDisabledIsFaintSurface) {
    Appearance::setOverride(ColorScheme::dark);
    StyledButton button(QStringLiteral("Cancel"), ButtonStyle::outlinedStyle());
    EXPECT_EQ(button.sizeHint().height(), 30);
    EXPECT_EQ(backgroundPixel(render(button)), Theme::surface.resolve(ColorScheme::dark));
    button.setDown(true);
    EXPECT_EQ(backgroundPixel(render(button)), Theme::wash.resolve(ColorScheme::dark));
    button.setDown(false);
    button.setEnabled(false);
    const QColor faint = backgroundPixel(render(button));
    EXPECT_NEAR(faint.alpha(), alphaOf(0.4), 1);
    const QColor surface = Theme::surface.resolve(ColorScheme::dark);
    EXPECT_NEAR(faint.red(), surface.red(), 2);
    EXPECT_NEAR(faint.green(), surface.green(), 2);
    EXPECT_NEAR(faint.blue(), surface.blue(), 2);
    Appearance::setOverride(std::nullopt);
}

TEST(DesignButtons, QuietDoesNotDimWhenDisabledAndFillsOnlyWhenPressed) {
    StyledButton button(QStringLiteral("Skip"), ButtonStyle::quietStyle(Theme::accent));
    const QImage rest = render(button);
    EXPECT_EQ(backgroundPixel(rest).alpha(), 0);
    button.setEnabled(false);
    EXPECT_EQ(render(button), rest);
    button.setEnabled(true);
    button.setDown(true);
    EXPECT_EQ(backgroundPixel(render(button)), Theme::wash.color());
}

TEST(DesignButtons, DestructiveDimsWhenPressedOrDisabled) {
    StyledButton button(QStringLiteral("Delete account"), ButtonStyle::destructiveStyle());
    const int rest = maxAlpha(render(button));
    EXPECT_EQ(rest, 255);
    button.setDown(true);
    EXPECT_NEAR(maxAlpha(render(button)), alphaOf(0.6), 1);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_NEAR(maxAlpha(render(button)), alphaOf(0.4), 1);
}

TEST(DesignButtons, WidthIsTheLabelPlusPadding) {
    StyledButton filled(QStringLiteral("Continue"), ButtonStyle::filledStyle());
    StyledButton destructive(QStringLiteral("Continue"), ButtonStyle::destructiveStyle());
    // The label's real advance rounded up, so the paint never elides it at the button's own size.
    const auto advance = [](const QFont& font) {
        return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Continue"))));
    };
    EXPECT_EQ(filled.sizeHint().width(), advance(filled.font()) + 28);
    EXPECT_EQ(destructive.sizeHint().width(), advance(destructive.font()));
}

TEST(DesignBanner, ShowsOnlyWhatItIsGiven) {
    Banner bare(Banner::Tone::neutral, QStringLiteral("info"), QStringLiteral("Plain"));
    EXPECT_TRUE(bare.findChildren<QAbstractButton*>().isEmpty());

    bool acted = false;
    bool dismissed = false;
    Banner full(
        Banner::Tone::info, QStringLiteral("exclamationmark.icloud"), QStringLiteral("Offline"),
        Banner::Action{QStringLiteral("Retry"), AccessibilityID::remoteBannerUpdate, [&] { acted = true; }},
        Banner::Dismiss{AccessibilityID::noteConflictDismiss, [&] { dismissed = true; }});
    full.resize(500, 40);
    full.show();
    QCoreApplication::processEvents();
    auto* action = full.findChild<QAbstractButton*>(QStringLiteral("remoteBannerUpdate"));
    auto* close = full.findChild<QAbstractButton*>(QStringLiteral("noteConflictDismiss"));
    ASSERT_NE(action, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_LT(action->geometry().right(), close->geometry().left());
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_TRUE(acted);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(dismissed);
}

TEST(DesignBanner, LongTextWrapsWhileTheActionKeepsItsWidth) {
    const QString longText = QStringLiteral(
        "This banner says a good deal more than fits on one line of a narrow "
        "window, so it has to wrap onto a second and a third line.");
    Banner banner(
        Banner::Tone::attention, QStringLiteral("mic.slash"), longText,
        Banner::Action{QStringLiteral("Open Settings"), AccessibilityID::captureBannerOpenMicSettings, {}});
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&banner);
    layout->addStretch(1);
    host.resize(320, 400);
    host.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(banner.hasHeightForWidth());
    EXPECT_GT(banner.heightForWidth(320), Banner::kMinimumHeight);
    const int wrapped = banner.height();
    EXPECT_GT(wrapped, Banner::kMinimumHeight);
    auto* action = banner.findChild<QAbstractButton*>(QStringLiteral("captureBannerOpenMicSettings"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->width(), action->sizeHint().width());
    layout->removeWidget(&banner);
    banner.setParent(nullptr);

    Banner oneLine(Banner::Tone::neutral, QStringLiteral("info"), QStringLiteral("Short"));
    oneLine.resize(oneLine.sizeHint());
    EXPECT_GE(oneLine.sizeHint().height(), Banner::kMinimumHeight);
}

// A wrapped label narrower than its column (a maximum width) asks for the height of the lines it draws at
// that width, not of the fewer lines the column's width would give: a page sized by its column's height for
// its width keeps every line.
TEST(DesignLabel, AWrappedTextUnderAMaximumWidthKeepsAllItsLines) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new ThemeLabel(QStringLiteral("Escreva o que você precisa fazer, ou deixe que o aplicativo ouça. "
                                               "Quando alguém lhe pede algo numa reunião, a sugestão aparece."),
                                Theme::systemFont(14), Theme::inkSecondary);
    text->setWordWrap(true);
    text->setMaximumWidth(200);
    layout->addWidget(text);
    const int lineHeight = QFontMetrics(text->font()).lineSpacing();
    const QRect drawn = QFontMetrics(text->font()).boundingRect(QRect(0, 0, 200, 10'000), Qt::TextWordWrap,
                                                                text->text());
    ASSERT_GE(drawn.height(), 3 * lineHeight);
    EXPECT_GE(column.heightForWidth(600), drawn.height());
    EXPECT_EQ(text->heightForWidth(600), text->heightForWidth(200));
}

TEST(DesignBanner, AttentionToneDrawsGoldAtOneFifth) {
    Banner banner(Banner::Tone::attention, QStringLiteral("info"), QStringLiteral("Heads up"));
    banner.resize(300, 40);
    QImage image(banner.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    banner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor probe = image.pixelColor(150, 2);
    EXPECT_NEAR(probe.alpha(), alphaOf(0.2), 1);
    EXPECT_NEAR(probe.red(), 0xF2, 2);
    EXPECT_NEAR(probe.green(), 0xC2, 2);
    EXPECT_NEAR(probe.blue(), 0x30, 3);
}

TEST(DesignMoreMenu, KeepsItsSquareInANarrowRow) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* more = new MoreMenu;
    layout->addWidget(new QLabel(QStringLiteral("A row with a very long title that wants every point")), 1);
    layout->addWidget(more);
    row.resize(120, 40);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(more->size(), QSize(30, 30));
    EXPECT_EQ(more->accessibleName(), QStringLiteral("More"));
    EXPECT_EQ(more->popupMode(), QToolButton::InstantPopup);
}

TEST(DesignDestructiveBlock, HairlineSpansTheBlock20PointsAboveTheText) {
    auto* action = new StyledButton(QStringLiteral("Delete team"), ButtonStyle::filledStyle());
    DestructiveBlock block(
        QStringLiteral("Deleting the team removes it for everyone, with all of its folders "
                       "and notes. This cannot be undone."),
        action);
    block.resize(240, block.heightForWidth(240) > 0 ? block.heightForWidth(240) : 200);
    block.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(action->style().kind, ButtonStyle::Kind::destructive);
    auto* text = block.findChild<ThemeLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->geometry().top(), 20);
    EXPECT_GT(text->height(), QFontMetrics(text->font()).height() * 2);
    const QImage image = block.grab().toImage();
    const QColor rule = Theme::rule.color();
    for (const int x : {0, block.width() / 2, block.width() - 1})
        EXPECT_EQ(image.pixelColor(x, 0), rule) << x;
}

TEST(DesignCards, ReminderCardTextColumnAndPerforation) {
    ReminderCard card(QStringLiteral("Send the deck"), QStringLiteral("Tomorrow"), 0x2F3E9E,
                      ReminderCard::Mark::circle, {});
    EXPECT_EQ(card.textColumn().width(), 160);
    EXPECT_EQ(card.textArea().width(), 128);
    EXPECT_DOUBLE_EQ(card.perforationOpacity(), 0.5);
    ReminderCard gold(QStringLiteral("Pay"), QStringLiteral("Today"), 0xD9A400, ReminderCard::Mark::sparkle,
                      {});
    EXPECT_DOUBLE_EQ(gold.perforationOpacity(), 0.4);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Tomorrow, Send the deck"));
}

TEST(DesignCards, ReminderCardClickInABiteMissesTheCard) {
    int clicks = 0;
    ReminderCard card(QStringLiteral("Title"), QStringLiteral("Caption"), 0x2F3E9E,
                      ReminderCard::Mark::circle, [&] { ++clicks; });
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(160, 2));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(80, 55));
    EXPECT_EQ(clicks, 1);
}

TEST(DesignCards, ReminderCardDrawsDarkOnGoldAndWhiteElsewhere) {
    const auto markPixel = [](std::uint32_t colour) {
        ReminderCard card(QStringLiteral("T"), QStringLiteral("C"), colour, ReminderCard::Mark::circle, {});
        const QImage image = card.grab().toImage();
        // The ring's left edge: the stub's centre (183, 55) less its radius; its most covered pixel.
        QColor strongest = image.pixelColor(174, 55);
        for (int x = 174; x <= 177; ++x) {
            const QColor c = image.pixelColor(x, 55);
            if (std::abs(c.lightness() - 128) > std::abs(strongest.lightness() - 128)) strongest = c;
        }
        return strongest;
    };
    const QColor onGold = markPixel(0xD9A400);
    const QColor onBlue = markPixel(0x2F3E9E);
    EXPECT_LT(onGold.lightness(), 120);
    EXPECT_GT(onBlue.lightness(), 200);
}

TEST(DesignCards, FolderCardCountsWithoutGrouping) {
    EXPECT_EQ(FolderCard::countText(1), QStringLiteral("1 note"));
    EXPECT_EQ(FolderCard::countText(12), QStringLiteral("12 notes"));
    EXPECT_EQ(FolderCard::countText(12345), QStringLiteral("12345 notes"));
    FolderCard card(QStringLiteral("Design"), 0x1E7A47, 3);
    EXPECT_EQ(card.size(), QSize(198, 84));
}

TEST(DesignMark, FitsTheLargestCentredSquare) {
    EXPECT_EQ(PelmosetMark::markRect(QSizeF(100, 60)), QRectF(20, 0, 60, 60));
    EXPECT_EQ(PelmosetMark::markRect(QSizeF(60, 100)), QRectF(0, 20, 60, 60));
    PelmosetMark mark;
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("pelmoset"));
    ASSERT_EQ(PelmosetMark::parts().size(), 9u);
    EXPECT_EQ(std::count_if(PelmosetMark::parts().begin(), PelmosetMark::parts().end(),
                            [](const PelmosetMark::Part& p) { return p.isEye; }),
              2);
}

TEST(DesignMark, DarkAppearanceChangesTheBodyButNotTheBeakOrEye) {
    const auto paint = [](ColorScheme scheme) {
        QImage image(640, 640, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PelmosetMark::paint(painter, QRectF(0, 0, 640, 640), scheme);
        return image;
    };
    const QImage light = paint(ColorScheme::light);
    const QImage dark = paint(ColorScheme::dark);
    // Design points, shifted 3.5 left and scaled by 10.
    const auto at = [](const QImage& image, qreal x, qreal y) {
        return image.pixelColor(int((x - 3.5) * 10), int(y * 10)).rgb();
    };
    EXPECT_EQ(at(light, 20, 11), QColor(0x1E, 0x2A, 0x75).rgb());  // crest
    EXPECT_EQ(at(dark, 20, 11), QColor(0x2F, 0x3E, 0x9E).rgb());
    EXPECT_EQ(at(dark, 38, 40), QColor(0x4A, 0x5B, 0xD0).rgb());    // body
    EXPECT_EQ(at(dark, 23.3, 45), QColor(0xA9, 0xB5, 0xF2).rgb());  // stripe
    EXPECT_EQ(at(dark, 50, 20), QColor(0x14, 0x16, 0x1F).rgb());    // upper beak
    EXPECT_EQ(at(dark, 36, 17), QColor(0x14, 0x16, 0x1F).rgb());    // pupil
    EXPECT_EQ(at(dark, 32.6, 17), QColor(0xF2, 0xC2, 0x30).rgb());  // eye ring
    EXPECT_EQ(at(light, 50, 20), at(dark, 50, 20));
}

TEST(DesignMark, StickerSleepsWithoutTheOpenEye) {
    QImage image(110, 88, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SleepingTovikSticker::paintCanvas(painter, QSizeF(110, 88));
    painter.end();
    const auto at = [&](qreal x, qreal y) {
        return image.pixelColor(int((x - 3.5) * 1.375), int(y * 1.375));
    };
    // Where the pupil would be, the body shows; the closed eye's arc dips to y 18.5 at x 36.
    EXPECT_NE(at(36, 16.4).rgb(), QColor(0x14, 0x16, 0x1F).rgb());
    EXPECT_EQ(at(36, 18.5).rgb(), QColor(0xF2, 0xC2, 0x30).rgb());
    EXPECT_LT(SleepingTovikSticker::kTiltDegrees, 0);
}

TEST(DesignMark, LockupBadgeStaysLightInTheDarkAppearance) {
    Appearance::setOverride(ColorScheme::dark);
    Lockup lockup;
    lockup.adjustSize();
    const QImage image = lockup.grab().toImage();
    Appearance::setOverride(std::nullopt);
    // The badge's mark is 46 points at (5, 5) in the badge; the crest's design point (19.5, 11.8) is at (16,
    // 13).
    const QWidget* badge = lockup.findChildren<QWidget*>().value(0);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size(), QSize(56, 56));
    EXPECT_EQ(image.pixelColor(badge->mapTo(&lockup, QPoint(16, 13))).rgb(), QColor(0x1E, 0x2A, 0x75).rgb());
    EXPECT_EQ(image.pixelColor(badge->mapTo(&lockup, QPoint(2, 28))).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(lockup.accessibleName(), QStringLiteral("pelmoset"));
}

TEST(DesignPageHeader, LongTitleWrapsAndEyebrowStaysUpperCase) {
    PageHeader header(QStringLiteral("Tuesday"), QStringLiteral("A very long title for a page that cannot "
                                                                "possibly fit on one line of this width"));
    header.resize(400, header.heightForWidth(400) > 0 ? header.heightForWidth(400) : 300);
    header.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(header.eyebrowLabel()->font().capitalization(), QFont::AllUppercase);
    EXPECT_GT(header.titleLabel()->height(), QFontMetrics(Theme::titleFont()).height() * 3 / 2);
    EXPECT_EQ(header.eyebrowLabel()->geometry().left(), 10);
    EXPECT_EQ(header.titleLabel()->geometry().top(), header.eyebrowLabel()->geometry().bottom() + 1 + 6);
}

// The back button 16 points in at the leading edge, the actions 16 points in at the trailing edge and 8
// apart, all centred in the 52-point bar; a refilled row of actions sits where the first one did.
TEST(DesignPageBar, BackLeadsActionsTrailAndARefillKeepsThem) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new PageBar;
    int backs = 0;
    BackButton* back = bar->addBack([&backs] { ++backs; });
    auto* first = new MoreMenu;
    auto* second = new MoreMenu;
    bar->addTrailing(first);
    bar->addTrailing(second);
    column->addWidget(bar);
    column->addStretch(1);
    page.resize(400, 200);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, 52));
    EXPECT_EQ(back->geometry(), QRect(16, 11, 30, 30));
    EXPECT_EQ(second->geometry(), QRect(400 - 16 - 30, 11, 30, 30));
    EXPECT_EQ(first->geometry(), QRect(400 - 16 - 30 - 8 - 30, 11, 30, 30));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);

    while (QLayoutItem* item = bar->trailing()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* again = new MoreMenu;
    bar->addTrailing(again);
    QCoreApplication::processEvents();
    EXPECT_EQ(again->geometry(), QRect(400 - 16 - 30, 11, 30, 30));
    EXPECT_EQ(back->geometry(), QRect(16, 11, 30, 30));
}

// Without a back button the first action still ends 16 points from the trailing edge.
TEST(DesignPageBar, ABarWithoutBackHoldsOnlyItsActions) {
    PageBar bar;
    auto* action = new MoreMenu;
    bar.addTrailing(action);
    bar.resize(300, PageBar::kHeight);
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.findChildren<BackButton*>().size(), 0);
    EXPECT_EQ(action->geometry(), QRect(300 - 16 - 30, 11, 30, 30));
}

// The strokes in the colour asked for (the secondary ink when none is), and a click on a spinner inside a
// button is the button's.
TEST(DesignSpinner, DrawsInItsColourAndLeavesClicksToItsButton) {
    struct Case {
        const char* name;
        std::function<Spinner*()> make;
        QColor ink;
    };
    const Case cases[] = {
        {"default", [] { return new Spinner(20); }, Theme::inkSecondary.color()},
        {"white", [] { return new Spinner(14, Theme::white); }, Theme::white.color()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Spinner> spinner(c.make());
        const QImage image = render(*spinner);
        ASSERT_GT(maxAlpha(image), 200);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 200) continue;
                EXPECT_NEAR(pixel.red(), c.ink.red(), 3) << x << "," << y;
                EXPECT_NEAR(pixel.green(), c.ink.green(), 3) << x << "," << y;
                EXPECT_NEAR(pixel.blue(), c.ink.blue(), 3) << x << "," << y;
            }
        }
    }

    QPushButton button(QStringLiteral("Allow"));
    auto* inButton = new QHBoxLayout(&button);
    auto* spinner = new Spinner(14, Theme::inkSecondary);
    inButton->addWidget(spinner, 0, Qt::AlignCenter);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    button.resize(120, 32);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QPoint centre = spinner->geometry().center();
    EXPECT_EQ(button.childAt(centre), nullptr);
    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 1);
}
