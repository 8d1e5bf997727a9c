// Colours, fonts and the column: values that every view draws with.
#include "Base/Log.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/Fonts.hpp"
#include "Design/Theme.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>

using Theme::ThemeColor;

TEST(DesignTheme, ColorFromRGBIgnoresTheHighByte) {
    EXPECT_EQ(Theme::colorFromRGB(0x2F3E9E), QColor(0x2F, 0x3E, 0x9E));
    EXPECT_EQ(Theme::colorFromRGB(0xFF2F3E9E), Theme::colorFromRGB(0x2F3E9E));
    EXPECT_EQ(Theme::colorFromRGB(0x01000000), QColor(0, 0, 0));
    EXPECT_EQ(Theme::colorFromRGB(0x2F3E9E).alpha(), 255);
}

TEST(DesignTheme, CardTextIsDarkOnlyOnThePaletteGold) {
    const QColor dark(0x14, 0x16, 0x1F);
    const QColor white(Qt::white);
    struct Case {
        std::uint32_t rgb;
        QColor expected;
    };
    for (const Case c : {Case{0xD9A400, dark}, Case{0xD9A401, white}, Case{0xD9A3FF, white},
                         Case{0xF2C230, white}, Case{0x000000, white}, Case{0x2F3E9E, white}})
        EXPECT_EQ(Theme::cardTextColor(c.rgb), c.expected) << std::hex << c.rgb;
}

TEST(DesignTheme, AdaptiveColoursResolvePerSchemeFixedOnesDoNot) {
    EXPECT_EQ(Theme::ink.resolve(ColorScheme::light), QColor(0x14, 0x16, 0x1F));
    EXPECT_EQ(Theme::ink.resolve(ColorScheme::dark), QColor(0xEC, 0xED, 0xF3));
    EXPECT_EQ(Theme::markBody.resolve(ColorScheme::dark), QColor(0x4A, 0x5B, 0xD0));
    for (const ThemeColor* fixed : {&Theme::brand, &Theme::gold, &Theme::markInk}) {
        EXPECT_FALSE(fixed->isAdaptive());
        EXPECT_EQ(fixed->resolve(ColorScheme::light), fixed->resolve(ColorScheme::dark));
    }
    Appearance::setOverride(ColorScheme::dark);
    EXPECT_EQ(Theme::page.color(), QColor(0x16, 0x18, 0x2A));
    Appearance::setOverride(ColorScheme::light);
    EXPECT_EQ(Theme::page.color(), QColor(Qt::white));
    Appearance::setOverride(std::nullopt);
}

TEST(DesignTheme, AliasesAreTheSameColours) {
    EXPECT_EQ(&Theme::mutedInk, &Theme::inkSecondary);
    EXPECT_EQ(&Theme::raisedSurface, &Theme::surface);
    EXPECT_EQ(&Theme::hairline, &Theme::rule);
    EXPECT_EQ(&Theme::recordingRed, &Theme::danger);
    EXPECT_EQ(&Theme::indigo, &Theme::accent);
    EXPECT_EQ(&Theme::indigoTint, &Theme::accentTint);
    EXPECT_EQ(&Theme::indigoInk, &Theme::accentInk);
    EXPECT_EQ(&Theme::subtleFill, &Theme::wash);
    EXPECT_EQ(&Theme::titleSerifFont(), &Theme::titleFont());
    EXPECT_EQ(&Theme::monoCaptionFont(), &Theme::eyebrowFont());
}

TEST(DesignTheme, DisplayFontsHaveFixedPixelSizes) {
    EXPECT_EQ(Theme::titleFont().pixelSize(), 36);
    EXPECT_EQ(Theme::headingFont().pixelSize(), 28);
    EXPECT_EQ(Theme::eyebrowFont().pixelSize(), 11);
    EXPECT_EQ(Theme::eyebrowFont().weight(), QFont::Medium);
    EXPECT_EQ(Theme::eyebrowFont().capitalization(), QFont::AllUppercase);
    EXPECT_NEAR(Theme::eyebrowFont().letterSpacing(), 1.32, 1.0 / 64);
}

TEST(DesignTheme, MissingFamilyFallsBackAndIsLoggedOnce) {
    Log::Capture log;
    const QFont first = Fonts::font(QStringLiteral("No Such Face"), 20, QFont::Normal, Fonts::Fallback::mono);
    Fonts::font(QStringLiteral("No Such Face"), 12, QFont::Normal, Fonts::Fallback::mono);
    EXPECT_EQ(first.pixelSize(), 20);
    EXPECT_EQ(first.styleHint(), QFont::Monospace);
    EXPECT_EQ(
        log.messages("app"),
        std::vector<std::string>{"font family No Such Face is missing; using the system monospace face"});
}

TEST(DesignTheme, BundledFacesAreRegisteredWhenTheBuildHasThem) {
    if (!Fonts::hasFamily(QStringLiteral("Instrument Serif")))
        GTEST_SKIP() << "fonts not fetched by scripts/setup";
    EXPECT_TRUE(Fonts::hasFamily(QStringLiteral("Geist Mono")));
    EXPECT_TRUE(Fonts::hasFamily(QStringLiteral("Dela Gothic One")));
    EXPECT_EQ(QFontInfo(Theme::titleFont()).family(), QStringLiteral("Instrument Serif"));
}

TEST(DesignDocumentColumn, IsAtMost640WideCentredWithPadding) {
    struct Case {
        int width;
        QRect column;
    };
    for (const Case c : {Case{1200, QRect(280, 0, 640, 800)}, Case{500, QRect(32, 0, 436, 800)},
                         Case{704, QRect(32, 0, 640, 800)}, Case{40, QRect(20, 0, 0, 800)}}) {
        DocumentColumn column;
        column.resize(c.width, 800);
        column.show();
        EXPECT_EQ(column.column()->geometry(), c.column) << c.width;
    }
}

TEST(DesignDocumentColumn, ShortContentStaysAtTheTop) {
    DocumentColumn column;
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    column.addWidget(first);
    column.addWidget(second);
    column.resize(1200, 800);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(first->geometry().top(), 0);
    EXPECT_EQ(second->geometry().top(), first->geometry().bottom() + 1 + DocumentColumn::kSpacing);
    EXPECT_LT(second->geometry().bottom(), 100);
}
