// The stock widgets in the design system's style: a scroll bar is thin, has no arrows and lays its trough in
// the scheme's own wash (dark under the dark scheme); a menu's section title stands clear of the menu's top
// edge; a window's menu bar, its extension button shown, reads no image file (that loads every image format
// plugin of the system).
#include "Design/Appearance.hpp"
#include "Design/DesignStyle.hpp"
#include "Design/Theme.hpp"
#include "LoadedPlugins.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdlib>

namespace {

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

TEST(DesignStyle, ScrollBarsAreThinWithoutArrowsOnTheSchemesTrough) {
    DesignStyle style;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        Appearance::setOverride(scheme);
        QScrollBar bar(Qt::Vertical);
        bar.setStyle(&style);
        bar.setRange(0, 1000);
        bar.setPageStep(100);
        bar.setValue(500);
        bar.resize(bar.sizeHint().width(), 300);
        EXPECT_LE(bar.width(), 10) << "a chunky bar";

        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.value();
        option.sliderValue = bar.value();
        option.pageStep = bar.pageStep();
        for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isEmpty())
                << "an arrow button";
        // A click at either end pages: no arrow stands there to step a line.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, 2));
        EXPECT_LT(bar.value(), 500 - bar.singleStep());

        // The ends show the trough alone, in the scheme's wash; the handle in between stands out of it.
        bar.setValue(500);
        const QImage shot = bar.grab().toImage();
        const QColor trough = Theme::wash.resolve(scheme);
        for (const int y : {1, shot.height() - 2})
            EXPECT_LT(distance(shot.pixelColor(shot.width() / 2, y), trough), 12)
                << "at y " << y << ": " << shot.pixelColor(shot.width() / 2, y).name().toStdString();
        EXPECT_GT(distance(shot.pixelColor(shot.width() / 2, shot.height() / 2), trough), 40) << "no handle";
    }
    Appearance::setOverride(std::nullopt);
}

TEST(DesignStyle, AMenusSectionTitleStandsClearOfItsTopEdge) {
    DesignStyle style;
    Appearance::setOverride(ColorScheme::light);
    QMenu menu;
    menu.setStyle(&style);
    menu.addSection(QStringLiteral("Microphone"));
    menu.addAction(QStringLiteral("Built-in microphone"));
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage();
    const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 3);
    const QRect title = menu.actionGeometry(menu.actions().first());
    // The first row below the 1-pixel frame with ink in it: the title's top.
    int inked = -1;
    for (int y = 2; y < title.bottom() && inked < 0; ++y)
        for (int x = title.left() + 4; x < title.right() - 4; ++x)
            if (distance(shot.pixelColor(x, y), background) > 150) {
                inked = y;
                break;
            }
    ASSERT_GE(inked, 0) << "no title drawn";
    EXPECT_GE(inked, 6) << "the title sits on the menu's edge";
    menu.close();
    Appearance::setOverride(std::nullopt);
}

// A fresh process (the binary run again for this test alone): what another test loaded stays out of it.
TEST(DesignStyle, AMenuBarTooNarrowForItsMenusLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with _Exit: what it made is left as it is, and the sanitized build's leak check does
    // not count it.
    EXPECT_EXIT(
        {
            QApplication::setStyle(new DesignStyle);
            QMainWindow window;
            for (const char* title : {"File", "Edit", "View", "Window", "Help"})
                window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
            window.resize(60, 80);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) std::_Exit(3);
            window.grab();
            const QIcon extension =
                QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &window);
            if (extension.pixmap(16).isNull()) std::_Exit(4);
            std::_Exit(loadedImageFormatPlugins() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
