// The application's window is made under the design style: its menu bar shows the style's extension
// button and reads no image file, which would load every image format plugin of the system.
#include "Design/DesignStyle.hpp"
#include "LoadedPlugins.hpp"
#include "Window/Application.hpp"

#include <QApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A fresh process (the binary run again for this test alone): what another test loaded stays out of it.
TEST(ApplicationStyle, TheWindowIsMadeUnderTheDesignStyleAndLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (loadedImageFormatPlugins() != 0) std::exit(2);
            Application application(nullptr);
            if (!qobject_cast<DesignStyle*>(application.window().menuBar()->style())) std::exit(3);
            std::exit(loadedImageFormatPlugins() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
